/*
 * Runs the controller's document handling against real files: each test writes ".vexa" documents
 * that carry one attachment, opens them with OpenFile or with page messages sent through Post, and
 * then checks four things. These are the alerts caught by ScriptedMessageBoxes, the count of
 * special backups, the recent files list, and the controller's private state read through
 * TimelineControllerTestPeer. SetUp installs a backup manager and editor and reader bundles at
 * file versions 14 and 16 before the window opens, so every version limit in OpenDocumentFile is
 * measured against those two numbers. Scripted dialogs and boxes give the user's answers, and
 * TearDown removes the manager and bundles.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/recent_files_list.h"
#include "platform/user_preference_store.h"
#include "platform/win_scoped_handle.h"
#include "storage/backup_manager.h"
#include "storage/failing_file_system_for_tests.h"
#include "storage/indexed_archive.h"
#include "storage/timeline_document.h"
#include "webapp/scripted_file_dialogs_for_tests.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/shell_open_recorder_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// The value is never read. Because the call sits in a namespace-scope initializer, it runs during
// static initialization, before any test.
const bool kRuntime = InstallTimelineWindowRuntime();

// The editor edits documents up to file version 14, the reader shows them
// up to 16: downloaded bundles that say so.
const int kEditorFileVersion = 14;
// OpenDocumentFile compares a file's version with both of these numbers. With 14 and 16, versions
// up to 14 open for editing, 15 and 16 open read-only, and 17 is refused as newer.
const int kReaderFileVersion = 16;

// The version is pasted in as raw JSON text, so a caller can pass a quoted string, a fraction or
// an out-of-range number. For example, "14" gives {"fileVersion":14,"events":[]}, which is 30
// characters.
std::string TimelineText(const std::string& fileVersion) {
  return "{\"fileVersion\":" + fileVersion + ",\"events\":[]}";
}

class TimelineControllerDocumentsTest : public TimelineWindowTest {
 protected:
  // The backup manager must exist before any document opens. Backups() returns null without it,
  // and then both the special backup made on open and NotifyDocumentSaved are skipped silently.
  // Clearing recent files makes InRecentFiles reflect only this test.
  void SetUp() override {
    g_userPreferenceStore->m_backupManager = InjectedOwner<BackupManager>(
        new BackupManager(m_folders.UserDataPath("Backup"), SpecialFolder(), false),
        [](BackupManager* manager) { delete manager; });
    // Both bundles go in before OpenWindow, so WebAppFileVersion reads 14 for the editor and 16
    // for the reader from the very first open.
    InstallWebAppBundle(false, kEditorFileVersion);
    InstallWebAppBundle(true, kReaderFileVersion);
    g_recentFilesList->Clear();
    controller_ = OpenWindow();
    // An assert in SetUp ends the test here, so no test body runs with a null controller_.
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }
  // Resetting both globals means the next test's SetUp starts with no backup manager and no
  // bundles left over from this one.
  void TearDown() override {
    g_userPreferenceStore->m_backupManager.reset();
    UninstallWebAppBundles();
  }

  std::string SpecialFolder() { return m_folders.UserDataPath("Special"); }
  // The listing is not recursive. Tests compare the count before and after an action, because
  // backups pile up over several opens within one test.
  size_t SpecialBackups() { return g_fileSystem->ListDirectory(SpecialFolder(), {}, false).size(); }

  // A ".vexa" document with this timeline text and one attachment.
  std::string WriteDocument(const std::string& name, const std::string& text) {
    // The working copy lives under Work and the saved file under Docs. Each document holds
    // attachment A1 with the nine bytes "PNG bytes", a size that later checks rely on.
    TimelineDocument document(m_folders.UserDataPath("Work/" + name));
    EXPECT_TRUE(document.CreateWorkingArchives());
    const std::string attachment = m_folders.UserDataPath("Work") + "/photo.png";
    EXPECT_TRUE(g_fileSystem->WriteTextFile(attachment, "PNG bytes"));
    EXPECT_TRUE(document.AddAttachmentFromPath("A1", "photo.png", attachment));
    const std::string path = m_folders.UserDataPath("Docs") + "/" + name;
    EXPECT_TRUE(document.SaveToDocument(text, path));
    return path;
  }

  static std::string TimelineOf(const std::string& path) {
    // Reads only the timeline/timeline3.json entry of the archive and turns its data.size bytes
    // into a string, so tests can compare it with pushed text.
    const IndexedArchiveData data = IndexedArchive::ReadFile(path, {"timeline", "timeline3.json"});
    return std::string(reinterpret_cast<const char*>(data.Bytes()), data.size);
  }

  static std::vector<std::string> Captions(const ScriptedMessageBoxes& boxes) {
    // Caption and text are joined with ": ", so an expectation reads like "Unable to open file: "
    // plus one of the controller's messages.
    std::vector<std::string> captions;
    for (const auto& box : boxes.Boxes()) captions.push_back(box.caption + ": " + box.text);
    return captions;
  }

  static bool InRecentFiles(const std::string& path) {
    const std::vector<std::string> recent = g_recentFilesList->GetRecentFiles();
    return std::find(recent.begin(), recent.end(), path) != recent.end();
  }

  // The peer reaches private members such as _documentText, _unsavedChanges and _displayName,
  // which have no public getters.
  TimelineControllerTestPeer Peer() { return TimelineControllerTestPeer(controller_.get()); }

  // A message sent this way enters the controller the same way one from the page itself would,
  // through the page's post function.
  void Post(const std::string& message) { RunInPage(browser_, "post(" + message + ")"); }

  // A box no test expects answers at once instead of waiting for a user.
  ScriptedMessageBoxes unexpectedBoxes_;
  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

// What the page pushes: the whole text with its settings after every change.
std::string PushData(const std::string& json, const std::string& extra = "") {
  // The extra text is placed inside the object literal, so callers start it with a comma, as in ",
  // attachments: []".
  return "{msg: 'nativeBroadcast:PUSH_DATA_TO_NATIVE', actionType: 'edit', json: " +
         ToSingleQuotedScriptLiteral(json) + ", syncEnabled: false, syncPath: ''" + extra + "}";
}

// Each name gets a copy of a valid version 14 document, so the refusal comes only from the name.
// The test expects "A.VEXA" to be refused, which means case matters when the extension is
// compared.
TEST_F(TimelineControllerDocumentsTest, UnrecognisedExtensionsAreRefused) {
  const std::string folder = m_folders.UserDataPath("Docs");
  const std::string valid = WriteDocument("Plan.vexa", TimelineText("14"));
  for (const std::string name : {"a", "A.VEXA", "Plan.vexa2", "Plan.vexaxml"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    ASSERT_TRUE(g_fileSystem->CopyFile(valid, path));
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->OpenFile(path));
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{
                                   "Unable to open file: The selected file is not a recognised timeline format"});
    // RefuseOpen leaves the document and clears its name, so a refused file leaves no document, no
    // path and no recent entry.
    EXPECT_FALSE(controller_->HasDocument());
    EXPECT_EQ("", controller_->DocumentPath());
    EXPECT_FALSE(InRecentFiles(path));
  }
}

// The table walks one file through every branch of the version checks. Versions up to 10 get a
// special backup, and a missing member is treated like those. Versions 15 and 16 pass the editor
// limit but not the reader's, so they open read-only. Version 17 passes both limits and is refused
// as newer. A quoted version, a fraction and an out-of-range number fail FileVersionReadable and
// get the "not valid" alert.
TEST_F(TimelineControllerDocumentsTest, FileVersionDecidesBackupReadOnlyAndRefusal) {
  const std::string valid = "Unable to open file: The selected file does not appear to be valid";
  const std::string newer =
      "Unable to open file: The selected file was created with a newer version of Vexa Timeline. "
      "Please update and try again.";
  const struct {
    std::string fileVersion;  // JSON text of the member; "" for none
    bool opens;
    bool specialBackup;
    bool readOnly;
    std::string alert;
  } cases[] = {
      {"10", true, true, false, ""},
      {"11", true, false, false, ""},
      {"14", true, false, false, ""},
      {"", true, true, false, ""},
      {"15", true, false, true, ""},
      {"16", true, false, true, ""},
      {"17", false, false, false, newer},
      {"\"14\"", false, false, false, valid},
      {"1.5", false, false, false, valid},
      {"4294967310", false, false, false, valid},
  };
  // The counter gives each case its own file name, so no case opens a document that an earlier
  // case wrote.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE("fileVersion " + c.fileVersion);
    const std::string text =
        c.fileVersion.empty() ? "{\"events\":[]}" : TimelineText(c.fileVersion);
    const std::string path = WriteDocument("Plan " + std::to_string(++n) + ".vexa", text);
    const size_t backupsBefore = SpecialBackups();
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(c.opens, controller_->OpenFile(path));
    // This works only because a refused newer file returns before the backup step and an
    // unreadable one returns even earlier.
    EXPECT_EQ(c.specialBackup ? backupsBefore + 1 : backupsBefore, SpecialBackups());
    EXPECT_EQ(c.opens, controller_->HasDocument());
    EXPECT_EQ(c.opens ? path : std::string(), controller_->DocumentPath());
    EXPECT_EQ(c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert},
              Captions(boxes));
    if (c.opens) {
      EXPECT_EQ(c.readOnly, controller_->ReadOnly());
      EXPECT_EQ(text, Peer().DocumentText());
      EXPECT_FALSE(Peer().UnsavedChanges());
      EXPECT_TRUE(InRecentFiles(path));
    } else {
      // After a refusal the window is untitled, even though an earlier case in this loop had left
      // a named document open.
      EXPECT_EQ("Untitled", Peer().DisplayName());
    }
  }
  // The reader's page shows what only the reader can.
  ASSERT_TRUE(controller_->OpenFile(WriteDocument("Newer.vexa", TimelineText("15"))));
  // A version 15 document is only within the reader's limit, so the test waits until the window
  // has switched to the reader's page.
  EXPECT_TRUE(cefstandin::RunUntil(
      [&] { return browser_->GetMainFrame()->GetURL().ToString().find("http://reader/") == 0; }));
}

// A document another program holds open without sharing: the page hears
// what it hears of any file without a timeline, the output says why.
TEST_F(TimelineControllerDocumentsTest, ALockedDocumentIsRefusedAndTheOutputSaysWhy) {
  // A share mode of 0 makes the controller's copy fail with a sharing violation, error 32.
  // OpenDocumentFile logs that through LogWin32Error, then finds no text and shows only the
  // general "not valid" alert.
  const std::string path = WriteDocument("Locked.vexa", TimelineText("14"));
  {
    const VXWINScopedHandle lock(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, 0, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock.IsValid());
    // This clears any output written so far, so the search below sees only what this open wrote.
    TakeOutput();
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->OpenFile(path));
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{
                                   "Unable to open file: The selected file does not appear to be valid"});
    const std::string output = TakeOutput();
    EXPECT_NE(std::string::npos,
              output.find(path + ": error 32: " + Win32ErrorText(ERROR_SHARING_VIOLATION) + "\n"))
        << output;
  }
  // Once the scoped handle closes the lock is gone, and the same file opens normally, which shows
  // the refusal left nothing behind.
  EXPECT_TRUE(controller_->OpenFile(path));
}

TEST_F(TimelineControllerDocumentsTest, ReadOnlyFileOpensWritableAndIsNotSavedOver) {
  const std::string path = WriteDocument("Locked.vexa", TimelineText("14"));
  const std::wstring wide = Utf8ToWide(path);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
  bool ok = false;
  const std::string before = g_fileSystem->ReadTextFile(path, &ok);

  ASSERT_TRUE(controller_->OpenFile(path));
  // The working copy must come out writable even though the source file is read-only, so edits can
  // still reach it.
  EXPECT_FALSE(GetFileAttributesW(Utf8ToWide(Peer().Document().ArchivePath()).c_str()) &
               FILE_ATTRIBUTE_READONLY);
  // An added space makes the pushed text differ from the text the document holds, which marks the
  // document changed and gives SaveFile something to write.
  Post(PushData(TimelineText("14") + " "));
  {
    ScriptedMessageBoxes boxes;
    Post("{msg: 'nativeBroadcast:FILE_SAVE'}");
    // ShowSaveFailure checks the target's attributes, so a read-only target gets its own message
    // instead of the general one.
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{"Unable to save file: The file is read-only."});
  }
  EXPECT_TRUE(Peer().UnsavedChanges());
  EXPECT_EQ(before, g_fileSystem->ReadTextFile(path, &ok));
  // The attribute is cleared at the end so the file can be removed or rewritten after the test.
  EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_READONLY);
  SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(TimelineControllerDocumentsTest, FailedWritesLeaveTheFileAndSaySo) {
  const std::string path = WriteDocument("Plan.vexa", TimelineText("14"));
  ASSERT_TRUE(controller_->OpenFile(path));
  bool ok = false;
  const std::string before = g_fileSystem->ReadTextFile(path, &ok);
  const std::string couldNotWrite = "Unable to save file: Vexa Timeline could not write the file.";
  Post(PushData(TimelineText("14") + " "));

  {
    SCOPED_TRACE("the document held open without sharing for the whole save");
    // FILE_SHARE_READ alone lets others read the file but not write, replace or delete it, so
    // putting the new copy in place must fail. The file is not read-only, so the alert is the
    // general one.
    VXWINScopedHandle holder(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, holder.Get());
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->HandleFileSaveMessage());
    holder.Reset();
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{couldNotWrite});
  }
  {
    SCOPED_TRACE("the timeline entry cannot be written into the working copy");
    // Here it is the working copy that is held, and every output stream fails as well, so the save
    // fails before the document file is touched.
    VXWINScopedHandle holder(CreateFileW(Utf8ToWide(Peer().Document().ArchivePath()).c_str(), GENERIC_READ,
                                         FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, holder.Get());
    FailingFileSystem failing;
    failing.failOutputStream = FailingFileSystem::Always();
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->HandleFileSaveMessage());
    holder.Reset();
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{couldNotWrite});
  }
  EXPECT_TRUE(Peer().UnsavedChanges());
  EXPECT_TRUE(Peer().ChangedSinceAutosave());
  // Both failures leave the bytes on disk exactly as before, and the changed flags stay set
  // because FinishSave never ran.
  EXPECT_EQ(before, g_fileSystem->ReadTextFile(path, &ok));
  // Nothing of ours is left beside the file (Wine's ReplaceFileW leaves
  // files of its own when it fails).
  for (const std::string& file : g_fileSystem->ListDirectory(m_folders.UserDataPath("Docs"), {}, false))
    EXPECT_EQ(std::string::npos, file.find("/vx~")) << file;

  // Once the file is free again the same save goes through.
  ScriptedMessageBoxes boxes;
  // Once the handles are closed the same message succeeds. The attachment entry still holds 9
  // bytes, so the one-step replacement kept attachments as well as the text.
  EXPECT_TRUE(controller_->HandleFileSaveMessage());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_FALSE(Peer().UnsavedChanges());
  EXPECT_TRUE(IndexedArchive::IsValidDocument(path));
  EXPECT_EQ(IndexedArchive::ReadFile(path, {"attachments", "A1"}).size, 9u);
}

// HasTextToSave is false when a window is read-only or has no text. Both save handlers then return
// false without any alert, because an alert is shown only when there was text to write.
TEST_F(TimelineControllerDocumentsTest, NothingToSaveIsNoWriteFailure) {
  const std::string chosen = m_folders.UserDataPath("Docs") + "/Plan.vexa";
  {
    SCOPED_TRACE("an untitled document before the page pushed any text");
    // This window has no path, so the save goes through Save As. The dialog returns a path, but
    // SaveFile writes nothing there.
    Post("{msg: 'nativeBroadcast:FILE_CREATED'}");
    ScriptedFileDialogs dialogs({chosen});
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->HandleFileSaveMessage());
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{});
    EXPECT_FALSE(g_fileSystem->Exists(chosen));
  }

  // A version 15 document opens read-only. The file on disk must not change after either kind of
  // save, which is checked again at the end.
  const std::string newer = WriteDocument("Newer.vexa", TimelineText("15"));
  ASSERT_TRUE(controller_->OpenFile(newer));
  ASSERT_TRUE(controller_->ReadOnly());
  bool ok = false;
  const std::string before = g_fileSystem->ReadTextFile(newer, &ok);
  {
    SCOPED_TRACE("a read-only window");
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->HandleFileSaveMessage());
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("a read-only window saved as another file");
    ScriptedFileDialogs dialogs({chosen});
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->HandleFileSaveAsMessage());
    EXPECT_EQ(Captions(boxes), std::vector<std::string>{});
    EXPECT_FALSE(g_fileSystem->Exists(chosen));
  }
  EXPECT_EQ(before, g_fileSystem->ReadTextFile(newer, &ok));
}

// A ".tsf" file is opened as text, without a document path, and its version stays 0. Because 0 is
// at most 10, exactly one special backup is made.
TEST_F(TimelineControllerDocumentsTest, UntitledTextFileIsSavedAsAVexaDocument) {
  const std::string tsf = m_folders.UserDataPath("Docs") + "/Old.tsf";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(tsf, TimelineText("3")));
  ASSERT_TRUE(controller_->OpenFile(tsf));
  EXPECT_EQ("", controller_->DocumentPath());
  EXPECT_TRUE(Peer().Tsf());
  EXPECT_EQ(1u, SpecialBackups());

  // The chosen name has no extension, so WithDocumentExtension turns "Plan" into "Plan.vexa". The
  // display name is then "Plan".
  const std::string chosen = m_folders.UserDataPath("Docs") + "/Plan";
  ScriptedFileDialogs dialogs({chosen});
  ScriptedMessageBoxes boxes;
  Post("{msg: 'nativeBroadcast:FILE_SAVE'}");
  EXPECT_TRUE(dialogs.AskedForOneVexaSave());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(chosen + ".vexa", controller_->DocumentPath());
  EXPECT_EQ("Plan", Peer().DisplayName());
  EXPECT_EQ(TimelineText("3"), TimelineOf(chosen + ".vexa"));
  EXPECT_TRUE(InRecentFiles(chosen + ".vexa"));
}

// A cancelled dialog returns before anything changes. For a read-only target, SetDocumentName runs
// first, and then the earlier path and name are put back when SaveFile fails.
TEST_F(TimelineControllerDocumentsTest, CancelledOrFailedSaveAsChangesNothing) {
  const std::string path = WriteDocument("Plan.vexa", TimelineText("14"));
  ASSERT_TRUE(controller_->OpenFile(path));
  Post(PushData(TimelineText("14") + " "));
  const std::string locked = WriteDocument("Locked.vexa", TimelineText("14"));
  ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(locked).c_str(), FILE_ATTRIBUTE_READONLY));

  for (const std::string& answer : {std::string(), locked}) {
    SCOPED_TRACE(answer.empty() ? "cancelled" : "read-only target");
    ScriptedFileDialogs dialogs({answer});
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(controller_->HandleFileSaveAsMessage());
    EXPECT_EQ(path, controller_->DocumentPath());
    EXPECT_EQ("Plan", Peer().DisplayName());
    EXPECT_TRUE(Peer().UnsavedChanges());
    EXPECT_EQ(answer.empty() ? std::vector<std::string>{}
                             : std::vector<std::string>{"Unable to save file: The file is read-only."},
              Captions(boxes));
  }
  SetFileAttributesW(Utf8ToWide(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
  // FinishSave never ran, so the path that failed was never added to recent files.
  EXPECT_FALSE(InRecentFiles(locked));
}

// A recent-file request gives its path under "fullPath" or, from the welcome page, under "data". A
// missing file only raises the alert and the handler still returns true.
TEST_F(TimelineControllerDocumentsTest, RecentFileOpensHereOnlyWhileTheWindowIsEmpty) {
  const std::string first = WriteDocument("First.vexa", TimelineText("14"));
  {
    ScriptedMessageBoxes boxes;
    Post("{msg: 'nativeBroadcast:FILE_OPEN_RECENT', fullPath: " +
         ToSingleQuotedScriptLiteral(first + ".gone") + "}");
    EXPECT_EQ(Captions(boxes),
              std::vector<std::string>{"Could not open file: The specified file no longer exists"});
  }
  Post("{msg: 'nativeBroadcast:WELCOME_RECENT_FILE_OPENED', data: " + ToSingleQuotedScriptLiteral(first) +
       "}");
  EXPECT_EQ(first, controller_->DocumentPath());

  // Asked for the document it shows already, the window keeps it and nothing
  // new opens.
  ScriptedFileDialogs dialogs({first});
  // The window now holds a document, so OpenHere passes the path to ShowOrOpenPath instead of
  // opening it here. For the same path, the test expects no new window and the same document.
  Post("{msg: 'nativeBroadcast:FILE_OPEN'}");
  EXPECT_EQ(1u, dialogs.Requests().size());
  EXPECT_EQ(1u, m_manager->root_windows().size());
  EXPECT_EQ(first, controller_->DocumentPath());
}

TEST_F(TimelineControllerDocumentsTest, PushedTextMarksTheDocumentChangedOnlyWhenItDiffers) {
  // Worked sizes: held is 30+100=130 characters, edited is 90 and shrunk is 30. 90 is not below
  // half of 130, so no backup is made, but 30 is below half of 90, so the file is kept aside
  // first.
  const std::string held = TimelineText("14") + std::string(100, ' ');
  const std::string path = WriteDocument("Plan.vexa", held);
  ASSERT_TRUE(controller_->OpenFile(path));
  const size_t backupsBefore = SpecialBackups();

  const std::string edited = TimelineText("14") + std::string(60, ' ');
  Post(PushData(edited, ", storeRelativePaths: true"));
  EXPECT_EQ(edited, Peer().DocumentText());
  EXPECT_TRUE(Peer().UnsavedChanges());
  EXPECT_TRUE(Peer().ChangedSinceAutosave());
  EXPECT_EQ(backupsBefore, SpecialBackups());

  Post("{msg: 'nativeBroadcast:FILE_SAVE'}");
  ASSERT_FALSE(Peer().UnsavedChanges());
  // After the save, the held text equals edited, so pushing the same text again marks nothing
  // changed and the autosave flag stays clear.
  Post(PushData(edited));
  EXPECT_FALSE(Peer().UnsavedChanges());
  EXPECT_FALSE(Peer().ChangedSinceAutosave());

  // Less than half of what was held: the file on disk is kept aside first.
  const std::string shrunk = TimelineText("14");
  Post(PushData(shrunk));
  EXPECT_EQ(backupsBefore + 1, SpecialBackups());
  EXPECT_EQ(shrunk, Peer().DocumentText());

  // No text at all is broken data: kept aside, nothing taken.
  Post("{msg: 'nativeBroadcast:FILE_SAVE'}");
  ASSERT_FALSE(Peer().UnsavedChanges());
  // An empty push is refused, so DocumentText keeps the shrunk text and nothing is marked changed.
  Post(PushData(""));
  EXPECT_EQ(shrunk, Peer().DocumentText());
  EXPECT_FALSE(Peer().UnsavedChanges());

  // Saved, the file holds the text pushed last.
  EXPECT_TRUE(controller_->HandleFileSaveMessage());
  EXPECT_EQ(shrunk, TimelineOf(path));
}

TEST_F(TimelineControllerDocumentsTest, ExampleOverUnsavedChangesAsksFirst) {
  // The built-in samples hold one example, a copy of this document.
  const std::string example = WriteDocument("Story.vexa", TimelineText("14"));
  // The services make the built-in samples list one entry, Story.vexa, and extract it by copying
  // the document written above. The services are reset at the end so later tests do not see them.
  UserPreferenceServices services;
  services.listEmbeddedArchiveEntries = [](const std::string&) {
    return std::string("[{\"blockIdentifier\":\"samples\",\"fileIdentifier\":\"Story.vexa\"}]");
  };
  services.extractEmbeddedArchiveEntry = [&](const std::string&, const std::string&,
                                             const std::string&, const std::string& destination) {
    return CopyFileW(Utf8ToWide(example).c_str(), Utf8ToWide(destination).c_str(), FALSE) != FALSE;
  };
  g_userPreferenceStore->SetServices(services);
  const std::string path = WriteDocument("Plan.vexa", TimelineText("14"));
  const std::string edited = TimelineText("14") + " ";

  // Cancel keeps the edited window. No discards the edits and opens the example untitled. Yes
  // saves the edits to Plan.vexa first, so the file holds the edited text afterwards.
  const struct {
    int answer;
    bool exampleOpens;
    std::string savedText;
  } cases[] = {{IDCANCEL, false, TimelineText("14")},
               {IDNO, true, TimelineText("14")},
               {IDYES, true, edited}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // OpenFile calls OpenDocumentFile directly and skips OpenHere, so it replaces whatever the
    // previous case left open.
    ASSERT_TRUE(controller_->OpenFile(path));
    Post(PushData(edited));
    ASSERT_TRUE(Peer().UnsavedChanges());
    ScriptedMessageBoxes boxes({c.answer});
    Post("{msg: 'nativeBroadcast:WELCOME_OPEN_EXAMPLE_FILE', exampleName: 'Story.vexa'}");
    EXPECT_EQ(std::vector<std::string>{"Unsaved changes: Do you want to save before closing?"},
              Captions(boxes));
    if (c.exampleOpens) {
      EXPECT_EQ("", controller_->DocumentPath());
      EXPECT_FALSE(Peer().UnsavedChanges());
    } else {
      EXPECT_EQ(path, controller_->DocumentPath());
      EXPECT_EQ(edited, Peer().DocumentText());
      EXPECT_TRUE(Peer().UnsavedChanges());
    }
    EXPECT_EQ(c.savedText, TimelineOf(path));
    if (c.answer == IDYES) {
      EXPECT_TRUE(controller_->OpenFile(path));
      EXPECT_EQ(edited, Peer().DocumentText());
    }
  }
  g_userPreferenceStore->SetServices(UserPreferenceServices());
}

// Attachments are checked against the page's list only when a push carries an "attachments"
// member. An empty list moves A1 out of the working copy into the attachment store, and listing A1
// again brings it back. The test expects a non-string entry such as 7 not to stop that.
TEST_F(TimelineControllerDocumentsTest, AttachmentListReconcilesOnlyWhenPushed) {
  const std::string path = WriteDocument("Plan.vexa", TimelineText("14"));
  ASSERT_TRUE(controller_->OpenFile(path));
  const std::string archive = Peer().Document().ArchivePath();

  Post(PushData(TimelineText("14")));
  EXPECT_TRUE(IndexedArchive::HasFile(Peer().Document().ArchivePath(), {"attachments", "A1"}));
  EXPECT_FALSE(Peer().UnsavedChanges());

  Post(PushData(TimelineText("14"), ", attachments: []"));
  EXPECT_FALSE(IndexedArchive::HasFile(Peer().Document().ArchivePath(), {"attachments", "A1"}));
  EXPECT_TRUE(IndexedArchive::HasFile(Peer().Document().AttachmentStorePath(), {"attachments", "A1"}));
  EXPECT_TRUE(Peer().UnsavedChanges());

  Post("{msg: 'nativeBroadcast:FILE_SAVE'}");
  ASSERT_FALSE(Peer().UnsavedChanges());
  Post(PushData(TimelineText("14"), ", attachments: ['A1', 7]"));
  EXPECT_TRUE(IndexedArchive::HasFile(Peer().Document().ArchivePath(), {"attachments", "A1"}));
  EXPECT_TRUE(Peer().ChangedSinceAutosave());
}

TEST_F(TimelineControllerDocumentsTest, ReadOnlyWindowKeepsNoPushedText) {
  const std::string text = TimelineText("15");
  ASSERT_TRUE(controller_->OpenFile(WriteDocument("Newer.vexa", text)));
  ASSERT_TRUE(controller_->ReadOnly());
  // The wait lasts until the reader page has loaded and defined post, so the push below really
  // reaches the controller. Without the wait, the test could pass with the message never sent.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return browser_->GetMainFrame()->GetURL().ToString().find("http://reader/") == 0 &&
           !browser_->IsLoading() && Evaluate(browser_, "typeof post") == "function";
  }));
  // The pushed text and the empty attachment list must both be ignored, because a read-only window
  // keeps its document exactly as it opened.
  Post(PushData("{\"fileVersion\":15,\"events\":[1]}", ", attachments: []"));
  EXPECT_EQ(text, Peer().DocumentText());
  EXPECT_FALSE(Peer().UnsavedChanges());
  EXPECT_TRUE(IndexedArchive::HasFile(Peer().Document().ArchivePath(), {"attachments", "A1"}));
}

TEST_F(TimelineControllerDocumentsTest, DataErrorKeepsTheFileAndTheUnsavedTextAside) {
  const std::string path = WriteDocument("Plan.vexa", TimelineText("14"));
  ASSERT_TRUE(controller_->OpenFile(path));
  Post(PushData(TimelineText("14") + " "));
  const size_t backupsBefore = SpecialBackups();

  ScriptedMessageBoxes boxes({IDOK});
  ShellOpenRecorder shell;
  // After the data error is reported, OK opens the recovery article, and the special folder gets
  // two more ".vexa" copies: one of the file as saved and one holding the unsaved text. The
  // changes stay unsaved.
  Post("{msg: 'nativeBroadcast:MAJOR_DATA_ERROR_TO_NATIVE'}");
  EXPECT_EQ(Captions(boxes),
            std::vector<std::string>{"An unexpected error has occurred: Please close and reopen your file.\n"
                                     "A backup of your file has been created.\nError code 3091.\n\n"
                                     "Click OK to learn more."});
  ASSERT_EQ(1u, shell.Opened().size());
  EXPECT_NE(std::string::npos, shell.Opened()[0].find("/article/266-error-3091-recovery-steps"));
  // The file as it was on disk, and a document with the unsaved text.
  std::vector<std::string> copies = g_fileSystem->ListDirectory(SpecialFolder(), {"vexa"}, false);
  EXPECT_EQ(backupsBefore + 2, copies.size());
  std::vector<std::string> texts;
  for (const std::string& copy : copies) texts.push_back(TimelineOf(copy));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), TimelineText("14")));
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), TimelineText("14") + " "));
  EXPECT_TRUE(Peer().UnsavedChanges());
}

TEST_F(TimelineControllerDocumentsTest, LinkSettingAndPreferencesFromThePage) {
  Post("{msg: 'nativeBroadcast:APP_STATE_CHANGED', storeRelativePaths: true}");
  EXPECT_TRUE(Peer().StoreRelativePaths());
  // A message without storeRelativePaths leaves the setting as it was. Only an explicit false
  // clears it.
  Post("{msg: 'nativeBroadcast:APP_STATE_CHANGED'}");
  EXPECT_TRUE(Peer().StoreRelativePaths());
  Post("{msg: 'nativeBroadcast:APP_STATE_CHANGED', storeRelativePaths: false}");
  EXPECT_FALSE(Peer().StoreRelativePaths());

  // The preference store keeps the known keys, and autoCheckUpdates stays a boolean. The apiSecret
  // key is dropped both from memory and from the file written to disk.
  Post("{msg: 'nativeBroadcast:PREFERENCES_CHANGED', skin: 'dark', globalFontSize: 13, "
       "autoCheckUpdates: false, apiSecret: 'x'}");
  const Json::Value preferences = g_userPreferenceStore->GetPreferences();
  EXPECT_EQ("dark", preferences["skin"].asString());
  EXPECT_EQ(13.0, preferences["globalFontSize"].asDouble());
  EXPECT_TRUE(preferences["autoCheckUpdates"].isBool());
  EXPECT_FALSE(preferences["autoCheckUpdates"].asBool());
  EXPECT_FALSE(preferences.isMember("apiSecret"));
  bool ok = false;
  EXPECT_EQ(std::string::npos,
            g_fileSystem->ReadTextFile(g_userPreferenceStore->FilePath(), &ok).find("apiSecret"));
}

}  // namespace
}  // namespace vexatimeline
