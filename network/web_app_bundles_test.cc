/*
 * Tests the bundle path and version queries against a scratch per-user folder with its own
 * preference store, which ScratchBundleFolder gives each test. The launch preference must be kept
 * only as one plain, non-device file name, and downloaded must mean the file exists. A file
 * blocking the Cache folder must leave every path empty without throwing, and installed and file
 * versions must fall back and parse as the header states.
 */
#include "network/web_app_bundles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "network/web_app_bundles_for_tests.h"
#include "platform/file_system_delegate.h"

namespace {

class WebAppBundlesTest : public ::testing::Test {
 protected:
  // Made before each test and destroyed after it, so each test starts with empty preferences and
  // the previous global store comes back afterwards.
  ScratchBundleFolder folder_;
};

TEST_F(WebAppBundlesTest, UpdaterFilesLieInTheCacheFolder) {
  EXPECT_EQ(ReleaseNotesPath(false), folder_.CachePath("editorNotes.html"));
  EXPECT_EQ(ReleaseNotesPath(true), folder_.CachePath("readerNotes.html"));
  EXPECT_EQ(BundleDownloadPath(false), folder_.CachePath("squawk"));
  EXPECT_EQ(BundleDownloadPath(true), folder_.CachePath("screech"));
}

TEST_F(WebAppBundlesTest, LaunchPathNamesOneFileOfTheCacheFolder) {
  // Each pair is a launch name and whether it is kept: "bundle..idxar" shows that two dots inside
  // a name pass, while ".." alone, separators, drive colons and device names such as "CON" and
  // "nul" with extensions are refused.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"editor-3.4.0.idxar", true},
      {"bundle..idxar", true},
      {"", false},
      {"../desktop.idxar", false},
      {"..", false},
      {"sub/bundle.idxar", false},
      {"sub\\bundle.idxar", false},
      {"C:bundle.idxar", false},
      {"C:\\Windows\\bundle.idxar", false},
      {"\\\\host\\share\\bundle.idxar", false},
      {"CON.idxar", false},
      {"nul.a.b.c", false},
  };
  for (const auto& [name, kept] : cases) {
    // Both preferences get the same name, so the editor and reader paths are held to the same
    // rule.
    folder_.SetPreferences({{"launchEditor", name}, {"launchReader", name}});
    const std::string expected = kept ? folder_.CachePath(name) : "";
    EXPECT_EQ(LaunchBundlePath(false), expected) << '"' << name << '"';
    EXPECT_EQ(LaunchBundlePath(true), expected) << '"' << name << '"';
  }
}

TEST_F(WebAppBundlesTest, EditorBundleCountsAsDownloadedOnlyWhenItsFileIsThere) {
  EXPECT_FALSE(IsEditorBundleDownloaded());
  folder_.SetPreferences({{"launchEditor", "editor.idxar"}});
  // A name whose file is gone still gives its path.
  EXPECT_EQ(LaunchBundlePath(false), folder_.CachePath("editor.idxar"));
  EXPECT_FALSE(IsEditorBundleDownloaded());
  folder_.WriteBundle("editor.idxar", {{"appVersion.json", "{\"fileVersion\":15}"}});
  EXPECT_TRUE(IsEditorBundleDownloaded());
  // A name that climbs out of Cache is refused even though it would reach the same file.
  folder_.SetPreferences({{"launchEditor", "../Cache/editor.idxar"}});
  EXPECT_FALSE(IsEditorBundleDownloaded());
}

// A file where the Cache folder belongs: no bundle can be there, so the
// built-in web application serves, and the updater's files have no path.
TEST_F(WebAppBundlesTest, AFileWhereTheCacheFolderBelongsLeavesTheBuiltInApplication) {
  const std::string in_the_way = g_fileSystem->UserDataDirectory() + "/Cache";
  // A plain file named Cache keeps the folder from being made.
  ASSERT_TRUE(g_fileSystem->WriteTextFile(in_the_way, "not a folder"));
  folder_.SetPreferences({{"launchEditor", "editor.idxar"}, {"launchReader", "reader.idxar"}});
  testing::internal::CaptureStdout();
  // Starting values differ from the expected ones, so a throw that skips the assignment would fail
  // the checks below.
  std::string paths = "not asked";
  bool downloaded = true;
  EXPECT_NO_THROW(paths = LaunchBundlePath(false) + LaunchBundlePath(true) +
                          ReleaseNotesPath(false) + BundleDownloadPath(true));
  EXPECT_NO_THROW(downloaded = IsEditorBundleDownloaded());
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(paths, "");
  EXPECT_FALSE(downloaded);
  EXPECT_NE(output.find("The folder \"Cache\" cannot be made: "), std::string::npos) << output;
  bool ok = false;
  // The blocking file must be left untouched.
  EXPECT_EQ(g_fileSystem->ReadTextFile(in_the_way, &ok), "not a folder");
}

TEST_F(WebAppBundlesTest, InstalledVersionsFallBackToTheProgramsOwn) {
  EXPECT_EQ(InstalledEditorVersion(), VX_APPLICATION_VERSION);
  EXPECT_EQ(InstalledReaderVersion(), VX_APPLICATION_VERSION);
  // With no preferences set, the program's own version is expected to be 3.2.0 or later.
  EXPECT_TRUE(EditorVersionAtLeast320());

  struct Case {
    std::string editorVersion;
    bool atLeast320;
  };
  // Versions compare part by part as numbers: "3.10.0" is above 3.2.0, and shorter texts such as
  // "4" and "2.9" compare too.
  for (const Case& c : std::vector<Case>{{"3.1.9", false}, {"3.2.0", true}, {"3.10.0", true},
                                         {"2.9", false}, {"4", true}}) {
    folder_.SetPreferences({{"editorVersion", c.editorVersion}, {"readerVersion", "3.0.1"}});
    EXPECT_EQ(InstalledEditorVersion(), c.editorVersion);
    EXPECT_EQ(InstalledReaderVersion(), "3.0.1");
    EXPECT_EQ(EditorVersionAtLeast320(), c.atLeast320) << c.editorVersion;
  }
}

TEST(ParseFileVersionTest, OnlyAWholeNumberWithin32BitsCounts) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"{\"appVersion\":\"3.3.8\",\"fileVersion\":14}", 14},
      {"{\"fileVersion\":14.0}", 14},
      {"{\"fileVersion\":-1}", -1},
      {"{\"fileVersion\":2147483647}", 2147483647},
      {"", 0},
      {"[]", 0},
      {"x", 0},
      {"{\"appVersion\":\"3.3.8\"}", 0},
      {"{\"fileVersion\":\"x\"}", 0},
      {"{\"fileVersion\":\"14\"}", 0},
      {"{\"fileVersion\":1.5}", 0},
      {"{\"fileVersion\":1e30}", 0},
      {"{\"fileVersion\":2147483648}", 0},
      {"{\"fileVersion\":true}", 0},
      {"{\"fileVersion\":null}", 0},
      {"{\"fileVersion\":[14]}", 0},
  };
  for (const auto& [text, version] : cases) EXPECT_EQ(ParseFileVersion(text), version) << text;
}

TEST_F(WebAppBundlesTest, FileVersionOfABundleComesFromItsAppVersionFile) {
  EXPECT_EQ(ReadWebAppFileVersion(""), 0);
  // A missing archive gives 0, just as an empty path does.
  EXPECT_EQ(ReadWebAppFileVersion(folder_.CachePath("missing.idxar")), 0);
  EXPECT_EQ(ReadWebAppFileVersion(folder_.WriteBundle(
                "new.idxar", {{"appVersion.json", "{\"appVersion\":\"3.4.0\",\"fileVersion\":15}"}})),
            15);
  EXPECT_EQ(ReadWebAppFileVersion(folder_.WriteBundle("bare.idxar", {{"index.html", "<p>"}})), 0);
}

}  // namespace
