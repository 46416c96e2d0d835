/*
 * Drives VXWINVersionManager against UpdateServerForTests and checks what the bundle updater
 * leaves behind. It looks at the Cache folder, the preferences, the pending-record files ("squawk"
 * for the editor, "screech" for the reader), the notifications and the installer log. Downloads
 * run on the UI thread until a status notification ends them. The bundles are signed through
 * SignedBundleName, so each case changes one thing: the bytes, the name, the record or the folder.
 */
#include "network/bundle_updater.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "network/update_server_for_tests.h"
#include "network/web_app_bundles.h"
#include "network/win_version_manager.h"
#include "platform/user_preference_store.h"
#include "storage/failing_file_system_for_tests.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The comma expression runs InstallCefTestRuntime during static initialization, before any test,
// and gives the constant a value to hold.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

// Gives "" for a removed key, which the tests compare against.
std::string Preference(const std::string& key) {
  return PreferenceValueText(g_userPreferenceStore->GetPreferences()[key]);
}

class BundleUpdaterTest : public ::testing::Test {
 protected:
  ScratchBundleFolder& folder() { return update_.folder(); }

  // Downloads a bundle as the update check does and runs the UI thread
  // until its completion has ended the (otherwise idle) check.
  void Download(const std::string& url, const std::string& version,
                const std::string& requiredShell, const std::string& notesUrl, bool isReader) {
    // The count is taken first, so RunUntil waits for a new status rather than one left by an
    // earlier download.
    const int before = recorder_.Count(SHOW_UPDATE_STATUS);
    // 14 is the file version that the manager writes into the record as "fileVersion".
    manager_.DownloadBundleUpdate(url, version, requiredShell, notesUrl, 14, isReader);
    ASSERT_TRUE(
        cefstandin::RunUntil([&] { return recorder_.Count(SHOW_UPDATE_STATUS) > before; }));
  }

  // Writes a pending-bundle record for the editor.
  void WriteEditorRecord(const std::string& fileName, const std::string& version,
                         const std::string& requiredShell) {
    // Exactly the text the manager writes: sorted keys and a trailing newline, since the tests
    // compare records byte for byte.
    WriteRawFile(folder().CachePath("squawk"),
                 "{\"fileVersion\":14,\"filename\":\"" + fileName + "\",\"requiredShell\":\"" +
                     requiredShell + "\",\"version\":\"" + version + "\"}\n");
  }

  // A signed bundle of appVersion in the Cache folder; gives its name.
  std::string PlaceBundle(const std::string& prefix, const std::string& appVersion) {
    const std::string bytes = update_.BundleBytes(appVersion);
    // The name carries the signature of these bytes, so VerifyBundle accepts the placed file.
    const std::string name = UpdateServerForTests::SignedBundleName(prefix, bytes);
    WriteRawFile(folder().CachePath(name), bytes);
    return name;
  }

  UpdateServerForTests update_;
  UpdateNotificationRecorder recorder_;
  VXWINVersionManager manager_;
};

TEST_F(BundleUpdaterTest, VerifiedDownloadIsRecordedThenInstalledNow) {
  const std::string previous = PlaceBundle("editor_3.3.8.5", "3.3.8.5");
  folder().SetPreferences({{"launchEditor", previous}, {"editorVersion", "3.3.8.5"}});
  const std::string name = update_.ServeBundle("editor_3.3.9", "3.3.9");
  update_.Serve("/notes/editor.html", 200, "<p>new</p>");
  // The "?key=1" query checks that the recorded file name is cut before the query.
  Download(update_.Url("/bundles/" + name + "?key=1"), "3.3.9", "3.3.0",
           update_.Url("/notes/editor.html"), false);

  EXPECT_EQ(ReadRawFile(folder().CachePath("squawk")),
            "{\"fileVersion\":14,\"filename\":\"" + name +
                "\",\"requiredShell\":\"3.3.0\",\"version\":\"3.3.9\"}\n");
  EXPECT_EQ(DecodedJson(manager_.UpdateStatusJson())["isEditingUpdateAvailable"], true);

  // Cleared so that ElementsAre sees only what InstallUpdateNow and the drained notifications
  // bring.
  recorder_.notifications.clear();
  manager_.InstallUpdateNow();
  recorder_.Drain();
  EXPECT_EQ(Preference("launchEditor"), name);
  EXPECT_EQ(Preference("editorVersion"), "3.3.9");
  EXPECT_EQ(Preference("editorMinShell"), "3.3.0");
  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath("squawk")));
  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(previous)));
  EXPECT_TRUE(g_fileSystem->Exists(folder().CachePath(name)));
  EXPECT_THAT(recorder_.notifications,
              ElementsAre(SHOW_RELEASE_NOTES_NOTIFICATION, JAVASCRIPT_UPDATED_NOTIFICATION));
  const Json::Value notes = DecodedJson(manager_.ReleaseNotesJson());
  EXPECT_EQ(notes["html"], "<p>new</p>");
  EXPECT_EQ(notes["isNew"], true);
  EXPECT_EQ(DecodedJson(manager_.UpdateStatusJson())["isEditingUpdateAvailable"], false);

  // The same file installed again stays in place.
  WriteEditorRecord(name, "3.3.9", "3.3.0");
  manager_.ApplyDownloadedBundles();
  EXPECT_TRUE(g_fileSystem->Exists(folder().CachePath(name)));
  EXPECT_EQ(Preference("launchEditor"), name);
}

TEST_F(BundleUpdaterTest, SecondVerifiedDownloadSupersedesThePendingOne) {
  const std::string first = update_.ServeBundle("reader_3.3.9", "3.3.9");
  const std::string second = update_.ServeBundle("reader_3.3.10", "3.3.10");
  Download(update_.Url("/bundles/" + first), "3.3.9", "3.3.0", "", true);
  // The second reader download replaces the pending one: the first file is deleted and the
  // "screech" record names the second.
  Download(update_.Url("/bundles/" + second), "3.3.10", "3.3.0", "", true);

  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(first)));
  EXPECT_TRUE(g_fileSystem->Exists(folder().CachePath(second)));
  EXPECT_EQ(ReadRawFile(folder().CachePath("screech")),
            "{\"fileVersion\":14,\"filename\":\"" + second +
                "\",\"requiredShell\":\"3.3.0\",\"version\":\"3.3.10\"}\n");
}

TEST_F(BundleUpdaterTest, BundleWhoseRecordCannotBeWrittenIsNotReady) {
  const std::string name = update_.ServeBundle("editor_3.3.9", "3.3.9");
  FailingFileSystem failing;
  // Fails only writes to the editor's record path, so the bundle itself downloads and verifies.
  failing.failWriteTextFile = FailingFileSystem::Containing("/Cache/squawk");
  Download(update_.Url("/bundles/" + name), "3.3.9", "3.3.0", "", false);

  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath("squawk")));
  EXPECT_EQ(DecodedJson(manager_.UpdateStatusJson())["isEditingUpdateAvailable"], false);
  EXPECT_THAT(InstallerLogMessages(),
              Contains("BundleDownloadComplete(): *** could not write the pending-bundle record " +
                       folder().CachePath("squawk") + ", deleting bundle: " + folder().CachePath(name)));
  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(name)));
}

TEST_F(BundleUpdaterTest, OfferNamedLikeABundleInUseDownloadsNothing) {
  const std::string installed = PlaceBundle("editor_3.3.8.5", "3.3.8.5");
  folder().SetPreferences({{"launchEditor", installed}, {"editorVersion", "3.3.8.5"}});
  const std::string bytes = ReadRawFile(folder().CachePath(installed));
  std::string otherCase = installed;
  // Differs only in case from the installed name, which Windows treats as the same file.
  otherCase[0] = 'E';
  update_.Serve("/bundles/" + installed, 200, "other bytes");
  update_.Serve("/bundles/" + otherCase, 200, "other bytes");
  // Both spellings are refused for both kinds, even though only the editor is installed, because
  // IsBundleInUse checks either kind.
  for (const std::string& name : {installed, otherCase}) {
    for (const bool isReader : {false, true}) {
      SCOPED_TRACE(name + (isReader ? " as the reader" : " as the editor"));
      manager_.DownloadBundleUpdate(update_.Url("/bundles/" + name), "3.3.9", "3.3.0", "", 14,
                                    isReader);
      ASSERT_TRUE(cefstandin::RunUntil([&] {
        return DecodedJson(manager_.UpdateStatusJson())["isDownloading"] == false;
      }));
      EXPECT_THAT(InstallerLogMessages(),
                  Contains("DownloadBundleUpdate(): the bundle in use has that name, nothing to "
                           "download: " + name));
    }
  }
  // No request at all: the refusal comes before any fetch, so the installed file keeps its bytes.
  EXPECT_THAT(update_.RequestPaths(), IsEmpty());
  EXPECT_EQ(ReadRawFile(folder().CachePath(installed)), bytes);
  EXPECT_EQ(Preference("launchEditor"), installed);
}

TEST_F(BundleUpdaterTest, RefusedDownloadsLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::string appVersion;  // of the bundle served
    std::string offered;
    bool signedForOtherBytes;
  } cases[] = {
      {"an old signed bundle offered as new", "3.3.5", "3.3.9", false},
      {"the signature of another file", "3.3.9", "3.3.9", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = update_.BundleBytes(c.appVersion);
    const std::string name = UpdateServerForTests::SignedBundleName(
        "editor_" + c.offered, c.signedForOtherBytes ? bytes + "x" : bytes);
    update_.Serve("/bundles/" + name, 200, bytes);
    Download(update_.Url("/bundles/" + name), c.offered, "3.3.0", "", false);
    EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(name)));
    EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath("squawk")));
    EXPECT_EQ(DecodedJson(manager_.UpdateStatusJson())["isEditingUpdateAvailable"], false);
    // Deletion must be the last thing logged, so no record write follows it.
    EXPECT_EQ(InstallerLogMessages().back(),
              "BundleDownloadComplete(): deleting bundle that did not pass verification: " +
                  folder().CachePath(name));
  }
}

TEST_F(BundleUpdaterTest, HostileFileNamesTouchNothing) {
  // Files a hostile name could reach: the updater's own, and one beside the
  // Cache folder.
  WriteRawFile(folder().CachePath("squawk"), "record");
  // "victim_a_b.c" has four pieces, so only the leading ".." would keep a name from reaching it.
  const std::string outside = g_fileSystem->UserDataPath("Cache") + "/../victim_a_b.c";
  WriteRawFile(outside, "victim");
  for (const std::string last :
       {"..", "%2e%2e", "squawk", "a:b_c_d.e", "CON.a.b.c", "three.piece.name", ""}) {
    SCOPED_TRACE(last);
    manager_.DownloadBundleUpdate(update_.Url("/bundles/" + last), "3.3.9", "3.3.0", "", 14,
                                  false);
    EXPECT_EQ(DecodedJson(manager_.UpdateStatusJson())["isDownloading"], false);
    // rfind from position 0 tests that the last message begins with the refusal text.
    EXPECT_EQ(InstallerLogMessages().back().rfind("DownloadBundleUpdate(): refused bundle file name: ", 0),
              0u);
  }
  EXPECT_THAT(update_.RequestPaths(), IsEmpty());
  EXPECT_EQ(ReadRawFile(folder().CachePath("squawk")), "record");
  EXPECT_EQ(ReadRawFile(outside), "victim");

  // Names from the record and the preferences are held to the same test.
  for (const std::string name : {"../victim_a_b.c", "squawk", "CON.a.b.c"}) {
    SCOPED_TRACE(name);
    WriteEditorRecord(name, "3.3.9", "3.3.0");
    folder().SetPreferences({{"launchEditor", name}, {"editorVersion", "3.3.9"}});
    manager_.ApplyDownloadedBundles();
    EXPECT_EQ(ReadRawFile(outside), "victim");
    EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath("squawk")));
    EXPECT_EQ(Preference("launchEditor"), "");
  }
}

// A file where the Cache folder belongs: start-up goes on, and an offered
// bundle is not fetched, with the reason in the log.
TEST_F(BundleUpdaterTest, AFileWhereTheCacheFolderBelongsStopsNeitherStartUpNorTheCheck) {
  const std::string name = update_.ServeBundle("editor_3.3.9", "3.3.9");
  update_.Serve("/notes/editor.html", 200, "<p>new</p>");
  const std::string in_the_way = g_fileSystem->UserDataDirectory() + "/Cache";
  g_fileSystem->RemoveDirectoryRecursively(in_the_way);
  WriteRawFile(in_the_way, "not a folder");
  // An installed name gives the start-up check something to look up in the folder that cannot be
  // made.
  folder().SetPreferences({{"launchEditor", "editor_3.3.9_sig_.idxar"}, {"editorVersion", "3.3.9"}});

  // The message that the folder cannot be made goes to standard output, so output is captured
  // around both calls.
  testing::internal::CaptureStdout();
  EXPECT_NO_THROW(manager_.ApplyDownloadedBundles());
  EXPECT_NO_THROW(manager_.DownloadBundleUpdate(update_.Url("/bundles/" + name), "3.3.9", "3.3.0",
                                                update_.Url("/notes/editor.html"), 14, false));
  const std::string output = testing::internal::GetCapturedStdout();

  EXPECT_NE(output.find("The folder \"Cache\" cannot be made: "), std::string::npos) << output;
  EXPECT_THAT(InstallerLogMessages(),
              Contains("DownloadBundleUpdate(): the Cache folder cannot be made, nothing to "
                       "download: " + name));
  EXPECT_EQ(DecodedJson(manager_.UpdateStatusJson())["isDownloading"], false);
  EXPECT_THAT(update_.RequestPaths(), IsEmpty());
  EXPECT_EQ(ReadRawFile(in_the_way), "not a folder");
}

TEST_F(BundleUpdaterTest, StartUpDropsPendingAndInstalledBundlesTheProgramCannotUse) {
  // A pending editor that needs a newer program.
  const std::string pending = PlaceBundle("editor_3.4.0", "3.4.0");
  // Needs program 3.4.0; the test's program is older, so the pending bundle is dropped.
  WriteEditorRecord(pending, "3.4.0", "3.4.0");
  // An installed reader the program has overtaken.
  const std::string stale = PlaceBundle("reader_3.3.5", "3.3.5");
  folder().SetPreferences(
      {{"launchReader", stale}, {"readerVersion", "3.3.5"}, {"readerMinShell", "3.3.0"}});

  manager_.ApplyDownloadedBundles();

  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(pending)));
  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath("squawk")));
  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(stale)));
  const Json::Value preferences = g_userPreferenceStore->GetPreferences();
  for (const char* key : {"launchEditor", "launchReader", "readerVersion", "readerMinShell"}) {
    EXPECT_FALSE(preferences.isMember(key)) << key;
  }
  // With the reader preferences gone, InstalledReaderVersion answers "3.3.8".
  EXPECT_EQ(InstalledReaderVersion(), "3.3.8");
}

TEST_F(BundleUpdaterTest, InstalledBundleThatNoLongerVerifiesIsDropped) {
  const std::string name = PlaceBundle("editor_3.3.9", "3.3.9");
  // The appended bytes leave the signature in the name valid for other content.
  WriteRawFile(folder().CachePath(name), update_.BundleBytes("3.3.9") + "tampered");
  folder().SetPreferences({{"launchEditor", name}, {"editorVersion", "3.3.9"}});
  manager_.ApplyDownloadedBundles();
  EXPECT_FALSE(g_fileSystem->Exists(folder().CachePath(name)));
  EXPECT_EQ(Preference("launchEditor"), "");
}

TEST_F(BundleUpdaterTest, NotesComeOnlyFromASuccessfulDownload) {
  const std::string name = update_.ServeBundle("editor_3.3.9", "3.3.9");
  // The notes address is served with nothing, so no notes file is written and nothing is shown.
  Download(update_.Url("/bundles/" + name), "3.3.9", "3.3.0", update_.Url("/notes/missing.html"),
           false);
  EXPECT_FALSE(g_fileSystem->Exists(ReleaseNotesPath(false)));
  recorder_.notifications.clear();
  manager_.ShowReleaseNotesIfPending();
  recorder_.Drain();
  EXPECT_FALSE(manager_.HasReleaseNotes());
  EXPECT_THAT(recorder_.notifications, IsEmpty());
}

TEST_F(BundleUpdaterTest, PendingNotesAtStartUpAreTheReadersAndNewUntilRead) {
  WriteRawFile(ReleaseNotesPath(true), "<p>reader</p>");
  WriteRawFile(ReleaseNotesPath(false), "<p>editor</p>");
  // With both kinds pending, the reader's notes are the ones shown, and showing them sets the
  // preference back to "false".
  folder().SetPreferences({{"showNotesAfterLaunch", "true"}});

  manager_.ApplyDownloadedBundles();
  EXPECT_TRUE(manager_.HasReleaseNotes());
  Json::Value notes = DecodedJson(manager_.ReleaseNotesJson());
  EXPECT_EQ(notes["html"], "<p>reader</p>");
  EXPECT_EQ(notes["isNew"], true);
  EXPECT_EQ(Preference("showNotesAfterLaunch"), "false");

  // Marking the notes read deletes both files but keeps the shown text, now no longer new.
  manager_.MarkReleaseNotesRead();
  notes = DecodedJson(manager_.ReleaseNotesJson());
  EXPECT_EQ(notes["isNew"], false);
  EXPECT_EQ(notes["html"], "<p>reader</p>");
  EXPECT_FALSE(g_fileSystem->Exists(ReleaseNotesPath(true)));
  EXPECT_FALSE(g_fileSystem->Exists(ReleaseNotesPath(false)));
}

TEST_F(BundleUpdaterTest, BundleSignatureIsReadFromTheFileName) {
  const std::string bytes = update_.BundleBytes("3.3.9");
  const std::string valid = UpdateServerForTests::SignedBundleName("editor_3.3.9", bytes);
  // Takes the text between "editor_3.3.9_" and ".idxar", which is the signature piece alone.
  const std::string signature = valid.substr(std::string("editor_3.3.9_").size(),
                                             valid.size() - std::string("editor_3.3.9_.idxar").size());
  struct Case {
    std::string name;
    bool verifies;
  } cases[] = {
      {valid, true},
      {"editor_" + signature + ".idxar", false},  // three pieces
      {UpdateServerForTests::SignedBundleName("editor_3.3.9", bytes + "!"), false},
      {"editor_3.3.9_notbase64!_x.idxar", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRawFile(folder().CachePath(c.name), bytes);
    EXPECT_EQ(VerifyBundle(folder().CachePath(c.name)), c.verifies);
  }
  // A well-formed name with no file behind it fails on the existence check.
  EXPECT_FALSE(VerifyBundle(folder().CachePath("missing_" + signature + "_x.idxar")));
  EXPECT_FALSE(VerifyBundle(""));
}

}  // namespace
