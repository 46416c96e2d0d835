#include "scrivener/binder_item_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

const std::string kUuid = "2A7C2D3F-1B5E-4F6A-9D8C-3E2F4A5B6C71";

TEST(BinderItemPathsTest, BothLayouts) {
  EXPECT_EQ(BinderItemDataFolder("P/N.scriv", kUuid), "P/N.scriv/Files/Data/" + kUuid);
  EXPECT_EQ(SynopsisFilePath("P/N.scriv", kUuid, "12", false),
            "P/N.scriv/Files/Data/" + kUuid + "/synopsis.txt");
  EXPECT_EQ(SynopsisFilePath("P/N.scriv", kUuid, "12", true), "P/N.scriv/Files/Docs/12_synopsis.txt");
  EXPECT_EQ(ContentRtfPath("P/N.scriv", kUuid), "P/N.scriv/Files/Data/" + kUuid + "/content.rtf");
}

TEST(BinderItemPathsTest, IdentifiersThatCouldLeaveThePackageGiveNoPath) {
  for (const std::string& uuid : std::vector<std::string>{"", ".", "..", "../../Desktop", "..\\..\\Desktop", "a/b", "C:", "C:x", "NUL", "com1.txt",
        "lpt9 ", "ABC.", "ABC ", std::string("A\x01" "B"), std::string("A\nB")}) {
    SCOPED_TRACE(uuid);
    EXPECT_FALSE(IsUsableBinderItemUuid(uuid));
    EXPECT_EQ(BinderItemDataFolder("P", uuid), "");
    EXPECT_EQ(SynopsisFilePath("P", uuid, "12", false), "");
    EXPECT_EQ(ContentRtfPath("P", uuid), "");
  }
  for (const std::string& id : std::vector<std::string>{"", "-1", "+1", "1.5", "12a", "..", "1/2", " 12", "\xD9\xA1"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SynopsisFilePath("P", kUuid, id, true), "");
  }
  // Ordinary names stay usable, whatever their alphabet.
  EXPECT_TRUE(IsUsableBinderItemUuid("x.y-z_1"));
  EXPECT_TRUE(IsUsableBinderItemUuid("CONSOLE"));
  EXPECT_TRUE(IsUsableBinderItemUuid("\xC3\x89t\xC3\xA9"));
  EXPECT_EQ(SynopsisFilePath("P", "", "007", true), "P/Files/Docs/007_synopsis.txt");
}

class ItemTextTest : public ::testing::Test {
 protected:
  ItemTextTest() : package_(folder_.Path(), "Novel") {}

  std::string Derive(const std::string& title, const std::string& synopsis) const {
    return DeriveBinderItemTitle(title, synopsis, package_.PackagePath(), kUuid);
  }
  void WriteMainText(const std::string& firstParagraph) const {
    package_.WriteContentRtf(kUuid, "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 Arial;}}\\pard\\f0 " + firstParagraph +
                                        "\\par Second paragraph.\\par}");
  }

  ScratchFolder folder_;
  ScrivenerPackageBuilder package_;
};

TEST_F(ItemTextTest, SynopsisIsReadWholeAndAbsentOrUnusableReadsEmpty) {
  package_.WriteSynopsis(kUuid, "Line one\r\nLine two\n");
  EXPECT_EQ(ReadSynopsis(package_.PackagePath(), kUuid, "", false), "Line one\r\nLine two\n");
  EXPECT_EQ(ReadSynopsis(package_.PackagePath(), "3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82", "", false), "");

  package_.WriteLegacySynopsis("12", "Older layout");
  EXPECT_EQ(ReadSynopsis(package_.PackagePath(), kUuid, "12", true), "Older layout");
  EXPECT_EQ(ReadSynopsis(package_.PackagePath(), kUuid, "13", true), "");
}

TEST_F(ItemTextTest, ASynopsisHoldsATextOnlyWhereWritingItWouldChangeNoFile) {
  const std::string absent = "3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82";
  package_.WriteSynopsis(kUuid, "Written");
  const struct {
    std::string uuid;
    std::string text;
    bool holds;
  } cases[] = {
      {kUuid, "Written", true}, {kUuid, "Written ", false}, {kUuid, "", false},
      {absent, "", true},       {absent, "New", false},     {"../Outside", "Anything", true},
  };
  const PackageSnapshot before = TakePackageSnapshot(package_.PackagePath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uuid + " " + c.text);
    BinderItemFiles files(package_.PackagePath(), false);
    EXPECT_EQ(files.SynopsisHolds(c.uuid, "", c.text), c.holds);
    if (c.holds) {
      EXPECT_TRUE(files.WriteSynopsis(c.uuid, "", c.text));
      EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(package_.PackagePath())), std::vector<std::string>());
    }
  }

  // What cannot be read cannot be compared; WriteSynopsis fails there.
  const HeldOpen held(package_.PackagePath() + "/Files/Data/" + kUuid + "/synopsis.txt", 0);
  BinderItemFiles files(package_.PackagePath(), false);
  EXPECT_FALSE(files.SynopsisHolds(kUuid, "", "Written"));
  EXPECT_FALSE(files.SynopsisHolds(kUuid, "", ""));
}

TEST_F(ItemTextTest, TitlesFromTheSynopsis) {
  const std::string long200(200, 'x');
  const std::string first20 = "Twenty bytes exactly";
  const std::string words75 = std::string(75, 'a') + " tail of the line that goes on";
  const std::string run100(100, 'b');
  struct Case {
    std::string title, synopsis, expected;
  } cases[] = {
      {long200, "", long200},                                        // a given title is never cut
      {"", "\n\n" + first20 + ". Second sentence.", first20},        // sentence end dropped, no "..."
      {"", "Tiny", "Tiny"},                                          // up to 5 bytes: no sentence cut
      {"", "Ends here: yes", "Ends here"},                           // ":" is a sentence end
      {"", "Hi. There", "Hi. There"},                                // sentence ends before byte 5 do not count
      {"", "No sentence end in this line at all", "No sentence end in this line at all"},
      {"", run100, std::string(75, 'b') + "..."},                    // no break at all: 75 bytes
      {"", words75, std::string(75, 'a') + "..."},                   // byte 75 is a space
      {"", std::string(70, 'c') + ". and then more words to pass the limit", std::string(70, 'c')},
      {"", " \t\r\n  \n", ""},                                       // only blank lines: main text (none)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.synopsis);
    EXPECT_EQ(Derive(c.title, c.synopsis), c.expected);
  }
}

TEST_F(ItemTextTest, CutInsideAUtf8CharacterMovesBeforeIt) {
  // 74 ASCII bytes, then "é" (2 bytes) across the cut at 75, then no break.
  const std::string line = std::string(74, 'd') + "\xC3\xA9" + std::string(30, 'e');
  EXPECT_EQ(Derive("", line), std::string(74, 'd') + "...");
}

TEST_F(ItemTextTest, TitlesFromTheMainTextFirstParagraph) {
  EXPECT_EQ(Derive("", ""), "");  // no title, synopsis or main text

  const std::string sixty = "Caf\\'e9 " + std::string(55, 'f');
  WriteMainText(sixty);
  EXPECT_EQ(Derive("", ""), "Caf\xC3\xA9 " + std::string(55, 'f'));

  // 90 bytes whose first break at 75 or later is the space at 80: no sentence
  // cut for the main text, so the full stop before it stays.
  const std::string ninety = std::string(40, 'g') + "." + std::string(39, 'h') + " " + std::string(9, 'i');
  WriteMainText(ninety);
  EXPECT_EQ(Derive("", ""), ninety.substr(0, 80) + "...");

  // A synopsis of blank lines leaves the title to the main text.
  WriteMainText("\\u8212? Dash first");
  EXPECT_EQ(Derive("", "\n\n"), "\xE2\x80\x94 Dash first");
}

TEST_F(ItemTextTest, DamagedMainTextGivesNoTitle) {
  package_.WriteContentRtf(kUuid, "{\\rtf1\\pard Caf\\'zz broken\\par}");
  EXPECT_EQ(Derive("", ""), "");
  package_.WriteContentRtf(kUuid, "{\\rtf1\\pard \\u99999999999 too big\\par}");
  EXPECT_EQ(Derive("", ""), "");
}

TEST_F(ItemTextTest, ElementTitleReadsTheLayoutsSynopsis) {
  const auto document =
      ParseXmlFragment("<BinderItem UUID=\"" + kUuid + "\" ID=\"12\"><Title></Title></BinderItem>");
  ASSERT_TRUE(document);
  package_.WriteLegacySynopsis("12", "Old layout title. More.");
  package_.WriteSynopsis(kUuid, "New layout title. More.");
  EXPECT_EQ(BinderItemTitle(*document->Root(), package_.PackagePath(), true), "Old layout title");
  EXPECT_EQ(BinderItemTitle(*document->Root(), package_.PackagePath(), false), "New layout title");

  // The older layout still takes the main text from the current layout.
  WriteMainText("From the main text");
  EXPECT_EQ(BinderItemTitle(*document->Root(), package_.PackagePath(), true), "Old layout title");
  package_.WriteLegacySynopsis("12", "");
  EXPECT_EQ(BinderItemTitle(*document->Root(), package_.PackagePath(), true), "From the main text");
}

// A hundred synopses looked up ahead of their reads, all of one size and with
// the same times: each read finds its own file, and a file changed or removed
// since an earlier read kept its text shows the change.
TEST_F(ItemTextTest, SynopsesLookedUpAheadEachShowTheirOwnFile) {
  std::vector<std::string> uuids;
  std::string binder = "<Binder>";
  for (int top = 0; top < 10; ++top) {
    const auto uuid = [&](int child) {
      char text[8];
      std::snprintf(text, sizeof text, "I%d%d", top, child);
      uuids.push_back(text);
      return uuids.back();
    };
    binder += "<BinderItem UUID=\"" + uuid(0) + "\"><Children>";
    for (int child = 1; child < 10; ++child) binder += "<BinderItem UUID=\"" + uuid(child) + "\"/>";
    binder += "</Children></BinderItem>";
  }
  binder += "</Binder>";
  const auto document = ParseXmlFragment(binder);
  ASSERT_TRUE(document);
  const std::vector<PLLibrary::PLXmlElement*> topLevel = document->Root()->ChildrenNamed("BinderItem");

  const auto synopsisPath = [&](const std::string& uuid) {
    return SynopsisFilePath(package_.PackagePath(), uuid, "", false);
  };
  std::map<std::string, std::string> expected;
  for (const std::string& uuid : uuids) {
    expected[uuid] = "Synopsis of " + uuid;
    package_.WriteSynopsis(uuid, expected[uuid]);
  }
  // An hour old, so that a read keeps the texts.
  FileTimes times = GetFileTimes(synopsisPath(uuids[0]));
  ULARGE_INTEGER hourAgo{{times.modified.dwLowDateTime, times.modified.dwHighDateTime}};
  hourAgo.QuadPart -= 3600ULL * 10000000ULL;
  times.created = times.modified = {hourAgo.LowPart, hourAgo.HighPart};
  for (const std::string& uuid : uuids) SetFileTimes(synopsisPath(uuid), times);

  const auto readAll = [&] {
    BinderItemFiles files(package_.PackagePath(), false);
    files.LookUpSynopsesAhead(topLevel);
    std::map<std::string, std::string> texts;
    for (const std::string& uuid : uuids) texts[uuid] = files.Synopsis(uuid, "");
    return texts;
  };
  EXPECT_EQ(readAll(), expected);

  expected["I37"] = "Synopsis of I99";
  package_.WriteSynopsis("I37", expected["I37"]);
  hourAgo.QuadPart += 10000000ULL;
  times.modified = {hourAgo.LowPart, hourAgo.HighPart};
  SetFileTimes(synopsisPath("I37"), times);
  expected["I52"] = "";
  ASSERT_TRUE(g_fileSystem->RemoveItem(synopsisPath("I52")));
  EXPECT_EQ(readAll(), expected);
}

// A change made from another machine to a file on a share may leave the
// size and times this machine's share client shows as they were: a write
// that took the synopsis from an earlier read would overwrite that change.
// Each case changes a synopsis an hour old and puts its size and times back.
TEST(KeptItemTextTest, OnlyALocalFileWhoseStampIsUnchangedIsNotReadAgain) {
  const struct {
    const char* what;
    BinderItemFiles::RemoteVolumeCheck isOnRemoteVolume;
    const char* readAgain;
  } cases[] = {
      {"on a local drive", [](const std::string&) { return false; }, "Synopsis of A"},
      {"on a share", [](const std::string&) { return true; }, "Synopsis of Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    const ScrivenerPackageBuilder package(folder.Path(), "Novel");
    package.WriteSynopsis(kUuid, "Synopsis of A");
    const std::string synopsis = SynopsisFilePath(package.PackagePath(), kUuid, "", false);
    FileTimes times = GetFileTimes(synopsis);
    ULARGE_INTEGER modified{{times.modified.dwLowDateTime, times.modified.dwHighDateTime}};
    modified.QuadPart -= 3600ULL * 10000000ULL;
    times.modified = {modified.LowPart, modified.HighPart};
    SetFileTimes(synopsis, times);
    EXPECT_EQ(BinderItemFiles(package.PackagePath(), false, c.isOnRemoteVolume).Synopsis(kUuid, ""),
              "Synopsis of A");

    WriteRawFile(synopsis, "Synopsis of Z");
    SetFileTimes(synopsis, times);
    EXPECT_EQ(BinderItemFiles(package.PackagePath(), false, c.isOnRemoteVolume).Synopsis(kUuid, ""),
              c.readAgain);
  }
}

// Wine makes no reparse points, so the rule is shown on the attributes that
// a reparse point's look-up gives.
TEST(KeptItemTextTest, AReparsePointsSizeAndTimesDoNotShowAChange) {
  const struct {
    DWORD attributes;
    bool showsChanges;
  } cases[] = {
      {FILE_ATTRIBUTE_NORMAL, true},
      {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, true},
      {FILE_ATTRIBUTE_REPARSE_POINT, false},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(ItemFileStampShowsChanges(c.attributes), c.showsChanges);
  }
}

}  // namespace
