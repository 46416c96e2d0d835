/*
 * Tries the move on three folder layouts from a table, each in its own scratch folder, then checks
 * that the located folder path contains the expected vendor and product part.
 */
#include "CEF_Container/browser/previous_version_folder.h"

#include <gtest/gtest.h>

#include "platform/file_system_delegate.h"
#include "storage/scratch_folder_for_tests.h"

namespace vexatimeline {
namespace {

TEST(PreviousVersionFolderTest, MovesOnlyOntoAMissingFolder) {
  struct Case {
    const char* name;
    bool old_exists;
    bool new_exists;
    bool moved;
  };
  const Case cases[] = {
      {"old folder, no new one", true, false, true},
      {"both folders", true, true, false},
      {"no old folder", false, false, false},
  };
  for (const Case& c : cases) {
    // A new ScratchFolder for each case keeps one case's folders from leaking into the next.
    ScratchFolder scratch;
    const std::string old_folder = scratch / "Vexa Timeline 3";
    const std::string new_folder = scratch / "Vexa Timeline";
    if (c.old_exists) {
      g_fileSystem->CreateDirectories(old_folder);
      ASSERT_TRUE(g_fileSystem->WriteTextFile(old_folder + "/preferences.json", "{}"));
    }
    if (c.new_exists) g_fileSystem->CreateDirectories(new_folder);

    MovePreviousVersionFolder(old_folder, new_folder);

    EXPECT_EQ(c.moved, g_fileSystem->Exists(new_folder + "/preferences.json")) << c.name;
    // The old folder should survive only when it existed and was not moved; for example, the
    // both-folders case keeps it.
    EXPECT_EQ(c.old_exists && !c.moved, g_fileSystem->IsDirectory(old_folder)) << c.name;
  }
  EXPECT_NE(std::string::npos, PreviousVersionFolder().find("/Plinthwork/Vexa Timeline 3"));
}

}  // namespace
}  // namespace vexatimeline
