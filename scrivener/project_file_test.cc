/*
 * Tests locating, validating and opening binder files. It uses scratch folders and packages built
 * by fixtures, and checks the binder lookups and the search for the highest ID on parsed XML
 * fragments.
 */
#include "scrivener/project_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// Files are added one at a time: none gives empty, one gives that file, two unnamed files give
// empty, and adding the file named like the package makes it win.
TEST(FindScrivenerProjectFileTest, PackagesAndBinderFiles) {
  ScratchFolder folder;
  const std::string novel = folder / "Novel.scriv";
  g_fileSystem->CreateDirectories(novel);
  EXPECT_EQ(FindScrivenerProjectFile(novel), "");  // no binder file

  WriteRawFile(novel + "/Outline.scrivx", "x");
  EXPECT_EQ(FindScrivenerProjectFile(novel), novel + "/Outline.scrivx");  // the only one
  WriteRawFile(novel + "/Other.scrivx", "x");
  EXPECT_EQ(FindScrivenerProjectFile(novel), "");  // two, neither named like the package
  WriteRawFile(novel + "/Novel.scrivx", "x");
  EXPECT_EQ(FindScrivenerProjectFile(novel), novel + "/Novel.scrivx");  // the named one wins

  EXPECT_EQ(FindScrivenerProjectFile(novel + "/Other.scrivx"), novel + "/Other.scrivx");
  EXPECT_EQ(FindScrivenerProjectFile(novel + "/Missing.scrivx"), "");
  // Trailing separators, uppercase extensions, a missing extension and the empty path all give
  // empty.
  for (const std::string& path : std::vector<std::string>{novel + "/", novel + "\\", folder / "Novel.SCRIV", folder / "Novel",
                                 novel + "/Novel.SCRIVX", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FindScrivenerProjectFile(path), "");
  }

  // Backslash separators and a non-ASCII package name.
  ScrivenerPackageBuilder package(folder.Path(), "\xC3\x89t\xC3\xA9");
  package.WriteBinder("x");
  // The input uses backslashes, but the result is joined with "/", so the expected path mixes both
  // separators.
  std::string windowsPath = package.PackagePath();
  ReplaceAll(windowsPath, "/", "\\");
  EXPECT_EQ(FindScrivenerProjectFile(windowsPath), windowsPath + "/\xC3\x89t\xC3\xA9.scrivx");
}

// Every refused version, including "abc", "", "nan" and "-2", fails with code 20 rather than 17.
TEST(ValidateScrivenerProjectTest, Versions) {
  struct Case {
    std::string version;
    bool valid;
    bool isScrivener2;
  } cases[] = {{"1.5", true, true},   {"1.9", true, true},  {"2.0", true, false}, {"3", true, false},
               {"1.4", false, false}, {"abc", false, false}, {"", false, false}, {"nan", false, false},
               {"-2", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const auto document = ParseXmlFragment("<ScrivenerProject Version=\"" + c.version + "\"><Binder/></ScrivenerProject>");
    XmlError error;
    // Starts with the opposite of the expected value, so a write is visible. For the refused cases
    // this starts at true, which must survive.
    bool isScrivener2 = !c.isScrivener2;  // shows whether it is written
    EXPECT_EQ(ValidateScrivenerProject(document.get(), error, isScrivener2), c.valid);
    if (c.valid) {
      EXPECT_EQ(error.code, 0);
      EXPECT_EQ(isScrivener2, c.isScrivener2);
    } else {
      EXPECT_EQ(error.code, 20);
      EXPECT_EQ(error.message, "Scrivener project is an unsupported earlier version");
      EXPECT_TRUE(isScrivener2);  // left alone
    }
  }
}

TEST(ValidateScrivenerProjectTest, StructureErrors) {
  struct Case {
    std::string xml;
    std::string message;
  } cases[] = {
      {"", "Scrivener project could not be opened"},
      {"<Project Version=\"2.0\"><Binder/></Project>",
       "Scrivener project contains invalid XML data (no ScrivenerProject root)"},
      {"<ScrivenerProject Version=\"2.0\"><Binders/></ScrivenerProject>",
       "Scrivener project contains invalid XML data (no Binder element)"},
      {"<ScrivenerProject version=\"2.0\"><Binder/></ScrivenerProject>",
       "Scrivener project contains invalid XML data (no Version attribute)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // An empty xml stands for a document that failed to load and is passed as null.
    const auto document = c.xml.empty() ? nullptr : ParseXmlFragment(c.xml);
    XmlError error;
    bool isScrivener2 = true;
    EXPECT_FALSE(ValidateScrivenerProject(document.get(), error, isScrivener2));
    EXPECT_EQ(error.code, 17);
    EXPECT_EQ(error.message, c.message);
    EXPECT_TRUE(isScrivener2);
  }
}

// Each step reports its own code: 14 when no binder file is found, and 20 when the version is too
// early.
TEST(OpenScrivenerProjectTest, ReportsWhichStepFailed) {
  ScratchFolder folder;
  ScrivenerProject project;
  XmlError missing;
  EXPECT_FALSE(OpenScrivenerProject(folder / "None.scriv", project, missing));
  EXPECT_EQ(missing.code, 14);
  EXPECT_EQ(missing.message, "Scrivener project does not contain a scrivx file");

  ScrivenerPackageBuilder package(folder.Path(), "Old");
  package.WriteBinder(ScrivenerBinderText("1.4", "", ""));
  XmlError old;
  EXPECT_FALSE(OpenScrivenerProject(package.PackagePath(), project, old));
  EXPECT_EQ(old.code, 20);
  // The document is still held after validation refused it.
  EXPECT_TRUE(project.document);  // loaded, then refused

  package.WriteBinder(ScrivenerBinderText("1.5", "", ""));
  XmlError none;
  // Opens the binder file path directly, and packageFolder still resolves to the package.
  ASSERT_TRUE(OpenScrivenerProject(package.BinderFilePath(), project, none));
  EXPECT_EQ(project.packageFolder, package.PackagePath());
  EXPECT_TRUE(project.isScrivener2);
  EXPECT_NE(project.Section("Binder"), nullptr);
}

// "u" has no Type and "t" is the trash, so both are excluded, while "x" with an empty Type is
// kept. The nested "n" is not top-level, and FindDraftFolder ignores the second DraftFolder "d2".
TEST(BinderLookupsTest, TopLevelItemsAndSpecialFolders) {
  const auto document = ParseXmlFragment(
      "<Binder>"
      "<BinderItem UUID=\"u\"/>"
      "<BinderItem UUID=\"t\" Type=\"TrashFolder\"/>"
      "<BinderItem UUID=\"d\" Type=\"DraftFolder\"><Children><BinderItem UUID=\"n\"/></Children></BinderItem>"
      "<BinderItem UUID=\"r\" Type=\"ResearchFolder\"/>"
      "<BinderItem UUID=\"d2\" Type=\"DraftFolder\"/>"
      "<BinderItem UUID=\"x\" Type=\"\"/>"
      "</Binder>");
  std::vector<std::string> uuids;
  for (const auto* item : TopLevelBinderItems(document->Root())) {
    uuids.push_back(item->AttributeNamed("UUID")->Value());
  }
  EXPECT_EQ(uuids, (std::vector<std::string>{"d", "r", "d2", "x"}));
  EXPECT_EQ(FindDraftFolder(document->Root())->AttributeNamed("UUID")->Value(), "d");
  EXPECT_EQ(FindTrashFolder(document->Root())->AttributeNamed("UUID")->Value(), "t");

  const auto empty = ParseXmlFragment("<Binder><BinderItem Type=\"Folder\"/></Binder>");
  EXPECT_EQ(FindDraftFolder(empty->Root()), nullptr);
  EXPECT_EQ(FindTrashFolder(empty->Root()), nullptr);
  EXPECT_TRUE(TopLevelBinderItems(nullptr).empty());
}

TEST(HighestBinderItemIdTest, WholeTreeAndUnreadableIds) {
  const auto binder = ParseXmlFragment(
      "<Binder>"
      "<BinderItem ID=\"0\"><Children><BinderItem ID=\"41\"><Children>"
      "<BinderItem ID=\"9000000000\"/></Children></BinderItem></Children></BinderItem>"
      "<BinderItem ID=\"12\"/>"
      "<BinderItem ID=\"abc\"/><BinderItem ID=\"99999999999999999999\"/><BinderItem ID=\"77x\"/>"
      "<BinderItem ID=\" 88\"/><BinderItem ID=\"-5\"/><BinderItem/>"
      "</Binder>");
  // 9000000000 does not fit in 32 bits, and every unreadable ID counts as 0.
  EXPECT_EQ(HighestBinderItemId(binder->Root()), 9000000000);
  // An item's own ID and those below its "Children" only.
  EXPECT_EQ(HighestBinderItemId(binder->Root()->Children()[1].get()), 12);

  // "1e9" gives 0 and "-7" is below the Binder's own 0, so the result is 0.
  const auto odd = ParseXmlFragment("<Binder><BinderItem ID=\"1e9\"/><BinderItem ID=\"-7\"/></Binder>");
  EXPECT_EQ(HighestBinderItemId(odd->Root()), 0);
  EXPECT_EQ(HighestBinderItemId(nullptr), 0);
}

}  // namespace
