/*
 * Checks the conversions declared in utf.h. A table of texts is run through all four conversions.
 * Further cases cover replacement of ill-formed input, surrogates passed unchanged between UTF-16
 * and CESU-8, and CefString's conversions and writes into a settings record's string field.
 */
#include "standins/cef/src/utf.h"

#include <gtest/gtest.h>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types_wrappers.h"

namespace {

using cefstandin::Cesu8ToWide;
using cefstandin::Utf8ToWide;
using cefstandin::WideToCesu8;
using cefstandin::WideToUtf8;

// Each row gives one text in all three forms. Only the row above the BMP differs between UTF-8 and
// CESU-8. The row with an embedded NUL checks that lengths, not terminators, bound every string.
TEST(UtfTest, Conversions) {
  const struct {
    std::string utf8;
    std::wstring wide;
    std::string cesu8;
  } cases[] = {
      {"", L"", ""},
      {"a\xC3\xA9", L"a\u00E9", "a\xC3\xA9"},
      {"\xE2\x82\xAC", L"\u20AC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", L"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
    EXPECT_EQ(WideToCesu8(c.wide), c.cesu8) << c.utf8;
    EXPECT_EQ(Cesu8ToWide(c.cesu8), c.wide) << c.utf8;
    // Duktape may also hold four-byte sequences.
    EXPECT_EQ(Cesu8ToWide(c.utf8), c.wide) << c.utf8;
  }
}

TEST(UtfTest, IllFormedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToWide("a\xFF" "b"), L"a\uFFFD" "b");
  EXPECT_EQ(Utf8ToWide("\xC3"), L"\uFFFD");
  EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\uFFFD");           // overlong
  EXPECT_EQ(Utf8ToWide("\xED\xA0\xBD"), L"\uFFFD");       // surrogate in UTF-8
  EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(UtfTest, UnpairedSurrogatesPassBetweenUtf16AndCesu8) {
  // A high surrogate followed by an ordinary character has no partner, yet it must survive both
  // directions.
  const std::wstring lone_high = {wchar_t(0xD83D), L'x'};
  EXPECT_EQ(Cesu8ToWide("\xED\xA0\xBD" "x"), lone_high);
  EXPECT_EQ(WideToCesu8(lone_high), "\xED\xA0\xBD" "x");
  const std::wstring lone_low = {wchar_t(0xDC00)};
  EXPECT_EQ(Cesu8ToWide(WideToCesu8(lone_low)), lone_low);
}

TEST(CefStringTest, ConversionsAndWritingIntoARecord) {
  CefString text("\xC3\xA9\xF0\x9F\x98\x80");
  // length counts UTF-16 units: one for the first character plus a surrogate pair for the second
  // makes 3.
  EXPECT_EQ(text.length(), 3u);
  EXPECT_EQ(text.ToWString(), L"\u00E9\U0001F600");
  EXPECT_EQ(text.ToString(), "\xC3\xA9\xF0\x9F\x98\x80");

  CefSettings settings;
  // CefString built from a field pointer writes into that cef_string_t in place.
  CefString(&settings.cache_path) = text;
  EXPECT_EQ(settings.cache_path.length, 3u);
  CefSettings copy = settings;
  CefString(&settings.cache_path) = "other";
  // The copy keeps its own value after the original field is reassigned.
  EXPECT_EQ(CefString(&copy.cache_path), text);
  EXPECT_EQ(CefString(&settings.cache_path), "other");
  CefString(&settings.cache_path).clear();
  // clear leaves the field with a null str pointer.
  EXPECT_EQ(settings.cache_path.str, nullptr);
}

}  // namespace
