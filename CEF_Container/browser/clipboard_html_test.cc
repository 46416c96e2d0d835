#include "CEF_Container/browser/clipboard_html.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CEF_Container/browser/osr_clipboard_formats_win.h"

namespace client {
namespace {

struct HeaderNumbers {
  std::string start_html, end_html, start_fragment, end_fragment;
};

// The four header numbers as written (ten digits each).
HeaderNumbers ReadHeader(const std::string& text) {
  auto after = [&text](const char* key) {
    const size_t pos = text.find(key);
    return pos == std::string::npos ? std::string() : text.substr(pos + strlen(key), 10);
  };
  return {after("StartHTML:"), after("EndHTML:"), after("StartFragment:"), after("EndFragment:")};
}

TEST(ClipboardHtmlTest, BuilderOffsets) {
  const std::string plain = HtmlToClipboardHtml("<b>", "");
  EXPECT_EQ(plain.size(), 180u);
  HeaderNumbers numbers = ReadHeader(plain);
  EXPECT_EQ(numbers.start_html, "0000000105");
  EXPECT_EQ(numbers.end_html, "0000000180");
  EXPECT_EQ(numbers.start_fragment, "0000000141");
  EXPECT_EQ(numbers.end_fragment, "0000000144");
  EXPECT_EQ(plain.substr(105, 6), "<html>");
  EXPECT_EQ(plain.substr(141, 3), "<b>");

  const std::string ten_byte_url = HtmlToClipboardHtml("<b>", "http://ab/");
  numbers = ReadHeader(ten_byte_url);
  EXPECT_EQ(numbers.start_html, "0000000127");
  EXPECT_EQ(numbers.end_html, "0000000202");
  EXPECT_EQ(numbers.start_fragment, "0000000163");
  EXPECT_EQ(numbers.end_fragment, "0000000166");
  EXPECT_EQ(ten_byte_url.size(), 202u);
  EXPECT_EQ(ten_byte_url.substr(105, 22), "SourceURL:http://ab/\r\n");

  EXPECT_EQ(HtmlToClipboardHtml("", "http://ab/"), "");
}

TEST(ClipboardHtmlTest, ParsingTheBuilderGivesTheFragmentAndUrlBack) {
  const std::string fragment = "<p>Ä <i>x</i> &amp; <!-- note --></p>";
  std::string html = "unset", url = "unset";
  ClipboardHtmlToHtml(HtmlToClipboardHtml(fragment, "http://host/page?q=1"), &html, &url);
  EXPECT_EQ(html, fragment);
  // The URL ends before its line's CR.
  EXPECT_EQ(url, "http://host/page?q=1");

  html = url = "unset";
  ClipboardHtmlToHtml(HtmlToClipboardHtml(fragment, ""), &html, &url);
  EXPECT_EQ(html, fragment);
  EXPECT_EQ(url, "unset");
}

TEST(ClipboardHtmlTest, FragmentFromMarkersOrHeader) {
  struct Case {
    const char* text;
    const char* html;  // null: left untouched
  } cases[] = {
      // Header numbers only, without "<html".
      {"StartFragment:10\r\nEndFragment:20\r\n0123456789abcdefghij0123", "ent:10\r\nEn"},
      {"StartFragment:  +12 EndFragment:14", "t:"},
      // Markers after "<html" win over the header numbers.
      {"StartFragment:0\r\nEndFragment:3\r\n<html><!--StartFragment-->ab<!--EndFragment--></html>",
       "ab"},
      // No end marker: the fragment ends at the last "<".
      {"<html><body><!--StartFragment-->abc</body>", "abc"},
      // End before start: from the start to the end of the text.
      {"StartFragment:5\r\nEndFragment:2\r\n", "Fragment:5\r\nEndFragment:2\r\n"},
      // A missing number leaves the fragment unset.
      {"StartFragment:5\r\n", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::string html = "unset";
    ClipboardHtmlToHtml(c.text, &html, nullptr);
    EXPECT_EQ(html, c.html ? c.html : "unset") << c.text;
  }
}

// Puts `text` at the very end of a readable page that a no-access page
// follows, so a read past its end faults.
class GuardedText {
 public:
  explicit GuardedText(const std::string& text) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, page_ * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(base_ + page_, page_, PAGE_NOACCESS, &old);
    char* start = base_ + page_ - text.size();
    memcpy(start, text.data(), text.size());
    view_ = std::string_view(start, text.size());
  }
  ~GuardedText() { VirtualFree(base_, 0, MEM_RELEASE); }
  std::string_view view() const { return view_; }

 private:
  size_t page_ = 0;
  char* base_ = nullptr;
  std::string_view view_;
};

TEST(ClipboardHtmlTest, HostileOffsetsStayInsideTheData) {
  struct Case {
    const char* text;
    const char* html;  // null: left untouched
  } cases[] = {
      {"StartFragment:-40\r\nEndFragment:20\r\n", nullptr},
      {"StartFragment:10\r\nEndFragment:-1\r\n", nullptr},
      {"StartFragment:-4294967286\r\nEndFragment:20\r\n", nullptr},
      {"StartFragment:10\r\nEndFragment:4096\r\n", nullptr},
      {"StartFragment:4096\r\nEndFragment:4100\r\n", nullptr},
      {"StartFragment:99999999999999999999999\r\nEndFragment:1\r\n", nullptr},
      // Offsets up to the end itself are in bounds.
      {"StartFragment:34\r\nEndFragment:34\r\n", ""},
      {"StartFragment:32\r\nEndFragment:34\r\n", "\r\n"},
      // A source URL line without its line feed at the very end.
      {"SourceURL:http://x/", nullptr},
      {"<html", nullptr},
      // A start marker without ">": from the text's start to the last "<".
      {"<html><!--StartFragment", "<html>"},
  };
  for (const Case& c : cases) {
    GuardedText guarded(c.text);
    std::string html = "unset", url = "unset";
    ClipboardHtmlToHtml(guarded.view(), &html, &url);
    EXPECT_EQ(html, c.html ? c.html : "unset") << c.text;
    EXPECT_EQ(url, "unset") << c.text;
  }
}

TEST(ClipboardFormatsTest, RegisteredByNameBeforeMain) {
  struct Case {
    UINT format;
    const wchar_t* name;
  } cases[] = {{cf_moz_url, L"text/x-moz-url"},
               {cf_html, L"HTML Format"},
               {cf_file_group_descriptor, L"FileGroupDescriptorW"},
               {cf_file_contents, L"FileContents"}};
  for (const Case& c : cases) {
    EXPECT_NE(c.format, 0u) << c.name;
    wchar_t name[64] = {};
    ASSERT_GT(GetClipboardFormatNameW(c.format, name, 64), 0) << c.name;
    EXPECT_STREQ(name, c.name);
  }
}

}  // namespace
}  // namespace client
