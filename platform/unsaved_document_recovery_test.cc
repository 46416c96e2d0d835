/*
 * Runs RecoverUnsavedFilesAtStartup against a scratch user-data file system, one case at a time.
 * Each case seeds the Autosave folder, records whether the question was asked and what was opened,
 * then lists what remains. A second test puts a plain file where the folder belongs and checks
 * that all three entry points open and ask nothing and leave that file as it was.
 */
#include "platform/unsaved_document_recovery.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/scratch_user_data_for_tests.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name in Autosave, content
  // What the question callback returns: IDYES, IDNO, or 0 for no answer.
  int answer;
  bool asked;
  // Autosave name, last-saved path.
  std::vector<std::pair<std::string, std::string>> opened;
  // Names still in the folder afterwards, in sorted order.
  std::vector<std::string> left;
};

TEST(UnsavedDocumentRecoveryTest, OffersEveryAutosavedCopyAndOnlyNoClears) {
  const std::vector<std::pair<std::string, std::string>> pair_and_orphan = {
      {"A.vexa", "doc A"}, {"A.path", "C:/Docs/A.vexa"}, {"B.vexa", "doc B"}, {"notes.txt", "n"}};
  // B.vexa has no companion, so it opens with an empty path; notes.txt always stays because only
  // ".vexa" and ".path" files are cleared; a lone A.path is deleted without asking.
  const Case cases[] = {
      {"other files only", {{"notes.txt", "n"}}, IDYES, false, {}, {"notes.txt"}},
      {"companion alone", {{"A.path", "C:/Docs/A.vexa"}}, IDYES, false, {}, {}},
      {"copy without companion, yes",
       {{"B.vexa", "doc B"}},
       IDYES,
       true,
       {{"B.vexa", ""}},
       {"B.vexa"}},
      {"pair and orphan, yes",
       pair_and_orphan,
       IDYES,
       true,
       {{"A.vexa", "C:/Docs/A.vexa"}, {"B.vexa", ""}},
       {"A.path", "A.vexa", "B.vexa", "notes.txt"}},
      {"pair and orphan, no", pair_and_orphan, IDNO, true, {}, {"notes.txt"}},
      {"pair and orphan, no answer",
       pair_and_orphan,
       0,
       true,
       {},
       {"A.path", "A.vexa", "B.vexa", "notes.txt"}},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so each case gets its own instance.
    ScratchUserDataFileSystem files;
    const std::string folder = g_fileSystem->UserDataPath("Autosave");
    for (const auto& file : c.files) {
      ASSERT_TRUE(g_fileSystem->WriteTextFile(folder + "/" + file.first, file.second));
    }
    bool asked = false;
    std::vector<std::pair<std::string, std::string>> opened;
    RecoverUnsavedFilesAtStartup(
        [&] {
          asked = true;
          return c.answer;
        },
        [&](const std::string& copy, const std::string& last_saved) {
          // Copies must arrive as full paths inside the folder; the folder prefix is then stripped
          // for the comparison.
          ASSERT_EQ(folder + "/", copy.substr(0, folder.size() + 1)) << c.name;
          opened.emplace_back(copy.substr(folder.size() + 1), last_saved);
        });
    // Sorted because copies are opened in listing order, which the expectations do not fix.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(c.asked, asked) << c.name;
    EXPECT_EQ(c.opened, opened) << c.name;
    std::vector<std::string> left;
    // No extension filter, so every surviving file is listed, not only autosave files.
    for (const std::string& path : g_fileSystem->ListDirectory(folder, {}, false)) {
      left.push_back(path.substr(folder.size() + 1));
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(c.left, left) << c.name;
  }
}

// A file where the folder belongs holds no copies: nothing is asked or
// opened, the file stays, and the output says why.
TEST(UnsavedDocumentRecoveryTest, AFileWhereTheFolderBelongsIsLeftAlone) {
  ScratchUserDataFileSystem files;
  const std::string in_the_way = files / "Autosave";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(in_the_way, "not a folder"));
  bool asked = false;
  bool opened = false;
  // Standard output is captured across all three calls so the explanation printed by any of them
  // can be checked.
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW(RecoverUnsavedFilesAtStartup(
      [&] {
        asked = true;
        return IDYES;
      },
      [&](const std::string&, const std::string&) { opened = true; }));
  // Called directly as well, so each entry point must cope with the unavailable folder on its own.
  EXPECT_NO_THROW(RecoverAutosavedFiles([&](const std::string&, const std::string&) { opened = true; }));
  EXPECT_NO_THROW(ClearAutosaveFolder());
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(asked);
  EXPECT_FALSE(opened);
  EXPECT_NE(output.find("The folder \"Autosave\" cannot be made: "), std::string::npos) << output;
  bool ok = false;
  // Unchanged content shows that ClearAutosaveFolder neither removed nor overwrote the file.
  EXPECT_EQ(g_fileSystem->ReadTextFile(in_the_way, &ok), "not a folder");
}

}  // namespace
