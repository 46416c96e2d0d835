/*
 * Builds and parses the Windows "HTML Format" clipboard text. The builder computes every offset
 * from fixed lengths: a 105-byte header of zero-padded ten-digit numbers, an optional SourceURL
 * line, and 36 bytes of markup on each side of the fragment. The parser prefers the fragment
 * markers after "<html" and otherwise reads the header numbers through ReadHeaderOffset, which
 * rejects values outside the text. ClipboardHtmlToHtml then cuts the fragment only when both ends
 * are known.
 */
#include "CEF_Container/browser/clipboard_html.h"

#include <cstdint>
#include <cstdio>

namespace client {
namespace {

const char kStartMarkup[] = "<html>\r\n<body>\r\n<!--StartFragment-->";
const char kEndMarkup[] = "<!--EndFragment-->\r\n</body>\r\n</html>";
// Both markup strings are 36 bytes: 6+2+6+2+20 for the start and 18+2+7+2+7 for the end.
const size_t kMarkupLength = 36;
// 13 for "Version:0.9\r\n", then 22, 20, 26 and 24 for the four offset lines, each with ten digits
// and CR LF.
const size_t kHeaderLength = 105;
const char kSourceUrlKey[] = "SourceURL:";
const size_t kSourceUrlLineExtra = 12;  // "SourceURL:" and CR LF

// The decimal number after the first `key` in `text`, read as C's atoi
// reads (leading white space, a sign, digits). False when the key is absent
// or the number is negative or greater than `limit`.
bool ReadHeaderOffset(std::string_view text, std::string_view key, size_t limit, size_t* value) {
  // Only the first occurrence of the key is read.
  const size_t found = text.find(key);
  if (found == std::string_view::npos) return false;
  // Skips space and '\t' through '\r' (tab, LF, VT, FF, CR), like C's isspace.
  size_t pos = found + key.size();
  while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
    ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  uint64_t number = 0;
  // Stops at the first digit that pushes the value past `limit`, so with a limit of 34 the text
  // "4096" fails at 40 instead of growing further.
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    number = number * 10 + static_cast<uint64_t>(text[pos] - '0');
    if (number > limit) return false;
  }
  // "-0" reads as 0 and any other negative fails; a key followed by no digits reads as 0.
  if (negative && number != 0) return false;
  *value = static_cast<size_t>(number);
  return true;
}

}  // namespace

std::string HtmlToClipboardHtml(const std::string& fragment, const std::string& url) {
  // Empty fragments give empty text, even with a URL.
  if (fragment.empty()) return std::string();
  // For "<b>" with no URL: StartHTML 105, StartFragment 141, EndFragment 144, EndHTML 180; a
  // 10-byte URL adds 12 + 10 = 22, giving 127, 163, 166 and 202.
  const size_t start_html =
      url.empty() ? kHeaderLength : kHeaderLength + kSourceUrlLineExtra + url.size();
  const size_t start_fragment = start_html + kMarkupLength;
  const size_t end_fragment = start_fragment + fragment.size();
  const size_t end_html = end_fragment + kMarkupLength;

  // 105 characters plus the terminator, filled exactly when each number fits in ten digits.
  char header[kHeaderLength + 1];
  snprintf(header, sizeof(header),
           "Version:0.9\r\nStartHTML:%010u\r\nEndHTML:%010u\r\nStartFragment:%010u\r\n"
           "EndFragment:%010u\r\n",
           static_cast<unsigned>(start_html), static_cast<unsigned>(end_html),
           static_cast<unsigned>(start_fragment), static_cast<unsigned>(end_fragment));
  std::string text(header);
  if (!url.empty()) text += kSourceUrlKey + url + "\r\n";
  text += kStartMarkup;
  text += fragment;
  text += kEndMarkup;
  return text;
}

void ReadClipboardHtmlMetadata(std::string_view text, std::string* url, size_t& fragment_start,
                               size_t& fragment_end) {
  // The URL is searched only when the caller asks for it.
  if (url) {
    const size_t key = text.find(kSourceUrlKey);
    if (key != std::string_view::npos) {
      // sizeof includes the terminating null, hence the minus one.
      const size_t begin = key + sizeof(kSourceUrlKey) - 1;
      // Only a line ended by '\n' counts; the value is cut at its first '\r', and without a '\n'
      // after the key `url` stays unchanged.
      const size_t line_end = text.find('\n', begin);
      if (line_end != std::string_view::npos) {
        std::string_view value = text.substr(begin, line_end - begin);
        *url = std::string(value.substr(0, value.find('\r')));
      }
    }
  }

  // The markers count only after "<html"; the header numbers are used only when no start marker
  // follows it.
  const size_t markup = text.find("<html");
  const size_t tag =
      markup == std::string_view::npos ? markup : text.find("<!--StartFragment", markup);
  if (tag == std::string_view::npos) {
    size_t value = 0;
    // Each number is taken independently, with the text's size as the limit, so an offset past the
    // end leaves that output unchanged.
    if (ReadHeaderOffset(text, "StartFragment:", text.size(), &value)) fragment_start = value;
    if (ReadHeaderOffset(text, "EndFragment:", text.size(), &value)) fragment_end = value;
    return;
  }
  // The fragment starts after the '>' closing the start marker, or at 0 when no '>' follows it.
  const size_t close = text.find('>', tag);
  fragment_start = close == std::string_view::npos ? 0 : close + 1;
  const size_t end_tag = text.rfind("<!--EndFragment");
  // rfind('<', end_tag) lands on the end marker's own '<'; with no end marker it is the last '<'
  // in the text, which exists because "<html" was found, so "<html><!--StartFragment" ends at 6
  // and gives "<html>".
  fragment_end = end_tag == std::string_view::npos ? text.rfind('<') : text.rfind('<', end_tag);
}

void ClipboardHtmlToHtml(std::string_view text, std::string* html, std::string* url) {
  // npos marks "not found", since the reader leaves an output unchanged when it finds nothing.
  size_t start = std::string_view::npos;
  size_t end = std::string_view::npos;
  ReadClipboardHtmlMetadata(text, url, start, end);
  if (!html || start == std::string_view::npos || end == std::string_view::npos) return;
  // string_view::substr throws when the position is past the end, so an out-of-range start leaves
  // `html` unchanged.
  if (start > text.size()) return;
  // With StartFragment 5 and EndFragment 2, the result runs from byte 5 to the end of the text.
  if (end < start)
    *html = std::string(text.substr(start));
  else
    *html = std::string(text.substr(start, end - start));
}

}  // namespace client
