/*
 * Checks IsOnRemoteVolume on paths alone. Every UNC spelling counts as remote, while a local
 * scratch folder in each spelling, a missing path below it, a bare name and the empty string do
 * not.
 */
#include "platform/remote_volume.h"

#include <string>

#include "gtest/gtest.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

TEST(RemoteVolumeTest, ASharedFolderIsRemoteInEveryWayOfWritingIt) {
  // No server is asked: the form of the path tells.
  for (const std::string path : {"//server/share/Novel.scriv", "\\\\server\\share\\Novel.scriv",
                                 "\\\\server\\share", "\\\\?\\UNC\\server\\share\\Novel.scriv",
                                 "//?/unc/server/share/Novel.scriv", "\\\\.\\UNC\\server\\share\\Novel.scriv",
                                 "\\\\127.0.0.1\\C$\\Users\\Novel.scriv"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(IsOnRemoteVolume(path));
  }
}

TEST(RemoteVolumeTest, AFolderOnALocalDriveIsNot) {
  const ScratchFolder folder;
  std::string backslashed = folder.Path();
  for (char& c : backslashed) {
    if (c == '/') c = '\\';
  }
  for (const std::string& path : {folder.Path(), backslashed, "\\\\?\\" + backslashed,
                                  folder.Path() + "/Missing/Novel.scriv", std::string("Novel.scriv"), std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(IsOnRemoteVolume(path));
  }
}

}  // namespace
