/*
 * Tests the value containers, the command wire encoding and JSON parsing. EveryType builds one
 * list holding each value type, which the wire, getter and copy tests share. The wire tests encode
 * it with EncodeCommand, then decode it with DecodeCommand, and compare the result by content and
 * by identity. The remaining tests check list growth, dictionary key order, deep copies of process
 * messages, and the value types and error messages that CefParseJSON produces.
 */
#include "include/cef_values.h"

#include <gtest/gtest.h>

#include "include/cef_parser.h"
#include "include/cef_process_message.h"
#include "standins/cef/src/value_wire.h"

namespace {

// Index i holds one type each (0 null, 1 bool, 2 int, 3 double, 4 string, 5 binary, 6 dictionary
// with a nested list and an empty dictionary, 7 empty list), so the list has 8 entries and every
// getter meets every type.
CefRefPtr<CefListValue> EveryType() {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetNull(0);
  list->SetBool(1, true);
  // Written as a sum because the literal 2147483648 does not fit int; the result is the smallest
  // int, the extreme that the wire must carry unchanged.
  list->SetInt(2, -2147483647 - 1);
  list->SetDouble(3, 0.1);
  // A two-byte and a four-byte UTF-8 sequence; after the round trip the wire test compares the
  // wide form, which fails if either sequence is split or re-encoded.
  list->SetString(4, "\xC3\xA9\xF0\x9F\x98\x80");  // é and an astral character
  // A zero byte first and 0xFF last; the size comes from sizeof (3), not from a terminator.
  const char bytes[] = {'\0', '\x01', '\xFF'};
  list->SetBinary(5, CefBinaryValue::Create(bytes, sizeof bytes));
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetInt("n", 7);
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  // An empty string must come back as VTYPE_STRING, not collapse to null.
  inner->SetString(0, "");
  dict->SetList("inner", inner);
  dict->SetDictionary("empty", CefDictionaryValue::Create());
  list->SetDictionary(6, dict);
  list->SetList(7, CefListValue::Create());
  return list;
}

TEST(ValuesTest, EveryTypeSurvivesTheWireAsACopy) {
  CefRefPtr<CefListValue> sent = EveryType();
  std::string name;
  CefRefPtr<CefListValue> received;
  ASSERT_TRUE(cefstandin::DecodeCommand(cefstandin::EncodeCommand("m", sent), &name,
                                        &received));
  EXPECT_EQ(name, "m");
  // IsEqual compares the whole tree by content, so the entries checked below only pin down details
  // a deep compare would hide.
  EXPECT_TRUE(received->IsEqual(sent));
  EXPECT_EQ(received->GetType(0), VTYPE_NULL);
  EXPECT_EQ(received->GetInt(2), -2147483647 - 1);
  EXPECT_EQ(received->GetString(4).ToWString(), L"\u00E9\U0001F600");
  EXPECT_EQ(received->GetBinary(5)->GetSize(), 3u);
  EXPECT_EQ(received->GetDictionary(6)->GetList("inner")->GetType(0), VTYPE_STRING);

  // Changing what arrived leaves what was sent alone.
  received->GetDictionary(6)->SetInt("n", 8);
  EXPECT_EQ(sent->GetDictionary(6)->GetInt("n"), 7);
}

// Each shortened prefix (0, 3, half, all but one byte) must fail, and so must one extra trailing
// byte, so the decoder has to consume the input exactly.
TEST(ValuesTest, DamagedWireBytesAreRefused) {
  const std::string bytes = cefstandin::EncodeCommand("m", EveryType());
  std::string name;
  CefRefPtr<CefListValue> args;
  for (size_t cut : {size_t(0), size_t(3), bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(cefstandin::DecodeCommand(bytes.substr(0, cut), &name, &args)) << cut;
  EXPECT_FALSE(cefstandin::DecodeCommand(bytes + "x", &name, &args));
}

// For each index, every getter of a type other than the stored one returns false, 0, an empty
// string or null.
TEST(ValuesTest, GettersOfAnotherTypeGiveEmptyAnswers) {
  CefRefPtr<CefListValue> list = EveryType();
  for (size_t i = 0; i < list->GetSize(); ++i) {
    const CefValueType type = list->GetType(i);
    if (type != VTYPE_BOOL) {
      EXPECT_FALSE(list->GetBool(i)) << i;
    }
    if (type != VTYPE_INT) {
      EXPECT_EQ(list->GetInt(i), 0) << i;
    }
    // GetDouble is exempted for ints because it widens them.
    if (type != VTYPE_INT && type != VTYPE_DOUBLE) {
      EXPECT_EQ(list->GetDouble(i), 0) << i;
    }
    if (type != VTYPE_STRING) {
      EXPECT_TRUE(list->GetString(i).empty()) << i;
    }
    if (type != VTYPE_BINARY) {
      EXPECT_FALSE(list->GetBinary(i)) << i;
    }
    if (type != VTYPE_DICTIONARY) {
      EXPECT_FALSE(list->GetDictionary(i)) << i;
    }
    if (type != VTYPE_LIST) {
      EXPECT_FALSE(list->GetList(i)) << i;
    }
  }
  // An index past the end reports VTYPE_INVALID, not VTYPE_NULL.
  EXPECT_EQ(list->GetType(99), VTYPE_INVALID);
}

// Widening is one-way: int 3 reads as 3.0, double 2.5 reads as int 0, and a missing key gives 0.0.
TEST(ValuesTest, GetDoubleAlsoReadsAnInt) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetInt("i", 3);
  dict->SetDouble("d", 2.5);
  EXPECT_EQ(dict->GetDouble("i"), 3.0);
  EXPECT_EQ(dict->GetInt("d"), 0);
  EXPECT_EQ(dict->GetDouble("missing"), 0.0);
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetInt(-4);
  EXPECT_EQ(value->GetDouble(), -4.0);
}

// A container set into another stays the same object, so later edits show through the outer one;
// Copy is a deep snapshot that later edits do not reach.
TEST(ValuesTest, ContainersSetIntoOthersStayLive) {
  CefRefPtr<CefListValue> outer = CefListValue::Create();
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  outer->SetDictionary(0, dict);
  dict->SetString("late", "x");
  EXPECT_EQ(outer->GetDictionary(0)->GetString("late"), "x");

  CefRefPtr<CefListValue> copy = outer->Copy();
  dict->SetString("later", "y");
  EXPECT_FALSE(copy->GetDictionary(0)->HasKey("later"));
}

// SetSize(2) pads with nulls; SetInt(4, 1) grows to 5, leaving 2 and 3 null; Remove(0) shifts the
// 1 down to index 3; SetSize(1) truncates.
TEST(ValuesTest, ListSizeAndGrowth) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetSize(2);
  EXPECT_EQ(list->GetType(1), VTYPE_NULL);
  list->SetInt(4, 1);
  EXPECT_EQ(list->GetSize(), 5u);
  EXPECT_EQ(list->GetType(3), VTYPE_NULL);
  EXPECT_TRUE(list->Remove(0));
  EXPECT_EQ(list->GetInt(3), 1);
  list->SetSize(1);
  EXPECT_EQ(list->GetSize(), 1u);
}

// Inserted as b, a, c; GetKeys returns them sorted.
TEST(ValuesTest, DictionaryKeysAreSorted) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetNull("b");
  dict->SetNull("a");
  dict->SetNull("c");
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "a");
  EXPECT_EQ(keys[2], "c");
  EXPECT_TRUE(dict->Remove("a"));
  EXPECT_FALSE(dict->HasKey("a"));
}

// Copy duplicates the argument list, so changing the original's argument afterwards leaves the
// copy's "a".
TEST(ValuesTest, ProcessMessageCopyIsDeep) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("postMessage");
  message->GetArgumentList()->SetString(0, "a");
  CefRefPtr<CefProcessMessage> copy = message->Copy();
  message->GetArgumentList()->SetString(0, "b");
  EXPECT_EQ(copy->GetName(), "postMessage");
  EXPECT_EQ(copy->GetArgumentList()->GetString(0), "a");
}

// A whole number that fits int parses as VTYPE_INT; 3000000000 exceeds int and becomes a double;
// "1.0" stays a double despite its zero fraction.
TEST(ParseJsonTest, TypesOfTheParsedValues) {
  CefRefPtr<CefValue> value = CefParseJSON(
      "{\"i\": 1, \"big\": 3000000000, \"d\": 1.0, \"s\": \"\\u00e9\", \"a\": [true, null]}",
      JSON_PARSER_RFC);
  ASSERT_TRUE(value);
  CefRefPtr<CefDictionaryValue> dict = value->GetDictionary();
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->GetType("i"), VTYPE_INT);
  EXPECT_EQ(dict->GetType("big"), VTYPE_DOUBLE);
  EXPECT_EQ(dict->GetDouble("big"), 3000000000.0);
  EXPECT_EQ(dict->GetType("d"), VTYPE_DOUBLE);
  EXPECT_EQ(dict->GetString("s").ToWString(), L"\u00E9");
  EXPECT_TRUE(dict->GetList("a")->GetBool(0));
  EXPECT_EQ(dict->GetList("a")->GetType(1), VTYPE_NULL);
}

TEST(ParseJsonTest, ALaterDuplicateKeyWins) {
  CefRefPtr<CefValue> value = CefParseJSON("{\"a\": 1, \"a\": 2}", JSON_PARSER_RFC);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetDictionary()->GetInt("a"), 2);
}

// Trailing commas fail under RFC and pass only with JSON_PARSER_ALLOW_TRAILING_COMMAS; empty text
// gives null; a bare scalar is a valid top-level value.
TEST(ParseJsonTest, BadTextGivesNull) {
  EXPECT_FALSE(CefParseJSON("{\"a\": }", JSON_PARSER_RFC));
  EXPECT_FALSE(CefParseJSON("[1, 2,]", JSON_PARSER_RFC));
  EXPECT_TRUE(CefParseJSON("[1, 2,]", JSON_PARSER_ALLOW_TRAILING_COMMAS));
  EXPECT_FALSE(CefParseJSON("", JSON_PARSER_RFC));
  CefRefPtr<CefValue> scalar = CefParseJSON("42", JSON_PARSER_RFC);
  ASSERT_TRUE(scalar);
  EXPECT_EQ(scalar->GetInt(), 42);
}

TEST(ParseJsonTest, BadTextGivesAnErrorWithItsPlace) {
  cef_json_parser_error_t code = JSON_NO_ERROR;
  CefString message;
  EXPECT_FALSE(CefParseJSONAndReturnError("{\"a\":\n }", JSON_PARSER_RFC, code, message));
  EXPECT_EQ(code, JSON_SYNTAX_ERROR);
  EXPECT_EQ(message.ToString().find("Line 2, Column 2"), 0u) << message.ToString();
  EXPECT_EQ(message.ToString().find('\n'), std::string::npos);

  CefRefPtr<CefValue> value =
      CefParseJSONAndReturnError("{\"a\": 1}", JSON_PARSER_RFC, code, message);
  ASSERT_TRUE(value);
  EXPECT_EQ(code, JSON_NO_ERROR);
  EXPECT_TRUE(message.empty());
}

}  // namespace
