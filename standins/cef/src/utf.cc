/*
 * Converts text between UTF-8, UTF-16 held in std::wstring, and CESU-8. DecodeOne reads one UTF-8
 * or CESU-8 sequence into a code point. DecodeAll runs it over a string and either pairs encoded
 * surrogates or replaces them, depending on its flag. WalkWide reads UTF-16 units as code points.
 * Each public function feeds one of these readers into a sink that writes UTF-16 (AppendWide) or
 * UTF-8 (AppendUtf8). AppendWide always writes a surrogate pair for code points above U+FFFF, so
 * the wstring holds UTF-16 units whatever the width of wchar_t.
 */
#include "standins/cef/src/utf.h"

#include <cstdint>

namespace cefstandin {
namespace {

// Ill-formed input of every kind becomes this one code point.
const uint32_t kReplacement = 0xFFFD;

// Decodes one sequence of up to four bytes at `i`, advancing `i`. Surrogate
// code points are returned as they are (CESU-8 carries them).
uint32_t DecodeOne(const std::string& s, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  int extra;
  uint32_t cp;
  uint32_t min;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
      i = j;
      return kReplacement;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
  }
  i = j;
  // Overlong forms and values past U+10FFFF consume all their bytes but yield U+FFFD. Example: a
  // two-byte form that decodes to 0x2F is below its minimum of 0x80.
  if (cp < min || cp > 0x10FFFF)
    return kReplacement;
  return cp;
}

// Example: 0x1F600 becomes 0xF600 after the subtraction, giving a high unit of 0xD800 + 0x3D =
// 0xD83D and a low unit of 0xDC00 + 0x200 = 0xDE00.
void AppendWide(std::wstring& out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<wchar_t>(cp));
  }
}

// Surrogate values are encoded like any other BMP value, as three bytes each. WideToCesu8 relies
// on this.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHigh(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes UTF-8 or CESU-8 into code points, pairing encoded surrogates.
template <typename Sink>
void DecodeAll(const std::string& s, bool allow_surrogates, Sink sink) {
  size_t i = 0;
  while (i < s.size()) {
    uint32_t cp = DecodeOne(s, i);
    // With surrogates disallowed (UTF-8 input), any encoded surrogate becomes U+FFFD. A four-byte
    // sequence never reaches this branch, because it decodes straight to a code point above
    // U+FFFF.
    if (IsHigh(cp) || IsLow(cp)) {
      if (!allow_surrogates) {
        sink(kReplacement);
        continue;
      }
      size_t next = i;
      // The lookahead uses a copy of the index, so if the next sequence is not a low surrogate, it
      // is decoded again on the next pass. A lone low surrogate gets 0 here and is emitted as
      // itself.
      uint32_t low = IsHigh(cp) && next < s.size() ? DecodeOne(s, next) : 0;
      if (IsLow(low)) {
        i = next;
        sink(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
      } else {
        // Script strings are UTF-16: an unpaired surrogate stays itself.
        sink(cp);
      }
      continue;
    }
    sink(cp);
  }
}

// Walks UTF-16 as code points; lone surrogates become U+FFFD.
template <typename Sink>
void WalkWide(const std::wstring& w, Sink sink) {
  for (size_t i = 0; i < w.size(); ++i) {
    // Each unit is read as 16 bits. A high unit is combined only when a low unit follows it
    // directly.
    uint32_t c = static_cast<uint16_t>(w[i]);
    if (IsHigh(c) && i + 1 < w.size() && IsLow(static_cast<uint16_t>(w[i + 1]))) {
      sink(0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t>(w[i + 1]) - 0xDC00));
      ++i;
    } else if (IsHigh(c) || IsLow(c)) {
      sink(kReplacement);
    } else {
      sink(c);
    }
  }
}

}  // namespace

std::wstring Utf8ToWide(const std::string& utf8) {
  std::wstring out;
  // The byte count is an upper bound on the UTF-16 length: every sequence takes at least as many
  // bytes as the units it produces.
  out.reserve(utf8.size());
  DecodeAll(utf8, false, [&](uint32_t cp) { AppendWide(out, cp); });
  return out;
}

std::string WideToUtf8(const std::wstring& wide) {
  std::string out;
  // The unit count is only a lower bound on the UTF-8 length, so the string may still grow.
  out.reserve(wide.size());
  WalkWide(wide, [&](uint32_t cp) { AppendUtf8(out, cp); });
  return out;
}

std::string WideToCesu8(const std::wstring& wide) {
  std::string out;
  out.reserve(wide.size());
  // Each UTF-16 unit on its own, unpaired surrogates included.
  for (wchar_t unit : wide) AppendUtf8(out, static_cast<uint16_t>(unit));
  return out;
}

std::wstring Cesu8ToWide(const std::string& cesu8) {
  std::wstring out;
  out.reserve(cesu8.size());
  // Surrogates are allowed here, so both CESU-8 pairs and four-byte UTF-8 sequences end up as the
  // same UTF-16 pair.
  DecodeAll(cesu8, true, [&](uint32_t cp) { AppendWide(out, cp); });
  return out;
}

}  // namespace cefstandin
