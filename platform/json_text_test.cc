/*
 * Checks the JSON helpers against jsoncpp itself. Parsing must reject nesting deeper than the
 * reader accepts and leave the root null. The styled and compact texts must equal, byte for byte,
 * those of jsoncpp's StyledWriter and FastWriter, on chosen values and on thousands of random
 * trees. Comments read with a value keep their places in the styled text but make the piecewise
 * writer refuse, and without comments the pieces join to exactly StyledJsonText.
 */
#include "platform/json_text.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/writer.h>

namespace {

// Depth opening brackets, then as many closing ones: NestedArrays(2) is "[[]]", an array nested
// depth levels deep.
std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, NestingPastTheReadersLimitIsNotJson) {
  Json::Value root;
  // 900 levels still parse, while every text in the loop below, at 1001 levels or more, must not.
  ASSERT_TRUE(ParseJsonText(NestedArrays(900), &root));
  EXPECT_TRUE(root.isArray());
  for (const std::string& text :
       {NestedArrays(1001), NestedArrays(100000), "{\"a\": " + NestedArrays(1001) + "}",
        std::string(5000, '[')}) {
    // Set to a non-null value first, so the null check after the failed parse shows the root was
    // reset and not merely left alone.
    root = Json::Value("left over");
    // Only the size is logged, since these texts are far too long to print.
    EXPECT_FALSE(ParseJsonText(text, &root)) << text.size();
    EXPECT_TRUE(root.isNull());
  }
}

// The texts as jsoncpp's own writers give them, which files and hashes
// written before hold.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
template <typename Writer>
std::string JsoncppText(const Json::Value& value) {
  Writer writer;
  return writer.write(value);
}
#pragma GCC diagnostic pop

void ExpectJsoncppText(const Json::Value& value, const std::string& label) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The label says which value of the list or random run differs.
  EXPECT_EQ(StyledJsonText(value), JsoncppText<Json::StyledWriter>(value)) << label;
  EXPECT_EQ(CompactJsonText(value), JsoncppText<Json::FastWriter>(value)) << label;
#pragma GCC diagnostic pop
}

TEST(JsonTextTest, WritesTheTextsOfJsoncppsWriters) {
  // Strings that need escapes: every control character, quotes, UTF-8
  // (valid, overlong, cut short, surrogates, beyond the BMP), a NUL inside.
  std::vector<std::string> strings = {"", "plain", "say \"hi\"", "back\\slash", "a/b", "\x7f",
                                      std::string("nul\0inside", 10), "caf\xc3\xa9", "\xe2\x82\xac",
                                      "\xf0\x9f\x98\x80", "\xc0\xaf", "\xe0\x80", "\xed\xa0\x80", "\x80\x41",
                                      "\xff", "tail \xc3"};
  // Adds "x", the control character and "y" for each of 1 through 31; NUL is covered by the string
  // above.
  for (int c = 1; c < 0x20; ++c) strings.push_back("x" + std::string(1, static_cast<char>(c)) + "y");

  // Boundary numbers: the smallest LargestInt and largest LargestUInt, a double with no exact
  // binary form and a whole-valued double.
  std::vector<Json::Value> values = {Json::Value(), Json::Value(true), Json::Value(false), Json::Value(0),
                                     Json::Value(-42), Json::Value(Json::Value::minLargestInt),
                                     Json::Value(Json::Value::maxLargestUInt), Json::Value(0.1),
                                     Json::Value(3.0), Json::Value(-1e300), Json::Value(Json::arrayValue),
                                     Json::Value(Json::objectValue)};
  // One object whose member names are the same strings, so names are escaped as well as values.
  Json::Value keyed(Json::objectValue);
  for (const std::string& text : strings) {
    values.emplace_back(text);
    // The styled form ends a member name at a NUL, the compact one does not.
    keyed[text] = text;
  }
  values.push_back(keyed);

  // Arrays on one line up to 24 short elements and 73 characters, else one
  // element per line; nested non-empty containers always break the line.
  for (const int size : {1, 2, 24, 25, 26}) {
    Json::Value numbers(Json::arrayValue);
    // Integers alternate with "s" so every element stays short; sizes 24, 25 and 26 sit on either
    // side of the one-line limit.
    for (int i = 0; i < size; ++i) numbers.append(i % 2 == 0 ? Json::Value(i) : Json::Value("s"));
    values.push_back(numbers);
  }
  // A string of 61 or 62 characters plus "ab": one character apart, the two arrays straddle the
  // 73-character limit.
  for (const int length : {61, 62}) {
    Json::Value line(Json::arrayValue);
    line.append(std::string(static_cast<std::size_t>(length), 'w'));
    line.append("ab");
    values.push_back(line);
  }
  // Empty containers nested in an array; the second version adds a non-empty object, which forces
  // line breaks.
  Json::Value nested(Json::arrayValue);
  nested.append(Json::Value(Json::arrayValue));
  nested.append(Json::Value(Json::objectValue));
  nested.append(1);
  values.push_back(nested);
  nested.append(keyed);
  // Copies the four-element array into its own fourth element, giving a deeper tree, not a cycle.
  nested[3]["list"] = nested;
  values.push_back(nested);
  Json::Value sparse(Json::arrayValue);
  // Assigning index 3 of an empty array fills indexes 0 to 2 with null, which the writers must
  // print too.
  sparse[3] = "last";
  values.push_back(sparse);

  for (std::size_t i = 0; i < values.size(); ++i) ExpectJsoncppText(values[i], "value " + std::to_string(i));
}

// Random trees of every kind of value, with member names and strings drawn
// from bytes that need escaping.
Json::Value RandomValue(std::mt19937& random, int depth) {
  // pick(n) gives a number from 0 to n - 1.
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto text = [&]() {
    // Bytes that need escaping (quote, backslash, control characters, DEL, NUL), pieces of UTF-8
    // sequences and a lone 0xff, beside plain letters, space and slash.
    static const char kBytes[] = {'a', 'b', ' ', '"', '\\', '\n', '\x01', '\x1f', '\x7f', '\xc3', '\xa9', '\xe2',
                                  '\x82', '\xac', '\xf0', '\x9f', '\x80', '\xff', '\0', '/'};
    std::string s;
    // Strings of 0 to 11 bytes; sizeof counts each listed byte, since the array is not a string
    // literal.
    for (int n = pick(12); n > 0; --n) s += kBytes[pick(sizeof kBytes)];
    return s;
  };
  // From depth 5 only kinds 0 to 5, all scalars, are drawn, so no tree goes deeper than 5.
  const int kind = depth >= 5 ? pick(6) : pick(8);
  switch (kind) {
    case 0: return Json::Value();
    case 1: return Json::Value(pick(2) == 0);
    case 2: return Json::Value(pick(2000000) - 1000000);
    // Divisors up to 999 give many doubles with long decimal forms.
    case 3: return Json::Value(static_cast<double>(pick(1000000)) / (pick(999) + 1));
    // Two 32-bit draws make a full 64-bit unsigned value, often past the signed range.
    case 4: return Json::Value(static_cast<Json::UInt64>(random()) << 32 | random());
    case 5: return Json::Value(text());
    case 6: {
      Json::Value array(Json::arrayValue);
      for (int n = pick(30); n > 0; --n) array.append(RandomValue(random, depth + 1));
      return array;
    }
    default: {
      Json::Value object(Json::objectValue);
      // A name drawn twice overwrites the earlier member, so an object may hold fewer members than
      // n.
      for (int n = pick(8); n > 0; --n) object[text()] = RandomValue(random, depth + 1);
      return object;
    }
  }
}

TEST(JsonTextTest, RandomValuesGiveTheTextsOfJsoncppsWriters) {
  // A fixed seed gives the same 3000 values on every run.
  std::mt19937 random(20240501);
  for (int i = 0; i < 3000; ++i) ExpectJsoncppText(RandomValue(random, 0), "random value " + std::to_string(i));
}

TEST(JsonTextTest, CommentsReadWithAValueKeepTheirPlacesInTheStyledText) {
  Json::Value root;
  // Comments before the root, after an element, before a member and at a line's end.
  ASSERT_TRUE(ParseJsonText("// head\n{\"a\": [1, // one\n 2], /* b */ \"b\": {\"c\": true} // end\n}", &root));
  ASSERT_TRUE(root.hasComment(Json::commentBefore));
  ExpectJsoncppText(root, "with comments");
  // Refused because of the comments; what it hands over before refusing is ignored here.
  EXPECT_FALSE(WriteStyledJsonText(root, [](const char*, std::size_t) {}));
}

TEST(JsonTextTest, TheStyledTextInPiecesJoinsToTheStyledText) {
  // Large enough for many pieces, each cut at another place of the layout.
  std::mt19937 random(20241215);
  Json::Value values(Json::arrayValue);
  for (int i = 0; i < 3000; ++i) values.append(RandomValue(random, 0));
  std::string joined;
  int pieces = 0;
  ASSERT_TRUE(WriteStyledJsonText(values, [&](const char* data, std::size_t size) {
    joined.append(data, size);
    ++pieces;
  }));
  // More than three pieces shows the text was really split and not handed over whole.
  EXPECT_GT(pieces, 3);
  EXPECT_EQ(joined, StyledJsonText(values));
}

}  // namespace
