// Tests of RtfToPlainText: the documented cases, one row per case.
#include "platform/rich_text.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

// Feeds the text through an istringstream, since the converter reads a stream.
std::string Convert(const std::string& rtf, bool compact) {
  std::istringstream stream(rtf);
  return RtfToPlainText(stream, compact);
}

// One row: full is the expected UTF-8 result with compact off, and compact is the result with it
// on.
struct RtfCase {
  // This becomes the test name's suffix, so it must be a valid test name and unique among rows.
  const char* name;
  std::string rtf;
  std::string full;
  std::string compact;
};

class RtfToPlainTextTest : public testing::TestWithParam<RtfCase> {};

TEST_P(RtfToPlainTextTest, Converts) {
  const RtfCase& c = GetParam();
  EXPECT_EQ(Convert(c.rtf, false), c.full) << c.rtf;
  EXPECT_EQ(Convert(c.rtf, true), c.compact) << c.rtf;
}

const RtfCase kCases[] = {
    {"Empty", "", "", ""},
    {"NoPard", R"({\rtf1\ansi Hello})", "", ""},
    {"Par", R"(\pard Hello\par World)", "Hello\nWorld", "Hello"},
    {"EscapedLineBreak", "\\pard Line one\\\nLine two", "Line one\nLine two", "Line one"},
    {"HexEscape", R"(\pard caf\'e9)", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"HexEscapeUpperCase", R"(\pard caf\'E9)", "caf\xC3\xA9", "caf\xC3\xA9"},
    {"HexEscapeReadUpToANonHexDigit", R"(\pard a\'7z!)", "a\x07!", "a\x07!"},
    {"UnicodeWithFallback", R"(\pard\uc1\u8220\'93quoted\u8221\'94)",
     "\xE2\x80\x9Cquoted\xE2\x80\x9D", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
    {"NegativeUnicode", R"(\pard\uc0\u-4064  x)", "\xEF\x80\xA0 x", "\xEF\x80\xA0 x"},
    {"Symbols", R"(\pard a\~b\-c\_d)", "a b-c-d", "a b-c-d"},
    {"ControlWordWithMinus", R"(\pard\fi-360 Item)", "Item", "Item"},
    {"TrailingControlWordIgnored", R"(\pard x\par)", "x", "x"},
    {"StarredGroup", R"(\pard {\*\expandedcolortbl;;}x)", "*;;x", "*;;x"},
    // Compact gives the first line holding text: leading blank lines give
    // nothing, and that line ends at its break whatever it ends in.
    {"CompactLeadingLineBreak", R"(\pard\par Title\par Body)", "\nTitle\nBody", "Title"},
    {"CompactTwoLeadingLineBreaks", R"(\pard\par\par Title\par Body)", "\n\nTitle\nBody", "Title"},
    {"CompactLeadingSpacesOnlyLine", R"(\pard   \par Title\par Body)", "  \nTitle\nBody", "Title"},
    {"CompactFirstLineEndingInSpaces", R"(\pard One.  Two.  \par Three.)", "One.  Two.  \nThree.",
     "One.  Two.  "},
    {"CompactLineBreakAsHighUnitEndsTheLine", R"(\pard Title\uc0\u655425 rest)", "Title\nArest", "Title"},
    {"Line", R"(\pard a\line b)", "a\nb", "a"},
    {"BracesAndRawBreaksIgnored", "\\pard {a}\r\n{b}", "ab", "ab"},
    {"EscapedBracesAndBackslash", R"(\pard \{x\}\\)", "{x}\\", "{x}\\"},
    {"TextBeforePardDropped", R"({\rtf1 head\pard body)", "body", "body"},
    {"OtherWordsIgnored", R"({\rtf1\ansi\deff0 {\fonttbl {\f0 Arial;}}\pard\pardirnatural\f0\fs24\cf1 Text})",
     "Text", "Text"},
    {"UpperCaseUnicode", R"(\pard\U233 x)", "\xC3\xA9x", "\xC3\xA9x"},
    {"SkipValueHoldsAcrossGroups", R"(\pard{\uc2}\u233 ab c)", "\xC3\xA9 c", "\xC3\xA9 c"},
    {"SurrogatePairFromTwoEscapes", R"(\pard\uc0\u-10179 \u-8704 !)", "\xF0\x9F\x98\x80!",
     "\xF0\x9F\x98\x80!"},
    {"LoneSurrogateBecomesReplacement", R"(\pard\uc0\u-10179 x)", "\xEF\xBF\xBDx",
     "\xEF\xBF\xBDx"},
    {"UnicodeAboveFFFF", R"(\pard\uc0\u65601 x)", "\x01" "Ax", "\x01" "Ax"},
    {"BackslashAtEnd", "\\pard x\\", "x", "x"},
};

// Names each instance by its row, e.g. DocumentedCases/RtfToPlainTextTest.Converts/Par.
INSTANTIATE_TEST_SUITE_P(DocumentedCases, RtfToPlainTextTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RtfCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(RtfToPlainTextErrors, MalformedEscapesRaiseTheConversionErrors) {
  // Only hexadecimal digits count: no sign, no blank before them.
  for (const char* text : {R"(\pard \'zz)", R"(\pard \')", R"(\pard \'-1)", R"(\pard \'+f)", R"(\pard \' f)"}) {
    // None of these texts has a hexadecimal digit as the first byte after the escape, or any byte
    // at all, so the value stays unset and std::invalid_argument is thrown.
    EXPECT_THROW(Convert(text, false), std::invalid_argument) << text;
  }
  // 99999999999 does not fit an int, so std::stoi throws std::out_of_range.
  EXPECT_THROW(Convert(R"(\pard \u99999999999 x)", false), std::out_of_range);
}

TEST(RtfToPlainTextErrors, FailedStreamGivesEmptyText) {
  std::istringstream stream(R"(\pard text)");
  // With failbit set the first read fails, so nothing is converted and the result is empty.
  stream.setstate(std::ios::failbit);
  EXPECT_EQ(RtfToPlainText(stream, false), "");
}

}  // namespace
