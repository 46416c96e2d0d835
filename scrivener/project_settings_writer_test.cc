/*
 * Exercises the settings writers on small XML fragments parsed in memory. The tests compare each
 * element's serialized children with literal text, whose tabs and line feeds come from Serialize.
 */
#include "scrivener/project_settings_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"
#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_fixture_for_tests.h"

namespace {

using PLLibrary::PLXmlElement;

// A parse failure is reported, but the test goes on with a null value.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(ParseJsonText(text, &value)) << text;
  return value;
}

// The element's children as XML lines, without the element's own tags.
std::string Inner(const PLXmlElement& element) {
  // Serialize(0) starts at indent level 0, so nested children appear with one tab per level, as
  // the expected strings show.
  std::string text;
  for (const auto& child : element.Children()) text += child->Serialize(0);
  return text;
}

// In the first case only Ash is missing, since Plot exists, so it gets 7 + 1 = 8. Document "b" has
// no keywords and adds nothing.
TEST(ProjectSettingsWriterTest, NewKeywordsTakeIdsAboveEveryKeyword) {
  struct Case {
    const char* name;
    const char* keywords;
    const char* documents;
    const char* added;
  } cases[] = {
      {"above the highest", R"(<Keywords><Keyword ID="3"><Title>Plot</Title></Keyword><Keyword ID="7"><Title>Moon</Title></Keyword></Keywords>)",
       R"({"a":{"keywords":["Plot","Ash"]},"b":{},"c":{"keywords":["Ash"]}})",
       "<Keyword ID=\"8\">\n\t<Color>0.5 0.5 0.5</Color>\n\t<Title>Ash</Title>\n</Keyword>\n"},
      {"untitled and nested IDs count", R"(<Keywords><Keyword ID="3"><Title>Plot</Title><Children><Keyword ID="20"/></Children></Keyword><Keyword ID="12"><Title></Title></Keyword></Keywords>)",
       R"({"a":{"keywords":["Zeta","Ash"]}})",
       "<Keyword ID=\"21\">\n\t<Color>0.5 0.5 0.5</Color>\n\t<Title>Ash</Title>\n</Keyword>\n"
       "<Keyword ID=\"22\">\n\t<Color>0.5 0.5 0.5</Color>\n\t<Title>Zeta</Title>\n</Keyword>\n"},
      {"no keywords yet", "<Keywords/>", R"({"a":{"keywords":["Ash"]}})",
       "<Keyword ID=\"1\">\n\t<Color>0.5 0.5 0.5</Color>\n\t<Title>Ash</Title>\n</Keyword>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = ParseXmlFragment(c.keywords);
    PLXmlElement& keywords = *document->Root();
    const std::string before = Inner(keywords);
    WriteKeywords(keywords, Parse(c.documents));
    // Comparing against before + added shows that existing keywords are unchanged and new ones go
    // only at the end.
    EXPECT_EQ(Inner(keywords), before + c.added);
  }
}

// Expected walk: -1 stays first, the item without an ID and Red (ID 1) are deleted, 2 keeps Color
// "0 0 1" but takes the label Navy, "Again" and "Twice" are skipped, 7 is new with its color, and
// the number 8 becomes a plain item.
TEST(ProjectSettingsWriterTest, ListItems) {
  const char* labels =
      R"(<Labels><Label ID="-1">No Label</Label><Label ID="1" Color="1 0 0">Red</Label><Label>No ID</Label><Label ID="2" Color="0 0 1">Blue</Label></Labels>)";
  const auto document = ParseXmlFragment(labels);
  WriteListItems(*document->Root(),
                 Parse(R"([{"id":"2","label":"Navy","color":"9 9 9"},{"id":"-1","label":"Again"},)"
                       R"({"id":"7","label":"Green","color":"0 1 0"},{"id":"2","label":"Twice"},{"id":8,"label":"Plain"}])"),
                 "Label");
  EXPECT_EQ(Inner(*document->Root()),
            "<Label ID=\"-1\">No Label</Label>\n<Label ID=\"2\" Color=\"0 0 1\">Navy</Label>\n"
            "<Label ID=\"7\" Color=\"0 1 0\">Green</Label>\n<Label ID=\"8\">Plain</Label>\n");
}

TEST(ProjectSettingsWriterTest, FieldSettings) {
  const auto document = ParseXmlFragment(
      R"(<ScrivenerProject><LabelSettings><Labels><Label ID="-1">None</Label><Label ID="0">Keep</Label></Labels></LabelSettings>)"
      R"(<StatusSettings><StatusItems><Status ID="0">Old</Status></StatusItems></StatusSettings><CustomMetaDataSettings>)"
      R"(<MetaDataField ID="gone" Type="Text"><Title>Gone</Title></MetaDataField>)"
      R"(<MetaDataField ID="when" Type="Date" Absolute="Yes" DateType="Short"><Title>When</Title><Children><MetaDataField ID="inner"/></Children></MetaDataField>)"
      R"(<MetaDataField ID="odd" Type="Slider"><Title>Odd</Title></MetaDataField></CustomMetaDataSettings></ScrivenerProject>)");
  PLXmlElement& root = *document->Root();
  // false selects the current layout. The order names "new" twice and omits "gone", so the result
  // is new, when, odd, mood. "gone" is dropped, "inner" stays nested in "when", the label list
  // keeps its items because it has no options, and status is replaced by ID 3.
  WriteFieldSettings(*FirstChild(&root, "LabelSettings"), *FirstChild(&root, "StatusSettings"),
                     *FirstChild(&root, "CustomMetaDataSettings"),
                     Parse(R"({"label":{"label":"Label"},"status":{"options":[{"id":"3","label":"New"}]},)"
                           R"("when":{"label":"When","type":"syncFieldType_LOCALDATE"},"odd":{"label":"Odder"},)"
                           R"("new":{"label":"New date","type":"syncFieldType_DATE"},)"
                           R"("mood":{"label":"Mood","type":"syncFieldType_LIST","options":[{"id":"0","label":"Happy"}]}})"),
                     Parse(R"(["label","status","new","when","new","odd","mood"])"), false);
  EXPECT_EQ(Inner(*FirstChild(&root, "LabelSettings")),
            "<Labels>\n\t<Label ID=\"-1\">None</Label>\n\t<Label ID=\"0\">Keep</Label>\n</Labels>\n");
  EXPECT_EQ(Inner(*FirstChild(&root, "StatusSettings")), "<StatusItems>\n\t<Status ID=\"3\">New</Status>\n</StatusItems>\n");
  EXPECT_EQ(Inner(*FirstChild(&root, "CustomMetaDataSettings")),
            "<MetaDataField ID=\"new\" Type=\"Date\" Absolute=\"Yes\" DateType=\"Medium+Time\">\n"
            "\t<Title>New date</Title>\n</MetaDataField>\n"
            "<MetaDataField ID=\"when\" Type=\"Date\" Absolute=\"No\" DateType=\"Short\">\n"
            "\t<Title>When</Title>\n\t<Children>\n\t\t<MetaDataField ID=\"inner\"></MetaDataField>\n\t</Children>\n"
            "</MetaDataField>\n"
            "<MetaDataField ID=\"odd\" Type=\"Slider\">\n\t<Title>Odder</Title>\n</MetaDataField>\n"
            "<MetaDataField ID=\"mood\" Type=\"List\">\n\t<Title>Mood</Title>\n\t<ListOptions None=\"None\">\n"
            "\t\t<Option ID=\"0\">Happy</Option>\n\t</ListOptions>\n</MetaDataField>\n");
}

// true selects the older layout: the text and "Wraps" change, and no "Title" or "Type" is added.
TEST(ProjectSettingsWriterTest, OlderLayoutFieldsTakeTheirTitleAsText) {
  const auto document = ParseXmlFragment(R"(<MetaDataField ID="notes" Wraps="No">Notes</MetaDataField>)");
  WriteCustomFieldDefinition(*document->Root(), Parse(R"({"label":"Long notes","type":"syncFieldType_MULTITEXT"})"),
                             true);
  EXPECT_EQ(document->Root()->Serialize(0), "<MetaDataField ID=\"notes\" Wraps=\"Yes\">Long notes</MetaDataField>\n");
}

}  // namespace
