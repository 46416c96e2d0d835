/*
 * Tests the archive readers against the program's real built-in archives and against bundles
 * written into a scratch folder. Each test gets a fresh ScratchBundleFolder, whose SetPreferences
 * and WriteBundle name and install bundles so that ReadWebAppEntry's per-call choice can be
 * observed. Expected web-app text comes from the resource source files, so the built-in archives
 * must hold those files byte for byte. The cases cover the built-in apps, bundles added or named
 * while running, a concurrent reader, block separation, sample extraction and unknown resource
 * names.
 */
#include "webapp/web_app_archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include <json/value.h>

#include "network/web_app_bundles_for_tests.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"

// This test carries the program's real archives: the placeholder web
// application in both built-in web apps, and the example document.
namespace {

// Both built-in apps carry this appVersion.json: the program's version, a fileVersion of 14 and a
// trailing newline.
const char kBuiltInAppVersion[] =
    "{\"appVersion\":\"" VX_APPLICATION_VERSION "\",\"fileVersion\":14}\n";
const char kExample[] = "Example Timeline.vexa";

// Data of size 0 gives an empty string, so absent entries compare as empty text.
std::string Text(const IndexedArchiveData& data) {
  return std::string(reinterpret_cast<const char*>(data.Bytes()), data.size);
}

// Reads a web-app source file relative to the test sources; the matching built-in entry must equal
// it.
std::string SourceFile(const std::string& path) {
  return ReadRawFile(std::string(VX_TEST_SOURCE_DIR) + "/../resources/webapp/" + path);
}

class WebAppArchiveTest : public ::testing::Test {
 protected:
  ScratchBundleFolder folder_;
};

TEST_F(WebAppArchiveTest, BuiltInWebAppsServeTheirFiles) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editor");
    EXPECT_EQ(Text(ReadWebAppEntry(readOnly, "index.html")), SourceFile("index.html"));
    EXPECT_EQ(Text(ReadWebAppEntry(readOnly, "js_app.js")), SourceFile("js/app.js"));
    EXPECT_EQ(Text(ReadWebAppEntry(readOnly, "appVersion.json")), kBuiltInAppVersion);
    EXPECT_EQ(BuiltInWebAppVersionJson(readOnly), kBuiltInAppVersion);
    // Names are file identifiers, taken as they stand.
    for (const char* name : {"js/app.js", "index.html?v=2", "INDEX.HTML", "", "missing.html"}) {
      const IndexedArchiveData data = ReadWebAppEntry(readOnly, name);
      EXPECT_FALSE(data.buffer) << name;
      EXPECT_EQ(data.size, 0u) << name;
    }
  }
}

TEST_F(WebAppArchiveTest, InstalledEditorBundleServesWithoutFallBack) {
  folder_.SetPreferences({{"launchEditor", "editor.idxar"}});
  // Named but not there: the built-in editor serves.
  EXPECT_EQ(Text(ReadWebAppEntry(false, "index.html")), SourceFile("index.html"));

  // Installed while the program runs: the next read uses it.
  folder_.WriteBundle("editor.idxar", {{"index.html", "<p>bundle</p>"}});
  EXPECT_EQ(Text(ReadWebAppEntry(false, "index.html")), "<p>bundle</p>");
  // The bundle lacks js_app.js, and the built-in copy does not stand in for it, so the read is
  // empty.
  EXPECT_TRUE(ReadWebAppEntry(false, "js_app.js").Empty());
  // The read-only web app is not affected.
  EXPECT_EQ(Text(ReadWebAppEntry(true, "index.html")), SourceFile("index.html"));

  // A name that leaves the Cache folder is not followed.
  folder_.WriteBundle("../outside.idxar", {{"index.html", "<p>outside</p>"}});
  // The file is written there first, so it is only the name's path, not a missing file, that keeps
  // this bundle from serving.
  folder_.SetPreferences({{"launchEditor", "../outside.idxar"}});
  EXPECT_EQ(Text(ReadWebAppEntry(false, "index.html")), SourceFile("index.html"));
}

// The scheme handler reads on CEF's IO thread while the UI thread saves the
// preferences: every read serves one whole file, the bundle's or the
// built-in one.
TEST_F(WebAppArchiveTest, ReadsOnAnotherThreadFollowTheSavedPreferences) {
  folder_.WriteBundle("editor.idxar", {{"index.html", "<p>bundle</p>"}});
  const std::string builtIn = SourceFile("index.html");
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> wrong{0};
  // Keeps reading while this thread toggles the preference; any text other than one of the two
  // whole files counts as wrong.
  std::thread io([&] {
    while (!stop) {
      const std::string text = Text(ReadWebAppEntry(false, "index.html"));
      if (text != builtIn && text != "<p>bundle</p>") ++wrong;
      ++reads;
    }
  });
  // Odd passes name the bundle and even passes clear it, so the last pass (i = 39) leaves it
  // named, as the final check expects.
  for (int i = 0; i < 40; ++i) {
    folder_.SetPreferences({{"launchEditor", i % 2 ? "editor.idxar" : ""}});
  }
  while (reads < 40) std::this_thread::yield();
  stop = true;
  io.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Text(ReadWebAppEntry(false, "index.html")), "<p>bundle</p>");
}

TEST_F(WebAppArchiveTest, NamedReaderBundleServesEvenWhenItIsGone) {
  folder_.SetPreferences({{"launchReader", "reader.idxar"}});
  // With launchReader naming a bundle that does not exist, the read-only app gets empty data
  // instead of the built-in copy, while the editor is unaffected.
  EXPECT_TRUE(ReadWebAppEntry(true, "index.html").Empty());
  EXPECT_EQ(Text(ReadWebAppEntry(false, "index.html")), SourceFile("index.html"));
  folder_.WriteBundle("reader.idxar", {{"index.html", "<p>reader</p>"}});
  EXPECT_EQ(Text(ReadWebAppEntry(true, "index.html")), "<p>reader</p>");
  // Reading the bundle directly by its Cache path gives the same file as going through the
  // preference.
  EXPECT_EQ(Text(ReadWebAppEntryFromFile(folder_.CachePath("reader.idxar"), "index.html")),
            "<p>reader</p>");
}

TEST_F(WebAppArchiveTest, EntriesAreReadFromTheirOwnBlock) {
  EXPECT_EQ(Text(ReadEmbeddedArchiveEntry("desktop.idxar", "appVersion.json", "webapp")),
            kBuiltInAppVersion);
  // The same file identifier under another block is a different key, so it is not found.
  EXPECT_TRUE(ReadEmbeddedArchiveEntry("desktop.idxar", "appVersion.json", "samples").Empty());
  EXPECT_FALSE(ReadEmbeddedArchiveEntry("samples.idxar", kExample, "samples").Empty());
}

TEST_F(WebAppArchiveTest, SamplesAreListedAndExtracted) {
  for (const char* archive : {"samples.idxar", "samples_v31.idxar"}) {
    SCOPED_TRACE(archive);
    Json::Value listing;
    ASSERT_TRUE(ParseJsonText(ListEmbeddedArchiveEntries(archive), &listing));
    // Each sample archive holds exactly one file, the example document in block "samples".
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0]["blockIdentifier"].asString(), "samples");
    EXPECT_EQ(listing[0]["fileIdentifier"].asString(), kExample);
    EXPECT_EQ(listing[0]["name"].asString(), kExample);

    const std::string destination = folder_.CachePath(kExample);
    ASSERT_TRUE(ExtractEmbeddedArchiveEntry(archive, kExample, "samples", destination));
    // The extracted file matches the decompressed entry byte for byte and opens as a valid
    // document.
    EXPECT_EQ(ReadRawFile(destination), Text(ReadEmbeddedArchiveEntry(archive, kExample, "samples")));
    EXPECT_TRUE(IndexedArchive::IsValidDocument(destination));
  }
}

TEST_F(WebAppArchiveTest, FailedExtractionLeavesNoFile) {
  const std::string destination = folder_.CachePath("out.vexa");
  // A wrong block fails like a missing file or an unknown archive, each before the destination is
  // opened, so no file appears.
  EXPECT_FALSE(ExtractEmbeddedArchiveEntry("samples.idxar", "missing.vexa", "samples", destination));
  EXPECT_FALSE(ExtractEmbeddedArchiveEntry("samples.idxar", kExample, "webapp", destination));
  EXPECT_FALSE(ExtractEmbeddedArchiveEntry("unknown.idxar", kExample, "samples", destination));
  EXPECT_FALSE(g_fileSystem->Exists(destination));
  // A destination whose folder does not exist cannot be opened, so extraction fails even though
  // the entry exists.
  EXPECT_FALSE(ExtractEmbeddedArchiveEntry("samples.idxar", kExample, "samples",
                                           folder_.CachePath("no such folder/out.vexa")));
}

// A font is a resource but no archive: it reads as one with nothing in it.
TEST_F(WebAppArchiveTest, UnlistedResourceIsEmpty) {
  // Wrong case, the empty name and a non-archive resource all give empty reads and an empty
  // listing, as an unknown name does.
  for (const char* name : {"unknown.idxar", "", "DESKTOP.IDXAR", "NotoSans-Bold.ttf"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReadEmbeddedArchiveEntry(name, "index.html", "webapp").Empty());
    EXPECT_EQ(ListEmbeddedArchiveEntries(name), "[]\n");
  }
}

}  // namespace
