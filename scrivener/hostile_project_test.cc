// Projects come from other people and from cloud folders: a damaged or
// crafted one must read as an error or with files absent, never crash and
// never reach outside its package.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/json_text.h"
#include "platform/win_scoped_handle.h"
#include "scrivener/legacy_representation.h"
#include "scrivener/lock_file.h"
#include "scrivener/project_representation.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/failing_file_system_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// Passed as the settings text, so the items here reference no label, status or custom field
// options.
const char kSettings[] = "";  // no label, status or custom field settings

// Attributes and inner XML go in verbatim, which lets a test plant crafted values.
// Item("UUID=\"A\"") gives "  <BinderItem UUID=\"A\"></BinderItem>\n".
std::string Item(const std::string& attributes, const std::string& inner = "") {
  return "  <BinderItem " + attributes + ">" + inner + "</BinderItem>\n";
}

// folder_ is declared before package_ and so is built first; package_'s constructor needs
// folder_.Path().
class HostileProjectTest : public ::testing::Test {
 protected:
  HostileProjectTest() : package_(folder_.Path(), "Hostile") {}

  // Both readers agree on whether the project reads; gives the current one.
  Json::Value ReadBoth() const {
    // Both flags start false, so the helper does not check them.
    bool current = false;
    bool legacy = false;
    const Json::Value representation = ReadProjectRepresentation(package_.PackagePath(), current);
    const Json::Value older = ReadLegacyRepresentation(package_.PackagePath(), legacy);
    EXPECT_EQ(representation.isNull(), older.isNull());
    // The application path is read for its side effects only: it must not fail on the same hostile
    // package.
    XmlError error;
    ReadScrivenerAppPath(package_.PackagePath(), error);
    return representation;
  }

  ScratchFolder folder_;
  ScrivenerPackageBuilder package_;
};

TEST_F(HostileProjectTest, UnreadableBinderFilesGiveNull) {
  // 60 nested Folder items, each with a Children element, give 120 open elements below Binder.
  std::string deep = "<ScrivenerProject Version=\"2.0\"><Binder>";
  for (int i = 0; i < 60; ++i) deep += "<BinderItem Type=\"Folder\"><Children>";
  for (int i = 0; i < 60; ++i) deep += "</Children></BinderItem>";
  deep += "</Binder></ScrivenerProject>";
  // The baseline that the damaged cases are cut from: dropping up to the first newline takes the
  // declaration off, and halving it truncates it.
  const std::string valid = ScrivenerBinderText("2.0", Item("UUID=\"A\" Type=\"Text\""), kSettings);
  // The binary case uses an explicit length because its bytes start with a NUL, which would
  // otherwise end the string at once.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no declaration", valid.substr(valid.find('\n') + 1)},
      {"byte-order mark", "\xEF\xBB\xBF" + valid},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"nested past the parser's limit", "<?xml version=\"1.0\"?>" + deep},
      {"wrong root", "<?xml version=\"1.0\"?><Project Version=\"2.0\"><Binder/></Project>"},
      {"no Binder", "<?xml version=\"1.0\"?><ScrivenerProject Version=\"2.0\"/>"},
      {"no Version", "<?xml version=\"1.0\"?><ScrivenerProject><Binder/></ScrivenerProject>"},
      {"empty file", ""},
      {"binary", std::string("\0\x01\x02\xFF", 4)},
  };
  // Each case overwrites the binder file of the same package; SCOPED_TRACE names the case in any
  // failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    package_.WriteBinder(c.bytes);
    EXPECT_TRUE(ReadBoth().isNull());
    bool isScrivener2 = false;
    // The text reader must also give an empty string rather than part of a damaged file.
    EXPECT_EQ(ReadProjectRepresentationText(package_.PackagePath(), isScrivener2), "");
  }
}

// The binder path exists but is a folder, which must read as a failure.
TEST_F(HostileProjectTest, BinderFileThatIsAFolder) {
  g_fileSystem->CreateDirectories(package_.BinderFilePath());
  EXPECT_TRUE(ReadBoth().isNull());
}

// Planted text sits wherever a crafted identifier could lead: above the package, in Up, in Files,
// and as the content of an item named "..".
TEST_F(HostileProjectTest, IdentifiersThatPointOutsideThePackageReadNoFiles) {
  const std::string planted = "Planted synopsis";
  // Where each crafted identifier would lead if it became part of a path.
  package_.WriteFile("Up/synopsis.txt", planted);
  WriteRawFile(folder_ / "synopsis.txt", planted);
  package_.WriteFile("Files/x_synopsis.txt", planted);
  package_.WriteContentRtf("..", "{\\rtf1\\pard Planted main text\\par}");
  // Slash and backslash climbs, a bare "..", a device name and a drive letter.
  const std::string binder =
      Item("UUID=\"../../Up\" Type=\"Text\"") + Item("UUID=\"..\\..\\..\" Type=\"Text\"") +
      Item("UUID=\"..\" Type=\"Text\"") + Item("UUID=\"NUL\" Type=\"Text\"") +
      Item("UUID=\"C:\" Type=\"Text\"");
  package_.WriteBinder(ScrivenerBinderText("2.0", binder, kSettings));
  const Json::Value representation = ReadBoth();
  ASSERT_FALSE(representation.isNull());
  // All five items still appear, so a crafted identifier drops no item; none may pick up planted
  // text.
  EXPECT_EQ(representation["documents"].size(), 5u);
  for (const std::string& uuid : representation["documents"].getMemberNames()) {
    SCOPED_TRACE(uuid);
    EXPECT_EQ(representation["documents"][uuid]["properties"]["synopsis"].asString(), "");
    EXPECT_EQ(representation["documents"][uuid]["label"].asString(), "");
  }

  // Older layout: the numeric ID builds the synopsis path.
  const std::string legacy = Item("UUID=\"A\" ID=\"../x\" Type=\"Text\"") +
                             Item("UUID=\"B\" ID=\"..\\x\" Type=\"Text\"");
  // The same package is rewritten in the older layout, and the planted files stay in place.
  package_.WriteBinder(ScrivenerBinderText("1.5", legacy, kSettings));
  const Json::Value older = ReadBoth();
  ASSERT_FALSE(older.isNull());
  EXPECT_EQ(older["documents"]["A"]["properties"]["synopsis"].asString(), "");
  EXPECT_EQ(older["documents"]["B"]["properties"]["synopsis"].asString(), "");
}

TEST_F(HostileProjectTest, OddValuesReadWithoutFailing) {
  // An ID, keyword ID and label ID too large for an int, an empty status, invalid title bytes, a
  // UUID equal to the root key, and two items without a UUID.
  const std::string binder =
      Item("UUID=\"A\" ID=\"99999999999999999999999\" Type=\"Text\"",
           "<Title>Bad \xFF\xFE bytes</Title><Keywords><KeywordID>99999999999</KeywordID></Keywords>"
           "<MetaData><LabelID>99999999999999</LabelID><StatusID></StatusID></MetaData>") +
      Item("UUID=\"treeRoot\" Type=\"Text\"") + Item("Type=\"Text\"") + Item("Type=\"Text\"");
  package_.WriteBinder(ScrivenerBinderText("2.0", binder, ScrivenerLabelAndStatusSettings()));
  package_.WriteSynopsis("A", "\xC3\x28 broken UTF-8");
  const Json::Value representation = ReadBoth();
  ASSERT_FALSE(representation.isNull());
  const Json::Value& item = representation["documents"]["A"];
  // Each invalid byte, 0xFF and 0xFE, becomes one U+FFFD, written as EF BF BD in UTF-8.
  EXPECT_EQ(item["label"].asString(), "Bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
  // The keyword ID matches no keyword title, so the list is empty.
  EXPECT_EQ(item["keywords"].size(), 0u);
  EXPECT_EQ(item["properties"]["label"].asString(), "");
  EXPECT_EQ(item["properties"]["status"].asString(), "");
  // The text reader runs on a synopsis whose first two bytes are not valid UTF-8; only the valid
  // rest is checked.
  bool isScrivener2 = true;
  const std::string text = ReadProjectRepresentationText(package_.PackagePath(), isScrivener2);
  EXPECT_NE(text.find(" broken UTF-8"), std::string::npos);
  // Items without a UUID share the empty key; the tree keeps both.
  EXPECT_EQ(representation["documentSac"]["treeRoot"]["children"].size(), 4u);
}

TEST_F(HostileProjectTest, DamagedMainTextGivesAnEmptyTitle) {
  package_.WriteBinder(ScrivenerBinderText("2.0", Item("UUID=\"A\" Type=\"Text\""), kSettings));
  package_.WriteContentRtf("A", "{\\rtf1\\pard \\'q9 and \\u77777777777777 \\par");
  const Json::Value representation = ReadBoth();
  ASSERT_FALSE(representation.isNull());
  EXPECT_EQ(representation["documents"]["A"]["label"].asString(), "");
}

TEST_F(HostileProjectTest, SynopsisHeldOpenWithoutSharingReadsEmpty) {
  package_.WriteBinder(ScrivenerBinderText("2.0", Item("UUID=\"A\" Type=\"Text\"", "<Title>T</Title>"), kSettings));
  package_.WriteSynopsis("A", "Locked away");
  const std::wstring path = Utf8ToWide(package_.PackagePath() + "/Files/Data/A/synopsis.txt");
  // Share mode 0 keeps any other open of the synopsis failing while the handle is held.
  VXWINScopedHandle held(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_NE(held.Get(), INVALID_HANDLE_VALUE);
  const Json::Value representation = ReadBoth();
  held.Reset();
  ASSERT_FALSE(representation.isNull());
  EXPECT_EQ(representation["documents"]["A"]["properties"]["synopsis"].asString(), "");
  // The title still reads, so one locked file costs only the synopsis.
  EXPECT_EQ(representation["documents"]["A"]["label"].asString(), "T");
}

TEST_F(HostileProjectTest, FailuresBelowTheReadersGiveNullOrEmpty) {
  package_.WriteBinder(ScrivenerBinderText("2.0", Item("UUID=\"A\" Type=\"Text\""), kSettings));
  package_.WriteFile("Files/user.lock", "app_path=C:/Apps/Scrivener.exe\n");
  FailingFileSystem failing;
  // Every existence check throws, so the binder file is never found.
  failing.throwOnExists = FailingFileSystem::Always();
  bool isScrivener2 = true;
  EXPECT_TRUE(ReadProjectRepresentation(package_.PackagePath(), isScrivener2).isNull());
  EXPECT_EQ(ReadProjectRepresentationText(package_.PackagePath(), isScrivener2), "");
  EXPECT_TRUE(ReadLegacyRepresentation(package_.PackagePath(), isScrivener2).isNull());
  // The binder file never loaded, so the flag keeps its starting value.
  EXPECT_TRUE(isScrivener2);  // nothing was loaded
  XmlError error;
  // The lock file exists, but the failing check still gives no path.
  EXPECT_EQ(ReadScrivenerAppPath(package_.PackagePath(), error), "");

  // Failing only on the item files: the binder file has loaded by then.
  failing.throwOnExists = FailingFileSystem::Containing("/Files/Data/");
  // The binder file has loaded by the time item files are checked, so the flag is written (false
  // here) even though the whole read gives null.
  EXPECT_TRUE(ReadProjectRepresentation(package_.PackagePath(), isScrivener2).isNull());
  EXPECT_FALSE(isScrivener2);
}

}  // namespace
