// The binder rewrite, through the writers: tree merges, new items and the
// changes written into existing ones.
#include "scrivener/binder_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/json_text.h"
#include "platform/xml_document.h"
#include "scrivener/binder_reader.h"
#include "scrivener/binder_xml.h"
#include "scrivener/legacy_representation.h"
#include "scrivener/project_fields.h"
#include "scrivener/project_file.h"
#include "scrivener/project_representation.h"
#include "scrivener/project_writer.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using PLLibrary::PLXmlDocument;
using PLLibrary::PLXmlElement;

// Builds one BinderItem element as text: attributes go verbatim after the UUID, and inner goes
// between the tags. Item("A", "Type=\"Text\"") gives <BinderItem UUID="A"
// Type="Text"></BinderItem> and a newline; an empty attributes string gives an item with no "Type"
// at all, as the untyped top-level item below needs.
std::string Item(const std::string& uuid, const std::string& attributes, const std::string& inner = "") {
  return "<BinderItem UUID=\"" + uuid + "\" " + attributes + ">" + inner + "</BinderItem>\n";
}

// Nesting is written by wrapping already built items in one "Children" element: Item(parent,
// attributes, Children(Item(...) + Item(...))).
std::string Children(const std::string& items) { return "<Children>" + items + "</Children>"; }

// A parse failure is a non-fatal test failure that prints the text; the test then goes on with
// whatever the value holds.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(ParseJsonText(text, &value)) << text;
  return value;
}

// The saved binder file.
class SavedBinder {
 public:
  // Reads the binder file back from disk, so assertions see what the write saved rather than a
  // document kept in memory; a load failure fails the test with the parser's message.
  explicit SavedBinder(const ScrivenerPackageBuilder& package) {
    XmlError error;
    m_document = PLXmlDocument::LoadFile(package.BinderFilePath(), error);
    EXPECT_TRUE(m_document) << error.message;
  }

  // The first "Binder" element under the root; when it is missing, Find and ChildIds both come out
  // empty, because each accepts a null parent.
  const PLXmlElement* Binder() const { return FirstChild(m_document->Root(), "Binder"); }
  // Searches the whole binder at any depth, so an item is found wherever the write moved it,
  // including under the Trash.
  const PLXmlElement* Find(const std::string& uuid) const { return Find(Binder(), uuid); }
  // The UUIDs below an item ("" for the Binder's top level), in order.
  std::vector<std::string> ChildIds(const std::string& uuid) const {
    std::vector<std::string> ids;
    // An empty uuid names the Binder itself, whose items sit directly under it; any other item
    // keeps its items in its "Children" child. An unknown uuid or an item without "Children" gives
    // an empty list, since FirstChild passes a null element through.
    const PLXmlElement* parent = uuid.empty() ? Binder() : FirstChild(Find(uuid), "Children");
    if (parent == nullptr) return ids;
    for (const PLXmlElement* item : parent->ChildrenNamed("BinderItem")) ids.push_back(AttributeText(item, "UUID"));
    return ids;
  }

 private:
  // Depth-first in document order, testing each child before descending into it, so the first
  // match wins and elements such as "Children" are searched through without counting as items.
  static const PLXmlElement* Find(const PLXmlElement* parent, const std::string& uuid) {
    if (parent == nullptr) return nullptr;
    for (const auto& child : parent->Children()) {
      if (child->Name() == "BinderItem" && AttributeText(child.get(), "UUID") == uuid) return child.get();
      if (const PLXmlElement* found = Find(child.get(), uuid)) return found;
    }
    return nullptr;
  }

  std::unique_ptr<PLXmlDocument> m_document;
};

// Sends the representation as compact JSON text; ignored is a comma-separated list of ids, changed
// names items whose content changed, and the narrative folder id is taken from the representation
// itself. A reply without success fails the test but is still returned, so callers can read
// localToExternalIds.
Json::Value Write(const ScrivenerPackageBuilder& package, const Json::Value& representation,
                  const std::string& ignored = "", const std::string& changed = "") {
  const Json::Value reply =
      Parse(WriteProjectRepresentation(package.PackagePath(), CompactJsonText(representation), ignored,
                                       representation["narrativeFolderId"].asString(), changed));
  EXPECT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  return reply;
}

// The older-layout flag is only an out parameter here and is not checked.
Json::Value Read(const ScrivenerPackageBuilder& package) {
  bool isScrivener2 = false;
  return ReadProjectRepresentation(package.PackagePath(), isScrivener2);
}

// The binder mixes kept, moved, dropped and ignored items, an untyped top-level item U that the
// reader never shows, and an ignored top-level folder I.
TEST(BinderWriterTest, IgnoredItemsKeepTheirPlacesAndDroppedOnesGoToTheTrash) {
  ScratchFolder folder;
  ScrivenerPackageBuilder package(folder.Path(), "Merge");
  const std::string text = "Type=\"Text\"";
  package.WriteBinder(ScrivenerBinderText(
      "2.0",
      Item("D", "Type=\"DraftFolder\"",
           Children(Item("P", "Type=\"Folder\"",
                         Children(Item("A", text) + Item("B", text) + Item("C", text) + Item("Dd", text) +
                                  Item("E", text))) +
                    Item("F", "Type=\"Folder\"", Children(Item("G", text) + Item("H", text))) +
                    Item("K", "Type=\"Folder\"", Children(Item("L", text))))) +
          Item("R", "Type=\"ResearchFolder\"") + Item("U", "", "<Title>Untyped</Title>" + Children(Item("U1", text))) +
          Item("I", "Type=\"Folder\"") + Item("T", "Type=\"TrashFolder\"", Children(Item("X", text))),
      ""));
  Json::Value representation = Read(package);
  Json::Value& sac = representation["documentSac"];
  sac["treeRoot"]["children"] = Parse(R"(["D"])");
  // F leaves D and so goes to the Trash; K stays but loses L.
  sac["D"]["children"] = Parse(R"(["P","K"])");
  // A, C and E are left out of P's list but are ignored, so they come back; Dd and B swap their
  // former order.
  sac["P"]["children"] = Parse(R"(["Dd","B"])");
  // H moves from F into K.
  sac["K"]["children"] = Parse(R"(["H"])");
  Write(package, representation, "A,C,E,I");

  const SavedBinder saved(package);
  // Ignored children return to their former indexes around the tree's order: A was first and stays
  // first, C was third and lands third between Dd and B, E was last and stays last.
  EXPECT_EQ(saved.ChildIds("P"), (std::vector<std::string>{"A", "Dd", "C", "B", "E"}));
  EXPECT_EQ(saved.ChildIds("K"), (std::vector<std::string>{"H"}));
  // The untyped item (never shown) and the ignored one stay at the top; the
  // dropped Research folder goes.
  EXPECT_EQ(saved.ChildIds(""), (std::vector<std::string>{"D", "U", "I", "T"}));
  // U's children are untouched because the write never sees U.
  EXPECT_EQ(saved.ChildIds("U"), (std::vector<std::string>{"U1"}));
  // A dropped folder arrives with its dropped content; a dropped child of a
  // kept folder arrives alone; roots in ascending UUID order, after what the
  // Trash held.
  EXPECT_EQ(saved.ChildIds("T"), (std::vector<std::string>{"X", "F", "L", "R"}));
  // F keeps only G, since H was placed in K.
  EXPECT_EQ(saved.ChildIds("F"), (std::vector<std::string>{"G"}));
  // Empty "Children" go; the Trash always has one.
  EXPECT_EQ(FirstChild(saved.Find("B"), "Children"), nullptr);
  package.WriteBinder(ScrivenerBinderText("2.0", Item("D", "Type=\"DraftFolder\"") + Item("T", "Type=\"TrashFolder\""),
                                          ""));
  // A second binder whose Trash has no "Children"; a plain read and write must still give it one.
  Write(package, Read(package));
  EXPECT_NE(FirstChild(SavedBinder(package).Find("T"), "Children"), nullptr);
}

TEST(BinderWriterTest, NewItems) {
  ScratchFolder folder;
  ScrivenerPackageBuilder package(folder.Path(), "New");
  package.WriteBinder(ScrivenerBinderText(
      "2.0", Item("D", "Type=\"DraftFolder\"") + Item("T", "Type=\"TrashFolder\""), ""));
  Json::Value representation = Read(package);
  // Ids the binder does not know create new items; local-b is placed before local-a.
  representation["documentSac"]["D"]["children"] = Parse(R"(["local-b","local-a"])");
  // local-c appears only in the tree, with no entry in "documents", so it is built from defaults.
  representation["documentSac"]["local-b"]["children"] = Parse(R"(["local-c"])");
  // Without a "title" property the label becomes the title.
  representation["documents"]["local-a"] = Parse(R"({"label":"From the label","type":"Text"})");
  // A "title" property wins over the label.
  representation["documents"]["local-b"] =
      Parse(R"({"label":"Ignored label","type":"Folder","properties":{"title":"Folder title"}})");
  const Json::Value reply = Write(package, representation);

  const Json::Value& ids = reply["localToExternalIds"];
  // The pairs come back ordered by local id ("local-a" < "local-b" < "local-c"), not in tree
  // order, so these indexes do not follow the binder.
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0]["localId"].asString(), "local-a");
  EXPECT_EQ(ids[1]["localId"].asString(), "local-b");
  EXPECT_EQ(ids[2]["localId"].asString(), "local-c");
  const std::string a = ids[0]["externalId"].asString();
  const std::string b = ids[1]["externalId"].asString();
  const std::string c = ids[2]["externalId"].asString();
  const SavedBinder saved(package);
  // The binder itself keeps the tree order: b before a.
  EXPECT_EQ(saved.ChildIds("D"), (std::vector<std::string>{b, a}));
  EXPECT_EQ(saved.ChildIds(b), (std::vector<std::string>{c}));
  EXPECT_EQ(ChildText(saved.Find(a), "Title"), "From the label");
  EXPECT_EQ(ChildText(saved.Find(b), "Title"), "Folder title");
  EXPECT_EQ(AttributeText(saved.Find(b), "Type"), "Folder");
  // A new item without a type becomes "Text".
  EXPECT_EQ(AttributeText(saved.Find(c), "Type"), "Text");
  // local-c, created with no document, still gets "MetaData" with IncludeInCompile "Yes" and a
  // "Created" stamp.
  EXPECT_EQ(ChildText(FirstChild(saved.Find(c), "MetaData"), "IncludeInCompile"), "Yes");
  EXPECT_FALSE(AttributeText(saved.Find(c), "Created").empty());
  // In this layout each new item gets a data folder named by its UUID, made after the binder file
  // is saved.
  for (const std::string& uuid : {a, b, c}) {
    EXPECT_TRUE(g_fileSystem->IsDirectory(package.PackagePath() + "/Files/Data/" + uuid)) << uuid;
  }
}

TEST(BinderWriterTest, NewItemsOfAnOlderLayoutProjectTakeTheNextNumbers) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder legacy = WriteLegacyProject(folder.Path());
  bool isScrivener2 = false;
  Json::Value representation = ReadLegacyRepresentation(legacy.PackagePath(), isScrivener2);
  // Appends a new folder holding a new child under the first top-level item of the nested tree.
  representation["documentTree"]["children"][0]["children"].append(
      Parse(R"({"id":"new-folder","children":[{"id":"new-child","children":[]}]})"));
  // new-folder has no document entry; only new-child carries a synopsis.
  representation["documents"]["new-child"] = Parse(R"({"label":"Child","properties":{"synopsis":"Numbered"}})");
  const Json::Value reply = Parse(LegacyUpdateProjectFromRepresentation(
      legacy.PackagePath(), CompactJsonText(representation), "", legacy_fixture::kDraft, ""));
  ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  const Json::Value& ids = reply["localToExternalIds"];
  // Again sorted by local id: index 0 is new-child and index 1 is new-folder.
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0]["localId"].asString(), "new-child");
  const SavedBinder saved(legacy);
  // Numbers follow tree order: the folder is created before its child, so it takes the lower of
  // the two consecutive numbers.
  EXPECT_EQ(AttributeText(saved.Find(ids[1]["externalId"].asString()), "ID"), "42");
  EXPECT_EQ(AttributeText(saved.Find(ids[0]["externalId"].asString()), "ID"), "43");
  // In the older layout the synopsis file is named by the numeric ID, not the UUID.
  EXPECT_EQ(ReadRawFile(legacy.PackagePath() + "/Files/Docs/43_synopsis.txt"), "Numbered");
  // No UUID-named data folder is made in that layout.
  EXPECT_FALSE(g_fileSystem->Exists(legacy.PackagePath() + "/Files/Data/" + ids[0]["externalId"].asString()));
}

TEST(BinderWriterTest, ExistingItemsChangeOnlyWhereTheUserChangedThem) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder novel = WriteNovelProject(folder.Path());
  const std::string opening = novel_fixture::kOpening;
  const std::string second = novel_fixture::kSecondScene;
  const std::string research = novel_fixture::kResearch;
  const std::string lisbon = novel_fixture::kLisbon;
  const std::string cafe = novel_fixture::kCafe;
  // The raw file text before the write, compared at the end to show that the write really changed
  // the file.
  const std::string before = ReadRawFile(novel.BinderFilePath());
  Json::Value representation = Read(novel);
  Json::Value& documents = representation["documents"];
  Json::Value& openingProperties = documents[opening]["properties"];
  // A label text that matches no label option; pov is cleared; mood and status are set to option
  // texts.
  openingProperties["label"] = "Not an option";
  openingProperties["pov"] = "";
  openingProperties["mood"] = "Happy";
  openingProperties["status"] = "To Do";
  // Inside the narrative folder the Type stays; outside it follows.
  documents[opening]["type"] = "Folder";
  documents[lisbon]["type"] = "Folder";
  // A missing type changes nothing.
  documents[research].removeMember("type");
  documents[opening]["keywords"] = Parse(R"(["Anna","Plot","Nowhere"])");
  documents[second]["keywords"] = Parse(R"(["Anna","Moon"])");
  documents[cafe]["properties"]["title"] = "Named at last";
  // Only lisbon is passed as changed content, and that list, not the edits, decides which item
  // gets a new "Modified" stamp.
  Write(novel, representation, "", lisbon);

  const SavedBinder saved(novel);
  const PLXmlElement* item = saved.Find(opening);
  const PLXmlElement* metaData = FirstChild(item, "MetaData");
  // The unknown label text leaves no "LabelID"; "To Do" is stored as its status ID.
  EXPECT_EQ(FirstChild(metaData, "LabelID"), nullptr);
  EXPECT_EQ(ChildText(metaData, "StatusID"), "0");
  std::vector<std::string> values;
  // Collects the custom values as FieldID=Value in file order.
  for (const PLXmlElement* entry : FirstChild(metaData, "CustomMetaData")->ChildrenNamed("MetaDataItem")) {
    values.push_back(ChildText(entry, "FieldID") + "=" + ChildText(entry, "Value"));
  }
  // The cleared pov loses its entry and mood is stored as its option ID; the entries the write did
  // not touch keep their text and place.
  EXPECT_EQ(values, (std::vector<std::string>{"notes=Rain, then sun.", "done=Yes", "when=2024-05-01 08:00:00 +0000",
                                              "day=2024-05-02", "mood=0", "odd=7", "=dropped"}));
  EXPECT_EQ(AttributeText(item, "Type"), "Text");
  EXPECT_EQ(AttributeText(saved.Find(lisbon), "Type"), "Folder");
  EXPECT_EQ(AttributeText(saved.Find(research), "Type"), "ResearchFolder");
  // Changed keywords: the item's own ID for a shared title stays, a new
  // title has its new keyword, IDs the reader cannot show stay.
  std::vector<std::string> keywords;
  for (const PLXmlElement* id : FirstChild(item, "Keywords")->ChildrenNamed("KeywordID")) keywords.push_back(id->Value());
  EXPECT_EQ(keywords, (std::vector<std::string>{"9", "3", "16", "none", "12"}));
  keywords.clear();
  for (const PLXmlElement* id : FirstChild(saved.Find(second), "Keywords")->ChildrenNamed("KeywordID")) {
    keywords.push_back(id->Value());
  }
  EXPECT_EQ(keywords, (std::vector<std::string>{"4", "7"}));
  // Unchanged values keep IDs the text lookup would not give back.
  EXPECT_EQ(ChildText(FirstChild(saved.Find(second), "MetaData"), "LabelID"), "-1");
  EXPECT_EQ(ChildText(FirstChild(saved.Find(second), "MetaData"), "StatusID"), "7");
  EXPECT_EQ(ChildText(saved.Find(cafe), "Title"), "Named at last");
  // Untitled items whose title comes from their text stay untitled.
  EXPECT_EQ(FirstChild(saved.Find(second), "Title"), nullptr);
  // Only the changed item is stamped.
  EXPECT_NE(AttributeText(saved.Find(lisbon), "Modified"), "");
  // opening's properties and keywords changed, yet it keeps the fixture's stamp because it was not
  // in the changed list.
  EXPECT_EQ(AttributeText(item, "Modified"), "2024-01-01 09:05:00 +0000");
  EXPECT_NE(before, ReadRawFile(novel.BinderFilePath()));
}

// A write adds "MetaData" and "CustomMetaData" only to hold a value; the
// containers an item has stay, empty or not.
TEST(BinderWriterTest, MetaDataContainersAreAddedOnlyForAValue) {
  ScratchFolder folder;
  ScrivenerPackageBuilder package(folder.Path(), "Containers");
  const std::string text = "Type=\"Text\"";
  // A "MetaData" that holds only IncludeInCompile and no "CustomMetaData".
  const std::string included = "<MetaData><IncludeInCompile>Yes</IncludeInCompile></MetaData>";
  package.WriteBinder(ScrivenerBinderText(
      "2.0",
      Item("D", "Type=\"DraftFolder\"",
           Children(Item("A", text, "<Title>A</Title>" + included) +
                    Item("B", text, "<Title>B</Title><MetaData><CustomMetaData/></MetaData>") +
                    Item("C", text, "<Title>C</Title>") + Item("E", text, "<Title>E</Title>" + included) +
                    Item("F", text, "<Title>F</Title>"))) +
          Item("T", "Type=\"TrashFolder\""),
      ScrivenerLabelAndStatusSettings() +
          " <CustomMetaDataSettings><MetaDataField Type=\"Text\" ID=\"pov\" Wraps=\"No\"><Title>POV</Title>"
          "</MetaDataField></CustomMetaDataSettings>\n"));
  // FirstChild passes a null through, so an item without "MetaData" also gives null.
  const auto customMetaData = [](const PLXmlElement* item) {
    return FirstChild(FirstChild(item, "MetaData"), "CustomMetaData");
  };

  // A first write of the unchanged representation adds no containers: A keeps "MetaData" without
  // gaining "CustomMetaData", B keeps its empty "CustomMetaData", and C gains nothing.
  Write(package, Read(package));
  {
    const SavedBinder saved(package);
    EXPECT_NE(FirstChild(saved.Find("A"), "MetaData"), nullptr);
    EXPECT_EQ(customMetaData(saved.Find("A")), nullptr);
    EXPECT_NE(customMetaData(saved.Find("B")), nullptr);
    EXPECT_EQ(FirstChild(saved.Find("C"), "MetaData"), nullptr);
  }

  Json::Value representation = Read(package);
  // E already has "MetaData" and must gain "CustomMetaData" for the pov value; F has neither and
  // must gain only "MetaData" for the status.
  representation["documents"]["E"]["properties"]["pov"] = "Anna";
  representation["documents"]["F"]["properties"]["status"] = "Done";
  Write(package, representation);
  const SavedBinder saved(package);
  const PLXmlElement* custom = customMetaData(saved.Find("E"));
  ASSERT_NE(custom, nullptr);
  ASSERT_EQ(custom->ChildrenNamed("MetaDataItem").size(), 1u);
  EXPECT_EQ(ChildText(FirstChild(custom, "MetaDataItem"), "FieldID"), "pov");
  EXPECT_EQ(ChildText(FirstChild(custom, "MetaDataItem"), "Value"), "Anna");
  // "Done" is stored as its option's ID from the status settings.
  EXPECT_EQ(ChildText(FirstChild(saved.Find("F"), "MetaData"), "StatusID"), "2");
  EXPECT_EQ(customMetaData(saved.Find("F")), nullptr);
  // A, written twice without changes, still has no "CustomMetaData".
  EXPECT_EQ(customMetaData(saved.Find("A")), nullptr);
}

// A write leaves an item alone where it matches what the reader shows of it;
// where the two disagree an unchanged item is rewritten, its keyword IDs
// reordered, its derived title written into the file.
TEST(BinderWriterTest, WhatAWriteComparesItemsWithIsWhatTheReaderShows) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder novel = WriteNovelProject(folder.Path());
  ScrivenerProject project;
  XmlError error;
  // Opens the project directly to build the keyword titles and option table a write uses, then
  // compares two readings of each item.
  ASSERT_TRUE(OpenScrivenerProject(novel.PackagePath(), project, error)) << error.message;
  std::map<int, std::string> keywordTitles;
  ReadKeywordTitles(project.Section("Keywords"), keywordTitles);
  const Json::Value optionTable = ReadFieldOptionTables(
      project.Section("LabelSettings"), project.Section("StatusSettings"), project.Section("CustomMetaDataSettings"));
  BinderItemFiles files(project.packageFolder, project.isScrivener2);
  // Title and synopsis are removed before the remaining properties are compared; the title is
  // checked against the label on its own.
  const auto metaDataValues = [](const auto& entries) {
    std::map<std::string, std::string> values(entries.begin(), entries.end());
    values.erase("title");
    values.erase("synopsis");
    return values;
  };

  // An explicit stack visits every element below "Binder", not only items, so items nested in
  // "Children" elements are reached; the visiting order does not matter, since each item is
  // checked alone.
  std::vector<const PLXmlElement*> pending{project.Section("Binder")};
  while (!pending.empty()) {
    const PLXmlElement* element = pending.back();
    pending.pop_back();
    for (const auto& child : element->Children()) pending.push_back(child.get());
    if (element->Name() != "BinderItem") continue;
    // A fresh object per item, so documents[uuid] holds only this item's entry.
    Json::Value documents(Json::objectValue);
    const std::string uuid = ReadBinderItemDocument(*element, files, documents, keywordTitles, optionTable);
    const Json::Value& document = documents[uuid];
    // The shown form is what a write compares against; it must equal the representation in label,
    // type, keyword order and metadata values.
    const ShownBinderItem shown = ReadShownBinderItem(*element, files, keywordTitles, optionTable);
    EXPECT_EQ(shown.title, document["label"].asString()) << uuid;
    EXPECT_EQ(shown.type, document["type"].asString()) << uuid;
    std::vector<std::string> keywords;
    for (const Json::Value& keyword : document["keywords"]) keywords.push_back(keyword.asString());
    EXPECT_EQ(shown.keywords, keywords) << uuid;
    std::map<std::string, std::string> properties;
    for (const std::string& key : document["properties"].getMemberNames()) {
      properties[key] = document["properties"][key].asString();
    }
    EXPECT_EQ(metaDataValues(shown.properties), metaDataValues(properties)) << uuid;
    // Guards against a pass that checks nothing: the richest item must really show its keywords
    // and properties.
    if (uuid == novel_fixture::kOpening) {
      // The item with keywords, list values and custom values of every kind.
      EXPECT_EQ(shown.keywords.size(), 3u);
      EXPECT_EQ(shown.properties.size(), 9u);
    }
  }
}

}  // namespace
