/*
 * Tests the project-field readers on small XML fragments parsed by ParseXmlFragment, and compares
 * the compact JSON text of each result, so key order, key presence and value types are all checked
 * at once. The cases cover how MetaDataField attributes map to field types, the fallbacks for
 * display names, settings elements that are null, repeated field IDs, option tables and their
 * inversion, and keyword maps that include nested keywords and keywords without an ID.
 */
#include "scrivener/project_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"
#include "scrivener/scrivener_fixture_for_tests.h"

namespace {

// Drops the character that follows the closing bracket in CompactJsonText's output, so the text
// can be compared with the one-line literals below.
std::string Compact(const Json::Value& value) {
  std::string text = CompactJsonText(value);
  text.pop_back();
  return text;
}

// Wraps must be exactly "Yes" and gives MULTITEXT even without a Type. A missing Type reads as
// text. A Date is DATE only with Absolute="Yes", and LOCALDATE otherwise. Only "List" gets
// options, and its "-1" option is dropped. "Slider" and the lowercase "list" leave "type" out
// entirely.
TEST(CustomFieldDefinitionTest, TypesOfMetaDataFields) {
  struct Case {
    std::string attributes;
    std::string expected;
  } cases[] = {
      {"Type=\"Text\" Wraps=\"Yes\"", R"({"id":"f","label":"F","type":"syncFieldType_MULTITEXT"})"},
      {"Type=\"Text\" Wraps=\"yes\"", R"({"id":"f","label":"F","type":"syncFieldType_TEXT"})"},
      {"Wraps=\"Yes\"", R"({"id":"f","label":"F","type":"syncFieldType_MULTITEXT"})"},
      {"", R"({"id":"f","label":"F","type":"syncFieldType_TEXT"})"},
      {"Type=\"Checkbox\"", R"({"id":"f","label":"F","type":"syncFieldType_CHECKBOX"})"},
      {"Type=\"Date\" Absolute=\"Yes\"", R"({"id":"f","label":"F","type":"syncFieldType_DATE"})"},
      {"Type=\"Date\" Absolute=\"No\"", R"({"id":"f","label":"F","type":"syncFieldType_LOCALDATE"})"},
      {"Type=\"Date\"", R"({"id":"f","label":"F","type":"syncFieldType_LOCALDATE"})"},
      {"Type=\"List\"", R"({"id":"f","label":"F","options":[{"id":"3","label":"Revised"}],"type":"syncFieldType_LIST"})"},
      {"Type=\"Slider\"", R"({"id":"f","label":"F"})"},
      {"Type=\"list\"", R"({"id":"f","label":"F"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Every case has the same Title and ListOptions, so only the attributes vary. Options show up
    // only in the List case, which shows that fields of other types ignore the container.
    const auto field = ParseXmlFragment("<MetaDataField ID=\"f\" " + c.attributes +
                             "><Title>F</Title><ListOptions><Option ID=\"-1\">None</Option>"
                             "<Option ID=\"3\">Revised</Option></ListOptions></MetaDataField>");
    EXPECT_EQ(Compact(ReadCustomFieldDefinition(field->Root(), "f", "ListOptions", "Option")), c.expected);
  }
}

// For "label", both the title "Label" and an empty title fall back to "Label (Color)". For
// "status", an empty title or "Label" is kept as it is. A MetaDataField with no Title uses its own
// text, and a Title overrides that text.
TEST(CustomFieldDefinitionTest, DisplayNames) {
  struct Case {
    std::string xml, fieldId, expected;
  } cases[] = {
      {"<LabelSettings><Title>Label</Title></LabelSettings>", "label", "Label (Color)"},
      {"<LabelSettings><Title></Title></LabelSettings>", "label", "Label (Color)"},
      {"<LabelSettings><Title>Colour</Title></LabelSettings>", "label", "Colour"},
      {"<StatusSettings><Title></Title></StatusSettings>", "status", ""},
      {"<StatusSettings><Title>Label</Title></StatusSettings>", "status", "Label"},
      {"<MetaDataField ID=\"pov\">POV</MetaDataField>", "pov", "POV"},  // older files: own text
      {"<MetaDataField ID=\"pov\">Old<Title>New</Title></MetaDataField>", "pov", "New"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const auto element = ParseXmlFragment(c.xml);
    // The container and option names "x" and "y" match no element, so only the label is under test
    // here.
    EXPECT_EQ(ReadCustomFieldDefinition(element->Root(), c.fieldId, "x", "y")["label"].asString(), c.expected);
  }
}

// Null label and status settings still give both entries, typed LIST. A field without an ID is
// keyed by "". The repeated "a" appears twice in order, but only its later Text definition is
// kept.
TEST(CustomFieldsTest, MissingSettingsReadAsEmptyAndOrderKeepsRepeats) {
  const auto custom = ParseXmlFragment(
      "<CustomMetaDataSettings>"
      "<MetaDataField ID=\"a\" Type=\"Checkbox\"><Title>First</Title></MetaDataField>"
      "<MetaDataField Type=\"List\"><Title>No ID</Title></MetaDataField>"
      "<MetaDataField ID=\"a\" Type=\"Text\"><Title>Again</Title></MetaDataField>"
      "</CustomMetaDataSettings>");
  Json::Value order(Json::arrayValue);
  const Json::Value fields = ReadCustomFields(nullptr, nullptr, custom->Root(), order);
  // The order has five entries while the fields object has four keys, because the second "a"
  // overwrote the first.
  EXPECT_EQ(Compact(order), R"(["label","status","a","","a"])");
  // The keys come out sorted ("", "a", "label", "status") rather than in insertion order. The
  // third literal uses the "j" delimiter because its text contains ")" followed by a quote, which
  // would end an R"( ... )" string.
  EXPECT_EQ(Compact(fields),
            R"({"":{"id":"","label":"No ID","type":"syncFieldType_LIST"},)"
            R"("a":{"id":"a","label":"Again","type":"syncFieldType_TEXT"},)"
            R"j("label":{"id":"label","label":"Label (Color)","type":"syncFieldType_LIST"},)j"
            R"("status":{"id":"status","label":"","type":"syncFieldType_LIST"}})");

  // Without custom settings, only the two fixed IDs are appended.
  Json::Value noCustom(Json::arrayValue);
  ReadCustomFields(nullptr, nullptr, nullptr, noCustom);
  EXPECT_EQ(Compact(noCustom), R"(["label","status"])");
}

// The label option "-1" is dropped, and the repeated ID "0" keeps the later text "Crimson". The
// missing status settings and the "empty" list without ListOptions both get no "options". The text
// field "pov" gets only its "id".
TEST(FieldOptionTablesTest, LookupAndInvertedLookup) {
  const auto labels = ParseXmlFragment(
      "<LabelSettings><Labels><Label ID=\"-1\">No Label</Label><Label ID=\"0\" Color=\"1 0 0\">Red</Label>"
      "<Label ID=\"1\">Blue</Label><Label ID=\"0\">Crimson</Label></Labels></LabelSettings>");
  const auto custom = ParseXmlFragment(
      "<CustomMetaDataSettings>"
      "<MetaDataField ID=\"mood\" Type=\"List\"><ListOptions><Option ID=\"10\">Sad</Option>"
      "<Option ID=\"2\">Sad</Option><Option ID=\"3\">Glad</Option></ListOptions></MetaDataField>"
      "<MetaDataField ID=\"empty\" Type=\"List\"/>"
      "<MetaDataField ID=\"pov\" Type=\"Text\"/>"
      "</CustomMetaDataSettings>");
  EXPECT_EQ(Compact(ReadFieldOptionTables(labels->Root(), nullptr, custom->Root())),
            R"({"empty":{"id":"empty","type":"syncFieldType_LIST"},)"
            R"("label":{"id":"label","options":{"0":"Crimson","1":"Blue"},"type":"syncFieldType_LIST"},)"
            R"("mood":{"id":"mood","options":{"10":"Sad","2":"Sad","3":"Glad"},"type":"syncFieldType_LIST"},)"
            R"("pov":{"id":"pov"},)"
            R"("status":{"id":"status","type":"syncFieldType_LIST"}})");
  // Option IDs are visited in byte order ("10" before "2"): the later one wins.
  const Json::Value byText = ReadFieldOptionIdsByText(labels->Root(), nullptr, custom->Root());
  EXPECT_EQ(Compact(byText["mood"]["options"]), R"({"Glad":"3","Sad":"2"})");
  // With distinct texts, inverting just swaps key and value.
  EXPECT_EQ(Compact(byText["label"]["options"]), R"({"Blue":"1","Crimson":"0"})");
  // An absent "options" stays absent after the inversion.
  EXPECT_FALSE(byText["empty"].isMember("options"));
}

// Nested keywords under Children are read. ID 12 is skipped for its empty title. The keyword
// without an ID is skipped, but its child 15 is still read. The second ID 3 replaces "Plot". The
// ID "x" reads as 0.
TEST(KeywordsTest, TitlesAndLowestIdForASharedTitle) {
  const auto keywords = ParseXmlFragment(
      "<Keywords>"
      "<Keyword ID=\"3\"><Title>Plot</Title></Keyword>"
      "<Keyword ID=\"7\"><Title>Moon</Title><Children>"
      "<Keyword ID=\"9\"><Title>Anna</Title></Keyword><Keyword ID=\"4\"><Title>Anna</Title></Keyword>"
      "</Children></Keyword>"
      "<Keyword ID=\"12\"><Title></Title></Keyword>"
      "<Keyword><Title>No ID</Title><Children><Keyword ID=\"15\"><Title>Harbour</Title></Keyword></Children></Keyword>"
      "<Keyword ID=\"3\"><Title>Plot twist</Title></Keyword>"
      "<Keyword ID=\"x\"><Title>Zero</Title></Keyword>"
      "</Keywords>");
  std::map<int, std::string> titles;
  ReadKeywordTitles(keywords->Root(), titles);
  // The expected map has "Zero" under 0, taken from ID "x", and both 4 and 9 titled "Anna".
  EXPECT_EQ(titles, (std::map<int, std::string>{
                        {0, "Zero"}, {3, "Plot twist"}, {4, "Anna"}, {7, "Moon"}, {9, "Anna"}, {15, "Harbour"}}));

  std::map<std::string, int> ids;
  ReadKeywordIdsByTitle(keywords->Root(), ids);
  // "Anna" belongs to IDs 9 and 4, and the lower one, 4, is kept.
  EXPECT_EQ(ids.at("Anna"), 4);
  EXPECT_EQ(ids.at("Plot twist"), 3);
  // "Plot" is absent because the later keyword with ID 3 replaced that title, and the empty title
  // of ID 12 is never added.
  EXPECT_EQ(ids.count("Plot"), 0u);
  EXPECT_EQ(ids.count(""), 0u);

  std::map<int, std::string> none;
  // A null Keywords element adds nothing.
  ReadKeywordTitles(nullptr, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
