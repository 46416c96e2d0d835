/*
 * Drives the controller's backup, tutorial and help handlers by posting messages from a real test
 * window's page and reading back what that page received. Before each test the fixture puts a
 * fresh BackupManager into the global preference store, clears the tutorialSilenced preference and
 * opens one window; after it, the manager is dropped. BackedUpDocument saves a document and takes
 * one full backup, so the index holds a single record. Heard empties the page's received list,
 * runs a script and returns each message the page got as a "name|data" line, so an empty string
 * means nothing was sent.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/completed_tutorials.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/user_preference_store.h"
#include "storage/backup_manager.h"
#include "storage/indexed_archive.h"
#include "storage/timeline_document.h"
#include "webapp/scripted_file_dialogs_for_tests.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/shell_open_recorder_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// The runtime is installed while this file's statics are initialised, before any test's SetUp
// opens a window.
const bool kRuntime = InstallTimelineWindowRuntime();

class TimelineControllerBackupsTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    // A new manager for each test keeps one test's backups out of the next; the deleter lambda is
    // what frees it when the owner is reset.
    g_userPreferenceStore->m_backupManager = InjectedOwner<BackupManager>(
        new BackupManager(m_folders.UserDataPath("Backup"), m_folders.UserDataPath("Special"),
                          false),
        [](BackupManager* manager) { delete manager; });
    // Without this reset a silenced flag left by an earlier test would add a SET_TUTORIAL_SILENCED
    // line to what SendTutorialState sends.
    SetBoolPreference(false, "tutorialSilenced");
    controller_ = OpenWindow();
    // Stops the test here, since every later step needs the page.
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }
  // Once the owner is reset, the controller's Backups() finds no manager, logs it and drops the
  // request.
  void TearDown() override { g_userPreferenceStore->m_backupManager.reset(); }

  // Not checked for null, so it is only valid between SetUp and TearDown.
  BackupManager& Backups() { return *g_userPreferenceStore->m_backupManager; }

  // A saved document with one full backup; its path.
  std::string BackedUpDocument(const std::string& text) {
    TimelineDocument document(m_folders.UserDataPath("Work"));
    EXPECT_TRUE(document.CreateWorkingArchives());
    const std::string path = m_folders.UserDataPath("Docs") + "/Plan.vexa";
    EXPECT_TRUE(document.SaveToDocument(text, path));
    // Takes the single full backup that the tests below read back from the index.
    EXPECT_TRUE(Backups().BackupDocument(path));
    return path;
  }

  // What the page heard after running `script`, one "name|data" a line.
  std::string Heard(CefRefPtr<CefBrowser> browser, const std::string& script) {
    // Clearing first leaves only the messages caused by this script.
    RunInPage(browser, "received = []; " + script);
    return Evaluate(browser, "received.join('\\n')");
  }
  std::string Heard(const std::string& script) { return Heard(browser_, script); }

  // Posting INITIALIZED is what lets SendTutorialState reach this window; a window that has not
  // posted it hears no tutorial state.
  void Initialize(CefRefPtr<CefBrowser> browser) {
    RunInPage(browser, "post({msg: 'nativeBroadcast:INITIALIZED'})");
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(TimelineControllerBackupsTest, BackupListIsTheStyledIndexEvenBeforeInitialisation) {
  // The window has not posted INITIALIZED, yet the answer still arrives; with no backups the
  // styled index is just "{}\n".
  EXPECT_EQ("nativeComms:BACKUP_DATA_RESULT|" + Base64EncodeToString("{}\n"),
            Heard("post({msg: 'nativeBroadcast:REQUEST_BACKUP_DATA'})"));

  const std::string path = BackedUpDocument("{\"fileVersion\": 14}");
  const Json::Value records = Backups().ToJson();
  ASSERT_EQ(1u, records.size());
  // The record's key is not known in advance, so it is read from the index and reused in the
  // expected text.
  const std::string key = records.getMemberNames()[0];
  const Json::Value& record = records[key];
  EXPECT_EQ(path, record["originalFilePath"].asString());
  ASSERT_EQ(1u, record["backupFiles"].size());
  const Json::Value& backup = record["backupFiles"][0];
  // The styled writer's layout: members in name order, three-space indents.
  const auto quoted = [](const Json::Value& value) { return "\"" + value.asString() + "\""; };
  // Numbers are written as plain integers to match the styled writer's output.
  const auto number = [](const Json::Value& value) { return std::to_string(value.asInt64()); };
  const std::string expected =
      "{\n"
      "   \"" + key + "\" : {\n"
      "      \"backupFiles\" : [\n"
      "         {\n"
      "            \"backupType\" : \"Full\",\n"
      "            \"fileName\" : " + quoted(backup["fileName"]) + ",\n"
      "            \"fileSize\" : " + number(backup["fileSize"]) + "\n"
      "         }\n"
      "      ],\n"
      "      \"guid\" : " + quoted(record["guid"]) + ",\n"
      "      \"latestBackupDate\" : " + quoted(record["latestBackupDate"]) + ",\n"
      "      \"latestBackupFileSize\" : " + number(record["latestBackupFileSize"]) + ",\n"
      "      \"numBackupFiles\" : " + number(record["numBackupFiles"]) + ",\n"
      "      \"originalFilePath\" : \"" + path + "\",\n"
      "      \"totalBackupSize\" : " + number(record["totalBackupSize"]) + "\n"
      "   }\n"
      "}\n";
  const std::string heard = Heard("post({msg: 'nativeBroadcast:REQUEST_BACKUP_DATA'})");
  const std::string name = "nativeComms:BACKUP_DATA_RESULT|";
  ASSERT_EQ(name, heard.substr(0, name.size()));
  // The data is Base64 text, so it is decoded before being compared with the styled layout.
  EXPECT_EQ(expected, Base64DecodeToString(heard.substr(name.size())));
}

TEST_F(TimelineControllerBackupsTest, RestoreWritesTheChosenFileOnlyForAListedBackup) {
  const std::string text = "{\"fileVersion\": 14, \"title\": \"restored\"}";
  const std::string path = BackedUpDocument(text);
  const Json::Value records = Backups().ToJson();
  const std::string listed =
      records[records.getMemberNames()[0]]["backupFiles"][0]["fileName"].asString();
  const std::string target = m_folders.UserDataPath("Restored") + "/Copy.vexa";
  // The handler never answers the page, so each restore is expected to return an empty string.
  const auto restore = [&](const std::string& original, const std::string& name) {
    return Heard("post({msg: 'nativeBroadcast:RESTORE_BACKUP', origPath: " +
                 ToSingleQuotedScriptLiteral(original) +
                 ", backupFile: " + ToSingleQuotedScriptLiteral(name) + "})");
  };

  {
    SCOPED_TRACE("cancelled");
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs;
    // No scripted path makes the dialog come back empty, so the handler returns before restoring
    // and shows no alert.
    EXPECT_EQ("", restore(path, listed));
    // There is exactly one save request, and it uses the Vexa filter.
    EXPECT_TRUE(dialogs.AskedForOneVexaSave());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(g_fileSystem->Exists(target));
  }
  // Names the index does not list, including one that climbs out of the
  // document's backup folder, and a document without backups.
  const std::pair<std::string, std::string> refused[] = {
      {path, "../index.json"}, {path, "2020-01-01 0000.full.vexaBk"}, {path + "x", listed}};
  for (const auto& request : refused) {
    SCOPED_TRACE(request.first + " " + request.second);
    // The alert needs one scripted answer; the dialog returns the target path, so the refusal
    // comes from the manager and not from a cancel.
    ScriptedMessageBoxes boxes({IDOK});
    ScriptedFileDialogs dialogs({target});
    EXPECT_EQ("", restore(request.first, request.second));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Recover backup failed", boxes.Boxes()[0].caption);
    EXPECT_EQ("We were unable to recover the backup file", boxes.Boxes()[0].text);
    EXPECT_FALSE(g_fileSystem->Exists(target));
  }
  // Besides the name listed in the index, the manager also accepts latest.vexaBk for this
  // document.
  for (const std::string& name : {listed, std::string("latest.vexaBk")}) {
    SCOPED_TRACE(name);
    // Removing the file from the previous pass makes sure this pass really wrote it.
    g_fileSystem->RemoveItem(target);
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs dialogs({target});
    EXPECT_EQ("", restore(path, name));
    EXPECT_TRUE(boxes.Boxes().empty());
    const IndexedArchiveData restored =
        IndexedArchive::ReadFile(target, {"timeline", "timeline3.json"});
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(restored.Bytes()), restored.size));
  }
}

TEST_F(TimelineControllerBackupsTest, DeletionsChangeOnlyTheNamedDocumentsBackupsAndSendNothing) {
  const std::string path = BackedUpDocument("{\"fileVersion\": 14}");
  ScriptedMessageBoxes boxes;
  const std::string other =
      "post({msg: 'nativeBroadcast:DELETE_ALL_BACKUPS_FOR_FILE', filepath: 'C:/Other.vexa'});"
      "post({msg: 'nativeBroadcast:DELETE_ALL_BUT_LATEST_BACKUP_FOR_FILE',"
      "      filepath: 'C:/Other.vexa'})";
  const Json::Value before = Backups().ToJson();
  // A path with no backups leaves the index exactly as it was, and neither deletion sends the page
  // anything.
  EXPECT_EQ("", Heard(other));
  EXPECT_EQ(before, Backups().ToJson());

  const std::string quoted = ToSingleQuotedScriptLiteral(path);
  EXPECT_EQ("", Heard("post({msg: 'nativeBroadcast:DELETE_ALL_BUT_LATEST_BACKUP_FOR_FILE', "
                      "filepath: " + quoted + "})"));
  Json::Value records = Backups().ToJson();
  ASSERT_EQ(1u, records.size());
  const Json::Value& record = records[records.getMemberNames()[0]];
  // The record stays but lists no backup files, while the separate latest copy is still on disk.
  EXPECT_EQ(0u, record["backupFiles"].size());
  EXPECT_TRUE(g_fileSystem->Exists(Backups().LatestCopyPath(record["guid"].asString())));

  EXPECT_EQ("", Heard("post({msg: 'nativeBroadcast:DELETE_ALL_BACKUPS_FOR_FILE', filepath: " +
                      quoted + "})"));
  // Deleting all removes the document's record from the index.
  EXPECT_EQ(0u, Backups().ToJson().size());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TimelineControllerBackupsTest, TutorialStateReachesEveryInitialisedWindow) {
  CefRefPtr<TimelineController> second = OpenWindow();
  ASSERT_TRUE(second);
  CefRefPtr<CefBrowser> secondBrowser = second->GetBrowser();
  Initialize(browser_);
  // Empties the second page's list so the check below sees only what this step sends.
  Evaluate(secondBrowser, "received = []");

  // The second page has not reported its initialisation: it hears nothing.
  EXPECT_EQ("nativeComms:SET_COMPLETED_TUTORIAL_STEPS|" + Base64EncodeToString("intro"),
            Heard("post({msg: 'nativeBroadcast:MARK_TUTORIAL_STEPS_COMPLETE', stepIds: 'intro'})"));
  // The first window heard the steps and the second, not yet initialised, heard nothing.
  EXPECT_EQ("", Evaluate(secondBrowser, "received.join('\\n')"));

  Initialize(secondBrowser);
  Evaluate(browser_, "received = []");
  // Each mark appends to the stored list with a comma, so "intro" followed by "a,b" gives
  // "intro,a,b".
  const std::string steps = "nativeComms:SET_COMPLETED_TUTORIAL_STEPS|" + Base64EncodeToString("intro,a,b");
  EXPECT_EQ(steps, Heard(secondBrowser, "post({msg: 'nativeBroadcast:MARK_TUTORIAL_STEPS_COMPLETE',"
                                        " stepIds: 'a,b'})"));
  // Steps posted from the second window also reach the first.
  EXPECT_EQ(steps, Evaluate(browser_, "received.join('\\n')"));
  EXPECT_EQ("intro,a,b", ReadCompletedTutorialSteps());

  // Only a real boolean true sets the flag; a missing member or the string 'true' stores false, as
  // an explicit false does.
  const struct {
    const char* message;
    bool stored;
    const char* heard;
  } cases[] = {
      {"{msg: 'nativeBroadcast:SILENCE_TUTORIAL', silenced: true}", true,
       "\nnativeComms:SET_TUTORIAL_SILENCED|"},
      {"{msg: 'nativeBroadcast:SILENCE_TUTORIAL', silenced: false}", false, ""},
      {"{msg: 'nativeBroadcast:SILENCE_TUTORIAL', silenced: true}", true,
       "\nnativeComms:SET_TUTORIAL_SILENCED|"},
      {"{msg: 'nativeBroadcast:SILENCE_TUTORIAL'}", false, ""},
      {"{msg: 'nativeBroadcast:SILENCE_TUTORIAL', silenced: 'true'}", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Evaluate(browser_, "received = []");
    // The message goes from the second window, and the first is checked too because the state goes
    // to every initialised window.
    const std::string heard = Heard(secondBrowser, std::string("post(") + c.message + ")");
    // The setting is saved first, and every saved preference reaches the pages.
    const std::string expected = "nativeComms:PREFERENCE_DATA_FROM_NATIVE|" +
                                 g_userPreferenceStore->ToBase64Json() + "\n" + steps + c.heard;
    EXPECT_EQ(expected, heard);
    EXPECT_EQ(expected, Evaluate(browser_, "received.join('\\n')"));
    EXPECT_EQ(c.stored, GetBoolPreference("tutorialSilenced"));
  }
}

TEST_F(TimelineControllerBackupsTest, HelpOpensTheConfiguredSiteWithTheCampaignQuery) {
  const std::string query =
      "?utm_source=desktop_app&utm_medium=in_app_link&utm_campaign=app_help_menu";
  const std::string settings = m_folders.UserDataPath("Settings") + "/settings.json";
  const struct {
    const char* settings;  // null: no settings file
    std::string opened;
  } cases[] = {
      {nullptr, "https://help.vexatimeline.example" + query},
      {"{\"HelpSiteBaseUrl\": \"https://help.test/\"}", "https://help.test" + query},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    // Removing the file on each pass keeps the first case free of settings left by an earlier run.
    g_fileSystem->RemoveItem(settings);
    if (c.settings) WriteRawFile(settings, c.settings);
    // The recorder captures the shell call rather than opening a browser.
    ShellOpenRecorder shell;
    EXPECT_EQ("", Heard("post({msg: 'nativeBroadcast:SHOW_HELP'})"));
    ASSERT_EQ(1u, shell.Calls().size());
    EXPECT_EQ(std::vector<std::string>{c.opened}, shell.Opened());
    // The address is opened with the "open" verb, no parameters and a normal window.
    EXPECT_EQ(L"open", shell.Calls()[0].verb);
    EXPECT_EQ(L"", shell.Calls()[0].parameters);
    EXPECT_EQ(SW_SHOWNORMAL, shell.Calls()[0].show);
  }
}

}  // namespace
}  // namespace vexatimeline
