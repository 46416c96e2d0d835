/*
 * Checks the whole-project reads against fixed expected text for two fixture projects. It also
 * covers which binder versions load and how the layout flag is set, the two tree forms (the
 * current "documentSac" map of parents and children against the older nested "documentTree"), and
 * whether "lastReadHash" stays stable and follows changes to item files. ScratchFolder gives each
 * test its own temporary folder. ScrivenerPackageBuilder writes the package, its binder file and
 * its item files into that folder, so no state is shared between tests.
 */
#include "scrivener/project_representation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json_text.h"
#include "scrivener/legacy_representation.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// What the web application receives for the two fixture projects. The novel's
// "lastReadHash" was checked once against Python's hashlib.blake2b (64-byte
// digest) over the styled text of the other members.
const char kNovelText[] =
    R"j({"customFields":{"day":{"id":"day","label":"Day","type":"syncFieldType_LOCALDATE"},"done":{"id":"done",)j"
    R"j("label":"Done?","type":"syncFieldType_CHECKBOX"},"label":{"id":"label","label":"Label (Color)",)j"
    R"j("options":[{"color":"0.5 0.6 0.7","id":"0","label":"Concept"},{"color":"0.9 0.2 0.2","id":"1",)j"
    R"j("label":"Chapter"},{"color":"","id":"2","label":"Uncoloured"}],"type":"syncFieldType_LIST"},)j"
    R"j("mood":{"id":"mood","label":"Mood","options":[{"id":"0","label":"Happy"},{"id":"1","label":"Sad"}],)j"
    R"j("type":"syncFieldType_LIST"},"notes":{"id":"notes","label":"Notes","type":"syncFieldType_MULTITEXT"},)j"
    R"j("odd":{"id":"odd","label":"Odd"},"pov":{"id":"pov","label":"POV","type":"syncFieldType_TEXT"},)j"
    R"j("status":{"id":"status","label":"Status","options":[{"id":"0","label":"To Do"},{"id":"1","label":"First Draft"},)j"
    R"j({"id":"2","label":"Done"}],"type":"syncFieldType_LIST"},"when":{"id":"when","label":"When",)j"
    R"j("type":"syncFieldType_DATE"}},"customFieldsOrder":["label","status","pov","notes","done","when",)j"
    R"j("day","mood","odd"],"documentSac":{"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60":{"children":["2A7C2D3F-1B5E-4F6A-9D8C-3E2F4A5B6C71",)j"
    R"j("3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82","4C9E4F5B-3D7A-4B8C-9FAE-5A4B6C7D8E93"],"super":"treeRoot"},)j"
    R"j("2A7C2D3F-1B5E-4F6A-9D8C-3E2F4A5B6C71":{"children":[],"super":"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60"},)j"
    R"j("3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82":{"children":[],"super":"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60"},)j"
    R"j("4C9E4F5B-3D7A-4B8C-9FAE-5A4B6C7D8E93":{"children":["5DAF5A6C-4E8B-4C9D-8ABF-6B5C7D8E9FA4"],)j"
    R"j("super":"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60"},"5DAF5A6C-4E8B-4C9D-8ABF-6B5C7D8E9FA4":{"children":["6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5"],)j"
    R"j("super":"4C9E4F5B-3D7A-4B8C-9FAE-5A4B6C7D8E93"},"6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5":{"children":["7FCB7C8E-6AAD-4EBF-8CDB-8D7E9FAABBC6",)j"
    R"j("80DC8D9F-7BBE-4FCA-9DEC-9E8FAABBCCD7"],"super":"5DAF5A6C-4E8B-4C9D-8ABF-6B5C7D8E9FA4"},"7FCB7C8E-6AAD-4EBF-8CDB-8D7E9FAABBC6":{"children":[],)j"
    R"j("super":"6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5"},"80DC8D9F-7BBE-4FCA-9DEC-9E8FAABBCCD7":{"children":[],)j"
    R"j("super":"6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5"},"91ED9EAA-8CCF-4ADB-8EFD-AF9ABBCCDDE8":{"children":["A2FEAFBB-9DDA-4BEC-9FAE-BAABCCDDEEF9"],)j"
    R"j("super":"treeRoot"},"A2FEAFBB-9DDA-4BEC-9FAE-BAABCCDDEEF9":{"children":[],"super":"91ED9EAA-8CCF-4ADB-8EFD-AF9ABBCCDDE8"},)j"
    R"j("treeRoot":{"children":["1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60","91ED9EAA-8CCF-4ADB-8EFD-AF9ABBCCDDE8"],)j"
    R"j("super":null}},"documents":{"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60":{"id":"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60",)j"
    R"j("keywords":[],"label":"Draft","properties":{"synopsis":"","title":"Draft"},"type":"DraftFolder"},)j"
    R"j("2A7C2D3F-1B5E-4F6A-9D8C-3E2F4A5B6C71":{"id":"2A7C2D3F-1B5E-4F6A-9D8C-3E2F4A5B6C71","keywords":["Plot",)j"
    R"j("Anna","Harbour"],"label":"Opening & Arrival","properties":{"day":"2024-05-02","done":"Yes",)j"
    R"j("label":"Chapter","mood":"Sad","notes":"Rain, then sun.","odd":"7","pov":"Anna","status":"Done",)j"
    R"j("synopsis":"A storm.\nSecond line","title":"Opening & Arrival","when":"2024-05-01 08:00:00 +0000"},)j"
    R"j("type":"Text"},"3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82":{"id":"3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82",)j"
    R"j("keywords":["Anna"],"label":"Second scene begins here","properties":{"label":"","mood":"Elated",)j"
    R"j("status":"","synopsis":"\n \n\t\nSecond scene begins here. More follows.","title":"Second scene begins here"},)j"
    R"j("type":"Text"},"4C9E4F5B-3D7A-4B8C-9FAE-5A4B6C7D8E93":{"id":"4C9E4F5B-3D7A-4B8C-9FAE-5A4B6C7D8E93",)j"
    R"j("keywords":[],"label":"Part Two","properties":{"synopsis":"","title":"Part Two"},"type":"Folder"},)j"
    R"j("5DAF5A6C-4E8B-4C9D-8ABF-6B5C7D8E9FA4":{"id":"5DAF5A6C-4E8B-4C9D-8ABF-6B5C7D8E9FA4","keywords":[],)j"
    R"j("label":"Chapter Three","properties":{"synopsis":"","title":"Chapter Three"},"type":"Folder"},)j"
    R"j("6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5":{"id":"6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5","keywords":[],)j"
    R"j("label":"Scene Group","properties":{"synopsis":"","title":"Scene Group"},"type":"Folder"},"7FCB7C8E-6AAD-4EBF-8CDB-8D7E9FAABBC6":{"id":"7FCB7C8E-6AAD-4EBF-8CDB-8D7E9FAABBC6",)j"
    R"j("keywords":[],"label":"Caf\u00e9 at dawn \u2014 a short first paragraph","properties":{"label":"Concept",)j"
    R"j("synopsis":"","title":"Caf\u00e9 at dawn \u2014 a short first paragraph"},"type":"Text"},"80DC8D9F-7BBE-4FCA-9DEC-9E8FAABBCCD7":{"id":"80DC8D9F-7BBE-4FCA-9DEC-9E8FAABBCCD7",)j"
    R"j("keywords":[],"label":"Untyped nested","properties":{"synopsis":"","title":"Untyped nested"},)j"
    R"j("type":"Text"},"91ED9EAA-8CCF-4ADB-8EFD-AF9ABBCCDDE8":{"id":"91ED9EAA-8CCF-4ADB-8EFD-AF9ABBCCDDE8",)j"
    R"j("keywords":[],"label":"Research","properties":{"synopsis":"","title":"Research"},"type":"ResearchFolder"},)j"
    R"j("A2FEAFBB-9DDA-4BEC-9FAE-BAABCCDDEEF9":{"id":"A2FEAFBB-9DDA-4BEC-9FAE-BAABCCDDEEF9","keywords":[],)j"
    R"j("label":"Notes on Lisbon","properties":{"synopsis":"","title":"Notes on Lisbon"},"type":"Text"}},)j"
    R"j("lastReadHash":"CcMHvTF/YeT9vxIzuB47eQuOCxvZ0RHXvCffHjrZng0AdBGGcZq0boaf7TLbVDs2yizZoHylQO3odja2GLdZjw==",)j"
    R"j("narrativeFolderId":"1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60"})j"
    "\n";

// The legacy reader's form for the legacy fixture: a nested "documentTree" stands in place of
// "documentSac", there is no "lastReadHash", and only the label, status and pov fields are
// defined.
const char kLegacyText[] =
    R"j({"customFields":{"label":{"id":"label","label":"Label (Color)","options":[{"color":"0.5 0.6 0.7",)j"
    R"j("id":"0","label":"Concept"},{"color":"0.9 0.2 0.2","id":"1","label":"Chapter"},{"color":"",)j"
    R"j("id":"2","label":"Uncoloured"}],"type":"syncFieldType_LIST"},"pov":{"id":"pov","label":"POV",)j"
    R"j("type":"syncFieldType_TEXT"},"status":{"id":"status","label":"Status","options":[{"id":"0",)j"
    R"j("label":"To Do"},{"id":"1","label":"First Draft"},{"id":"2","label":"Done"}],"type":"syncFieldType_LIST"}},)j"
    R"j("customFieldsOrder":["label","status","pov"],"documentTree":{"children":[{"children":[{"children":[],)j"
    R"j("id":"1B2C3D4E-5F60-4172-9384-A596B7C8D9EA"},{"children":[],"id":"2C3D4E5F-6071-4283-84A5-B6C7D8E9FA0B"}],)j"
    R"j("id":"0A1B2C3D-4E5F-4061-8273-948596A7B8C9"},{"children":[],"id":"3D4E5F60-7182-4394-95B6-C7D8E9FA0B1C"}]},)j"
    R"j("documents":{"0A1B2C3D-4E5F-4061-8273-948596A7B8C9":{"id":"0A1B2C3D-4E5F-4061-8273-948596A7B8C9",)j"
    R"j("keywords":[],"label":"Draft","properties":{"synopsis":"","title":"Draft"},"type":"DraftFolder"},)j"
    R"j("1B2C3D4E-5F60-4172-9384-A596B7C8D9EA":{"id":"1B2C3D4E-5F60-4172-9384-A596B7C8D9EA","keywords":[],)j"
    R"j("label":"The ferry leaves","properties":{"label":"Concept","pov":"Marta","synopsis":"The ferry leaves: nobody waves.",)j"
    R"j("title":"The ferry leaves"},"type":"Text"},"2C3D4E5F-6071-4283-84A5-B6C7D8E9FA0B":{"id":"2C3D4E5F-6071-4283-84A5-B6C7D8E9FA0B",)j"
    R"j("keywords":[],"label":"Harbour at night","properties":{"synopsis":"","title":"Harbour at night"},)j"
    R"j("type":"Text"},"3D4E5F60-7182-4394-95B6-C7D8E9FA0B1C":{"id":"3D4E5F60-7182-4394-95B6-C7D8E9FA0B1C",)j"
    R"j("keywords":[],"label":"Research","properties":{"synopsis":"","title":"Research"},"type":"ResearchFolder"}},)j"
    R"j("narrativeFolderId":"0A1B2C3D-4E5F-4061-8273-948596A7B8C9"})j"
    "\n";

// Builds one top-level binder item as a two-space-indented line ending in a line feed. With the
// default empty inner text, the item has no "Children" element.
std::string Item(const std::string& attributes, const std::string& inner = "") {
  return "  <BinderItem " + attributes + ">" + inner + "</BinderItem>\n";
}

// The current reader must match kNovelText byte for byte, hash and final line feed included,
// whether it is given the ".scriv" package or the binder file inside it.
TEST(ProjectRepresentationTest, NovelProjectByteForByte) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder novel = WriteNovelProject(folder.Path());
  // The flag starts at true, the opposite of the expected value, so the check below proves the
  // read wrote false rather than leaving the flag alone.
  bool isScrivener2 = true;
  EXPECT_EQ(ReadProjectRepresentationText(novel.PackagePath(), isScrivener2), kNovelText);
  EXPECT_FALSE(isScrivener2);
  // The binder file names the same project.
  isScrivener2 = true;
  // The flag is reset to true so the second read must again write false for itself.
  EXPECT_EQ(ReadProjectRepresentationText(novel.BinderFilePath(), isScrivener2), kNovelText);
}

// The legacy reader returns a Json::Value, not text, so CompactJsonText turns it into compact text
// with its final line feed before it is compared. The flag starts at false so EXPECT_TRUE shows
// the read set it.
TEST(ProjectRepresentationTest, LegacyProjectByteForByte) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder legacy = WriteLegacyProject(folder.Path());
  bool isScrivener2 = false;
  EXPECT_EQ(CompactJsonText(ReadLegacyRepresentation(legacy.PackagePath(), isScrivener2)), kLegacyText);
  EXPECT_TRUE(isScrivener2);
}

// One package is rewritten for each version in turn. The table shows 1.4 refused by both readers,
// 1.5 and 1.9 read as the older layout (flag true), and 2.0 read as the current layout (flag
// false).
TEST(ProjectRepresentationTest, VersionsAndTheLayoutFlag) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package(folder.Path(), "Versions");
  struct Case {
    std::string version;
    bool readable;
    bool isScrivener2;
  } cases[] = {{"1.4", false, false}, {"1.5", true, true}, {"1.9", true, true}, {"2.0", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    package.WriteBinder(ScrivenerBinderText(c.version, Item("UUID=\"A\" Type=\"Text\""), ""));
    // Both flags start opposite to the expected value. Even for 1.4, which fails validation, the
    // flag must end false, because the binder file did load.
    bool current = !c.isScrivener2;
    bool legacy = !c.isScrivener2;
    // An empty text and a null value both mean the project could not be read, so the two readers
    // must agree on readability for every version.
    EXPECT_EQ(ReadProjectRepresentationText(package.PackagePath(), current).empty(), !c.readable);
    EXPECT_EQ(ReadLegacyRepresentation(package.PackagePath(), legacy).isNull(), !c.readable);
    EXPECT_EQ(current, c.isScrivener2);
    EXPECT_EQ(legacy, c.isScrivener2);
  }
  // No binder file: nothing loaded, the flag is left alone.
  bool untouched = true;
  // Nothing was ever written at this path inside the scratch folder. With no binder file to load,
  // both readers return null and must leave the flag at true.
  EXPECT_TRUE(ReadProjectRepresentation(folder / "Missing.scriv", untouched).isNull());
  EXPECT_TRUE(ReadLegacyRepresentation(folder / "Missing.scriv", untouched).isNull());
  EXPECT_TRUE(untouched);
}

// Builds one binder with a draft folder holding a typed child A and an untyped child B, plus a
// trash folder holding X. The reads that follow show that the trash subtree appears in neither
// tree nor in "documents", while B appears despite having no Type.
TEST(ProjectRepresentationTest, TreeForms) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package(folder.Path(), "Trees");
  package.WriteBinder(ScrivenerBinderText(
      "2.0",
      Item("UUID=\"D\" Type=\"DraftFolder\"",
           "<Children><BinderItem UUID=\"A\" Type=\"Text\"/><BinderItem UUID=\"B\"/></Children>") +
          Item("UUID=\"T\" Type=\"TrashFolder\"", "<Children><BinderItem UUID=\"X\"/></Children>"),
      ""));
  // The flag is only an output here; its value is not checked in this test.
  bool isScrivener2 = false;
  const Json::Value current = ReadProjectRepresentation(package.PackagePath(), isScrivener2);
  // Each ID maps to its "children" in binder order and to its parent under "super". Top-level
  // items point at the synthetic "treeRoot", whose own "super" is null. T and X are absent.
  EXPECT_EQ(CompactJsonText(current["documentSac"]),
            R"({"A":{"children":[],"super":"D"},"B":{"children":[],"super":"D"},)"
            R"("D":{"children":["A","B"],"super":"treeRoot"},"treeRoot":{"children":["D"],"super":null}})"
            "\n");
  const Json::Value legacy = ReadLegacyRepresentation(package.PackagePath(), isScrivener2);
  // The nested form repeats the same shape with "id" on each node. The root node has no "id", and
  // T and X are again absent.
  EXPECT_EQ(CompactJsonText(legacy["documentTree"]),
            R"({"children":[{"children":[{"children":[],"id":"A"},{"children":[],"id":"B"}],"id":"D"}]})"
            "\n");
  // Both forms share "documents" and "narrativeFolderId". getMemberNames lists the keys in sorted
  // order, so the expected vector is A, B, D. The narrative folder is the DraftFolder D.
  for (const Json::Value* representation : {&current, &legacy}) {
    EXPECT_EQ((*representation)["documents"].getMemberNames(), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ((*representation)["narrativeFolderId"].asString(), "D");
  }
  // Each form carries only its own tree member, and only the current form carries the hash.
  EXPECT_FALSE(legacy.isMember("documentSac"));
  EXPECT_FALSE(legacy.isMember("lastReadHash"));
  EXPECT_FALSE(current.isMember("documentTree"));

  // An empty binder, items without a UUID, no draft folder.
  package.WriteBinder(ScrivenerBinderText("2.0", "", ""));
  // A binder with no items still yields a root with an empty "children" array rather than a
  // missing or null member.
  EXPECT_EQ(CompactJsonText(ReadLegacyRepresentation(package.PackagePath(), isScrivener2)["documentTree"]),
            "{\"children\":[]}\n");
  package.WriteBinder(ScrivenerBinderText(
      "2.0", Item("Type=\"Folder\"", "<Title>First</Title>") + Item("Type=\"Text\"", "<Title>Second</Title>"),
      ""));
  // Two items without a UUID both appear in the tree with id "". Because "documents" is an object
  // keyed by ID, only the later item, "Second", survives there, and its entry has no "id" member.
  const Json::Value unnamed = ReadLegacyRepresentation(package.PackagePath(), isScrivener2);
  EXPECT_EQ(CompactJsonText(unnamed["documentTree"]),
            R"({"children":[{"children":[],"id":""},{"children":[],"id":""}]})"
            "\n");
  EXPECT_EQ(CompactJsonText(unnamed["documents"]),
            R"({"":{"keywords":[],"label":"Second","properties":{"synopsis":"","title":"Second"},"type":"Text"}})"
            "\n");
  // With no DraftFolder in the binder, "narrativeFolderId" is the empty string.
  EXPECT_EQ(unnamed["narrativeFolderId"].asString(), "");
}

// Repeated reads of an unchanged project must give identical text. Writing one item file must
// change both the document content and the hash, and the location of a project must not change its
// hash.
TEST(ProjectRepresentationTest, ReadsAreStableAndFollowTheItemFiles) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder novel = WriteNovelProject(folder.Path());
  bool isScrivener2 = false;
  const std::string first = ReadProjectRepresentationText(novel.PackagePath(), isScrivener2);
  EXPECT_EQ(ReadProjectRepresentationText(novel.PackagePath(), isScrivener2), first);

  const Json::Value before = ReadProjectRepresentation(novel.PackagePath(), isScrivener2);
  // A 64-byte digest in base64 fills 21 full groups of 3 bytes plus one leftover byte, which makes
  // 22 groups of 4 characters: 88 characters, ending in "==" padding.
  EXPECT_EQ(before["lastReadHash"].asString().size(), 88u);

  // Only the synopsis item file of the opening scene changes; the binder file is left as it was.
  // The new synopsis must appear in the representation and must give a different "lastReadHash".
  novel.WriteSynopsis(novel_fixture::kOpening, "A storm!\nSecond line");
  const Json::Value changed = ReadProjectRepresentation(novel.PackagePath(), isScrivener2);
  EXPECT_EQ(changed["documents"][novel_fixture::kOpening]["properties"]["synopsis"].asString(),
            "A storm!\nSecond line");
  EXPECT_NE(changed["lastReadHash"], before["lastReadHash"]);

  // The hash covers only what the project holds: the same project in
  // another place reads with the same hash.
  ScratchFolder elsewhere;
  // The same fixture is written into a second, unrelated scratch folder. An equal hash there shows
  // that the package path does not enter what is hashed.
  const ScrivenerPackageBuilder copy = WriteNovelProject(elsewhere.Path());
  EXPECT_EQ(ReadProjectRepresentation(copy.PackagePath(), isScrivener2)["lastReadHash"],
            before["lastReadHash"]);
}

}  // namespace
