// Text, path and URL utilities.
#include "platform/text_utilities.h"

#include <climits>
#include <cstdlib>

namespace {

// U+2028, a line break as well as the line feed and the carriage return.
const char kLineSeparator[] = "\xE2\x80\xA8";

std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsHostCharacter(char c) { return IsWordCharacter(c) || c == '-'; }

// The first "://" at or after from that has a word character before it, or
// npos; *word is where the run of word characters before it begins, but no
// earlier than from. A search that restarted the word at every position
// would be quadratic; each run is walked back over once.
std::size_t FindSchemeSeparator(const std::string& text, std::size_t from, std::size_t* word) {
  for (std::size_t colon = text.find("://", from); colon != std::string::npos;
       colon = text.find("://", colon + 1)) {
    std::size_t begin = colon;
    while (begin > from && IsWordCharacter(text[begin - 1])) --begin;
    if (begin < colon) {
      *word = begin;
      return colon;
    }
  }
  return std::string::npos;
}

// atoi's reading of a version part: leading white space skipped, an optional
// sign and the leading digits; a part without leading digits is 0. Out-of-range
// values are clamped to the 32-bit range (atoi's result is undefined there).
std::int64_t AtoiPart(const std::string& part) {
  std::size_t i = 0;
  while (i < part.size() && (part[i] == ' ' || (part[i] >= '\t' && part[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
    negative = part[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    if (value <= static_cast<std::int64_t>(INT_MAX) + 1) {
      value = value * 10 + (part[i] - '0');
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > INT_MAX) {
    value = INT_MAX;
  }
  if (value < INT_MIN) {
    value = INT_MIN;
  }
  return value;
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string NormalizeSlashes(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (c == '\\') {
      c = '/';
    }
  }
  return result;
}

std::string PathExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) {
    return std::string();
  }
  return path.substr(dot + 1);
}

std::string PathFileName(const std::string& path) {
  const std::size_t s = LastSeparator(path);
  if (s == std::string::npos) {
    return path;
  }
  return path.substr(s + 1);
}

std::string PathBaseName(const std::string& path) {
  const std::size_t s = LastSeparator(path);
  const std::size_t d = path.rfind('.');
  if (s == std::string::npos && d == std::string::npos) {
    return path;
  }
  if (s == std::string::npos) {
    return path.substr(0, d);
  }
  if (d == std::string::npos || d < s) {
    return path.substr(s + 1);
  }
  return path.substr(s + 1, d - s - 1);
}

std::string PathParent(const std::string& path) {
  const std::size_t s = LastSeparator(path);
  if (s == std::string::npos) {
    return path;
  }
  return path.substr(0, s);
}

std::string JoinPath(const std::string& a, const std::string& b) {
  std::string result;
  result.reserve(a.size() + 1 + b.size());
  result += a;
  result += '/';
  result += b;
  return result;
}

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string UrlScheme(const std::string& url) {
  std::size_t word = 0;
  const std::size_t colon = FindSchemeSeparator(url, 0, &word);
  if (colon == std::string::npos) return std::string();
  return ToLower(url.substr(word, colon - word));
}

std::string UrlHost(const std::string& url) {
  std::size_t word = 0;
  for (std::size_t colon = FindSchemeSeparator(url, 0, &word); colon != std::string::npos;
       colon = FindSchemeSeparator(url, colon + 1, &word)) {
    const std::size_t begin = colon + 3;
    std::size_t end = begin;
    while (end < url.size() && IsHostCharacter(url[end])) ++end;
    if (end > begin) return ToLower(url.substr(begin, end - begin));
  }
  return std::string();
}

std::string StripUrlScheme(const std::string& url) {
  std::string result;
  std::size_t kept = 0;
  std::size_t word = 0;
  for (std::size_t colon = FindSchemeSeparator(url, 0, &word); colon != std::string::npos;
       colon = FindSchemeSeparator(url, kept, &word)) {
    result.append(url, kept, word - kept);
    kept = colon + 3;
  }
  result.append(url, kept, std::string::npos);
  return result;
}

std::string ToLower(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    c = LowerAscii(c);
  }
  return result;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::size_t FindIgnoreCase(const std::string& text, const std::string& part) {
  return ToLower(text).find(ToLower(part));
}

bool ContainsIgnoreCase(const std::string& text, const std::string& part) {
  return FindIgnoreCase(text, part) != std::string::npos;
}

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::pair<std::size_t, std::size_t> FindFirstDelimiter(
    const std::string& text, const std::vector<std::string>& delimiters) {
  std::pair<std::size_t, std::size_t> result(text.size(), 0);
  for (const std::string& delimiter : delimiters) {
    const std::size_t position = text.find(delimiter);
    if (position != std::string::npos && position < result.first) {
      result = {position, delimiter.size()};
    }
  }
  return result;
}

std::vector<std::string> SplitByDelimiters(const std::string& text,
                                           const std::vector<std::string>& delimiters) {
  // Each delimiter's next occurrence is kept until the walk passes it: the
  // text is searched once per delimiter, not once per piece, which for many
  // short lines would take time quadratic in the text's length.
  // An empty delimiter would be found at every position with length 0;
  // callers are meant to pass non-empty delimiters, so empty ones are dropped.
  std::vector<std::pair<const std::string*, std::size_t>> next;
  for (const std::string& delimiter : delimiters) {
    if (!delimiter.empty()) {
      next.emplace_back(&delimiter, text.find(delimiter));
    }
  }
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    // The earliest occurrence at or after start; equal positions keep the
    // earlier delimiter of the list, as FindFirstDelimiter does.
    std::size_t position = std::string::npos;
    std::size_t length = 0;
    for (std::pair<const std::string*, std::size_t>& delimiter : next) {
      if (delimiter.second != std::string::npos && delimiter.second < start) {
        delimiter.second = text.find(*delimiter.first, start);
      }
      if (delimiter.second < position) {
        position = delimiter.second;
        length = delimiter.first->size();
      }
    }
    if (position == std::string::npos) {
      break;
    }
    if (position > start) {
      pieces.push_back(text.substr(start, position - start));
    }
    start = position + length;
  }
  if (start < text.size()) {
    pieces.push_back(text.substr(start));
  }
  return pieces;
}

std::vector<std::string> SplitLines(const std::string& text) {
  static const std::vector<std::string> kLineBreaks = {"\n", "\r", kLineSeparator};
  return SplitByDelimiters(text, kLineBreaks);
}

std::vector<std::string> SplitByAnyOf(const std::string& text, const std::string& characters) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t found = characters.empty() ? std::string::npos
                                                 : text.find_first_of(characters, start);
    if (found == std::string::npos) {
      pieces.push_back(text.substr(start));
      break;
    }
    if (found > start) {
      pieces.push_back(text.substr(start, found - start));
    }
    start = found + 1;
  }
  return pieces;
}

std::set<std::string> SplitToSet(const std::string& text, const std::string& characters) {
  const std::vector<std::string> pieces = SplitByAnyOf(text, characters);
  return std::set<std::string>(pieces.begin(), pieces.end());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) {
    return;
  }
  std::string result;
  result.reserve(text.size());
  std::size_t position = 0;
  for (;;) {
    const std::size_t found = text.find(from, position);
    if (found == std::string::npos) {
      break;
    }
    result.append(text, position, found - position);
    result += to;
    position = found + from.size();
  }
  result.append(text, position, std::string::npos);
  text.swap(result);
}

std::string TrimCharacters(const std::string& text, const std::string& characters) {
  const std::size_t first = text.find_first_not_of(characters);
  if (first == std::string::npos) {
    return std::string();
  }
  const std::size_t last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

std::int32_t CompareVersions(const std::string& a, const std::string& b) {
  const std::vector<std::string> parts_a = SplitByAnyOf(a, ".");
  const std::vector<std::string> parts_b = SplitByAnyOf(b, ".");
  const std::size_t common = parts_a.size() < parts_b.size() ? parts_a.size() : parts_b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const std::int64_t number_a = AtoiPart(parts_a[i]);
    const std::int64_t number_b = AtoiPart(parts_b[i]);
    if (number_a != number_b) {
      std::int64_t difference = number_a - number_b;
      if (difference > INT32_MAX) {
        difference = INT32_MAX;
      }
      if (difference < INT32_MIN) {
        difference = INT32_MIN;
      }
      return static_cast<std::int32_t>(difference);
    }
  }
  return static_cast<std::int32_t>(static_cast<std::int64_t>(parts_a.size()) -
                                   static_cast<std::int64_t>(parts_b.size()));
}

std::string FirstNonEmptyLine(const std::string& text) {
  // The lines of SplitLines, found one at a time: a title is derived from this
  // for every untitled binder item, and only the lines up to the one it gives
  // need a copy.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    std::size_t breakLength = 0;
    for (; end < text.size(); ++end) {
      if (text[end] == '\n' || text[end] == '\r') {
        breakLength = 1;
        break;
      }
      if (text[end] == kLineSeparator[0] && text.compare(end, 3, kLineSeparator) == 0) {
        breakLength = 3;
        break;
      }
    }
    std::string line = TrimCharacters(text.substr(start, end - start), " \r\n\t");
    if (!line.empty()) return line;
    start = end + breakLength;
  }
  return std::string();
}

std::string QuotedCommandLineArgument(const std::string& text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string TruncateUtf8(const std::string& text, std::int32_t n) {
  if (n <= 0) {
    return std::string();
  }
  const std::size_t limit = static_cast<std::size_t>(n);
  if (limit >= text.size()) {
    return text;
  }
  std::size_t k = limit;
  while (k > 0 && IsContinuationByte(text[k])) {
    --k;
  }
  if (k == 0 && IsContinuationByte(text[0])) {
    // No character boundary at all in the first n bytes: the cut stays at n.
    // (A lead byte at 0 is a boundary, so the cut is then 0.)
    k = limit;
  }
  return text.substr(0, k);
}

std::string TruncateAtWordBreak(const std::string& text) {
  constexpr std::size_t kLimit = 75;
  if (text.size() <= kLimit) {
    return text;
  }
  const std::size_t found = text.find_first_of(" ,.:;!?()/\n", kLimit);
  if (found != std::string::npos) {
    return text.substr(0, found);
  }
  return TruncateUtf8(text, static_cast<std::int32_t>(kLimit));
}

std::string TruncateAtSentenceBreak(const std::string& text) {
  constexpr std::size_t kLimit = 5;
  if (text.size() <= kLimit) {
    return text;
  }
  const std::size_t found = text.find_first_of(".!?:", kLimit);
  if (found != std::string::npos) {
    return text.substr(0, found);
  }
  return text;
}
