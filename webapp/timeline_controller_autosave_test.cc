#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/window_placement.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/timeline_document.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

const bool kRuntime = InstallTimelineWindowRuntime();

const char kText[] = "{\"fileVersion\":14,\"title\":\"Plan\"}";
// A document these tests' pages open: no file version above theirs.
const char kRestoredText[] = "{\"title\":\"Restored\"}";
// Above the editor's file version and within the reader's (see
// OpenRestoredNewerDocument).
const char kNewerText[] = "{\"fileVersion\":15,\"title\":\"Newer\"}";

// The timeline text of a document file; "" when it has none.
std::string TimelineTextOf(const std::string& path) {
  const IndexedArchiveData data =
      IndexedArchive::ReadFile(path, IndexedArchiveFileKey{kTimelineBlock, kTimelineFile});
  return data.size == 0 ? std::string()
                        : std::string(reinterpret_cast<const char*>(data.buffer.get()),
                                      static_cast<size_t>(data.size));
}

// Writes a document of the timeline text at path, as a save does, with one
// attachment ("ATT").
bool WriteDocument(const std::string& path, const std::string& text) {
  ScratchFolder working;
  TimelineDocument document(working.Path());
  const std::string picture = working / "picture.png";
  WriteRawFile(picture, "picture");
  return document.CreateWorkingArchives() &&
         document.AddAttachmentFromPath("ATT", "picture.png", picture) &&
         document.SaveToDocument(text, path);
}

// The page's push of its whole text after an edit.
std::string PushText(const std::string& text, const std::string& extra = "") {
  return "post({msg: 'nativeBroadcast:PUSH_DATA_TO_NATIVE', json: " +
         ToSingleQuotedScriptLiteral(text) + extra + "})";
}

class TimelineControllerAutosaveTest : public TimelineWindowTest {
 protected:
  void TearDown() override { UninstallWebAppBundles(); }

  // A window whose page has reported its initialisation (so the controller
  // knows its window handle) and has changed its document to kText: the
  // document `path` names, written with kRestoredText and opened, or ("")
  // one the page created.
  CefRefPtr<TimelineController> OpenChangedDocument(const std::string& path) {
    CefRefPtr<TimelineController> controller = OpenWindow();
    if (!controller) return nullptr;
    CefRefPtr<CefBrowser> browser = controller->GetBrowser();
    RunInPage(browser, "post({msg: 'nativeBroadcast:INITIALIZED'})");
    if (path.empty()) {
      RunInPage(browser, "post({msg: 'nativeBroadcast:FILE_CREATED'})");
    } else {
      EXPECT_TRUE(WriteDocument(path, kRestoredText));
      EXPECT_TRUE(controller->OpenFile(path));
    }
    RunInPage(browser, PushText(kText));
    EXPECT_TRUE(TimelineControllerTestPeer(controller.get()).ChangedSinceAutosave());
    EXPECT_NE(nullptr, controller->WindowHandle());
    return controller;
  }

  // A window that restored the autosave pair "OLD" of a document last saved
  // at `lastSaved`.
  CefRefPtr<TimelineController> OpenRestoredDocument(const std::string& lastSaved) {
    const std::string folder = g_fileSystem->UserDataPath("Autosave");
    EXPECT_TRUE(WriteDocument(folder + "/OLD.vexa", kRestoredText));
    WriteRawFile(folder + "/OLD.path", lastSaved);
    TimelineWindowRegistry::PushPendingRequest({folder + "/OLD.vexa", lastSaved, "OLD"});
    return OpenWindow();
  }

  // A window that restored a changed document newer than its editor from an
  // autosave, so it shows it for reading only; its page initialised.
  CefRefPtr<TimelineController> OpenRestoredNewerDocument() {
    InstallWebAppBundle(false, 14);
    InstallWebAppBundle(true, 16);
    const std::string autosaved = g_fileSystem->UserDataPath("Autosave") + "/NEWER.vexa";
    EXPECT_TRUE(WriteDocument(autosaved, kNewerText));
    TimelineWindowRegistry::PushPendingRequest({autosaved, m_folders / "Newer.vexa", "NEWER"});
    CefRefPtr<TimelineController> controller = OpenWindow();
    if (!controller) return nullptr;
    CefRefPtr<CefBrowser> browser = controller->GetBrowser();
    EXPECT_TRUE(cefstandin::RunUntil([&] {
      return browser->GetMainFrame()->GetURL().ToString().find("http://reader/") == 0 &&
             !browser->IsLoading() && Evaluate(browser, "typeof post") == "function";
    }));
    ScriptedMessageBoxes readOnlyBox({IDOK});
    RunInPage(browser, "post({msg: 'nativeBroadcast:INITIALIZED'})");
    EXPECT_TRUE(controller->ReadOnly());
    EXPECT_TRUE(TimelineControllerTestPeer(controller.get()).ChangedSinceAutosave());
    return controller;
  }

  static void Tick(TimelineController* controller) {
    AutosaveTimerProc(controller->WindowHandle(), WM_TIMER, 1, GetTickCount());
  }

  static bool Exists(const std::string& path) { return g_fileSystem->Exists(path); }
};

TEST_F(TimelineControllerAutosaveTest, UntitledChangedDocumentIsAutosavedOnceWithAnEmptyCompanion) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument("");
  ASSERT_TRUE(controller);
  TimelineControllerTestPeer peer(controller.get());
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  EXPECT_EQ(folder + "/" + controller->ObserverId() + ".vexa", controller->AutosaveFilePath());
  EXPECT_EQ(folder + "/" + controller->ObserverId() + ".path",
            controller->AutosaveOriginPathFile());
  EXPECT_EQ("", controller->PreviousAutosaveFilePath());
  EXPECT_EQ("", controller->PreviousAutosaveOriginPathFile());

  Tick(controller.get());
  EXPECT_EQ(kText, TimelineTextOf(controller->AutosaveFilePath()));
  EXPECT_TRUE(IndexedArchive::IsValidDocument(controller->AutosaveFilePath()));
  ASSERT_TRUE(Exists(controller->AutosaveOriginPathFile()));
  EXPECT_EQ("", ReadRawFile(controller->AutosaveOriginPathFile()));
  // An autosave is not a save.
  EXPECT_FALSE(peer.ChangedSinceAutosave());
  EXPECT_TRUE(peer.UnsavedChanges());

  // Nothing changed since: the next tick writes nothing.
  g_fileSystem->RemoveItem(controller->AutosaveFilePath());
  Tick(controller.get());
  EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, NothingIsWrittenUnlessEveryConditionHolds) {
  const std::string path = m_folders / "Plan.vexa";
  const struct {
    const char* name;
    std::function<CefRefPtr<TimelineController>()> open;
    // Written before the document, whose write then fails.
    bool companionWritten = false;
  } cases[] = {
      {"no document",
       [&] {
         CefRefPtr<TimelineController> controller = OpenChangedDocument(path);
         RunInPage(controller->GetBrowser(), "post({msg: 'nativeBroadcast:UPGRADE_WIZARD_CANCELLED'})");
         return controller;
       }},
      {"opened for reading", [&] { return OpenRestoredNewerDocument(); }},
      // As a new web-app bundle reloads it; its page has not reported its
      // initialisation again.
      {"page reloading",
       [&] {
         CefRefPtr<TimelineController> controller = OpenChangedDocument(path);
         CefRefPtr<CefBrowser> browser = controller->GetBrowser();
         Evaluate(browser, "window.__vxOldPage = 1");
         controller->LoadWebApp(true);
         EXPECT_TRUE(cefstandin::RunUntil([&] {
           return !browser->IsLoading() && Evaluate(browser, "typeof window.__vxOldPage") == "undefined";
         }));
         return controller;
       }},
      // The page cannot change a document without giving its text, so only
      // the peer makes this one: a changed document without text.
      {"no text from the page",
       [&] {
         CefRefPtr<TimelineController> controller = OpenChangedDocument(path);
         TimelineControllerTestPeer(controller.get()).SetDocumentText("");
         return controller;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<TimelineController> controller = c.open();
    ASSERT_TRUE(controller);
    Tick(controller.get());
    EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
    EXPECT_EQ(c.companionWritten, Exists(controller->AutosaveOriginPathFile()));
    EXPECT_TRUE(TimelineControllerTestPeer(controller.get()).ChangedSinceAutosave());
    controller->Close();
  }
  // A window that no controller claims.
  CefRefPtr<TimelineController> controller = OpenChangedDocument(path);
  ASSERT_TRUE(controller);
  AutosaveTimerProc(nullptr, WM_TIMER, 1, 0);
  EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, AChangeOfTheAttachmentsAloneIsAutosaved) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument(m_folders / "Plan.vexa");
  ASSERT_TRUE(controller);
  TimelineControllerTestPeer peer(controller.get());
  Tick(controller.get());
  ASSERT_EQ(1u, IndexedArchive::ListAttachments(controller->AutosaveFilePath()).size());

  // The page drops the picture and keeps its text.
  RunInPage(controller->GetBrowser(), PushText(kText, ", attachments: []"));
  EXPECT_TRUE(peer.ChangedSinceAutosave());
  Tick(controller.get());
  EXPECT_TRUE(IndexedArchive::ListAttachments(controller->AutosaveFilePath()).empty());
  EXPECT_EQ(kText, TimelineTextOf(controller->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, TwoWindowsAutosaveToTwoPairsNamedByTheirIds) {
  const std::string firstPath = m_folders / "First.vexa";
  const std::string secondPath = m_folders / "Second.vexa";
  CefRefPtr<TimelineController> first = OpenChangedDocument(firstPath);
  CefRefPtr<TimelineController> second = OpenChangedDocument(secondPath);
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->WindowHandle(), second->WindowHandle());
  Tick(first.get());
  Tick(second.get());
  EXPECT_NE(first->AutosaveFilePath(), second->AutosaveFilePath());
  EXPECT_EQ(firstPath, ReadRawFile(first->AutosaveOriginPathFile()));
  EXPECT_EQ(secondPath, ReadRawFile(second->AutosaveOriginPathFile()));
  EXPECT_EQ(kText, TimelineTextOf(first->AutosaveFilePath()));
  EXPECT_EQ(kText, TimelineTextOf(second->AutosaveFilePath()));

  // Closing one window removes its pair only.
  first->Close();
  EXPECT_FALSE(Exists(first->AutosaveFilePath()));
  EXPECT_FALSE(Exists(first->AutosaveOriginPathFile()));
  EXPECT_TRUE(Exists(second->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, NoAutosaveDocumentIsLeftWithoutItsCompanion) {
  const std::string path = m_folders / "Plan.vexa";
  CefRefPtr<TimelineController> controller = OpenChangedDocument(path);
  ASSERT_TRUE(controller);
  TimelineControllerTestPeer peer(controller.get());
  // A folder in the companion's place: its write fails.
  ASSERT_TRUE(g_fileSystem->CreateDirectories(controller->AutosaveOriginPathFile()));
  Tick(controller.get());
  EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
  EXPECT_TRUE(peer.ChangedSinceAutosave());

  // The document's own write failing keeps the flag for the next tick.
  g_fileSystem->RemoveDirectoryRecursively(controller->AutosaveOriginPathFile());
  ASSERT_TRUE(g_fileSystem->CreateDirectories(controller->AutosaveFilePath()));
  Tick(controller.get());
  EXPECT_TRUE(g_fileSystem->IsDirectory(controller->AutosaveFilePath()));
  EXPECT_TRUE(peer.ChangedSinceAutosave());

  g_fileSystem->RemoveDirectoryRecursively(controller->AutosaveFilePath());
  Tick(controller.get());
  EXPECT_EQ(kText, TimelineTextOf(controller->AutosaveFilePath()));
  EXPECT_EQ(path, ReadRawFile(controller->AutosaveOriginPathFile()));
  EXPECT_FALSE(peer.ChangedSinceAutosave());
}

// A file where the "Autosave" folder belongs: each tick fails, says so and
// keeps the change for the next one; closing the window still ends it.
TEST_F(TimelineControllerAutosaveTest, AFileInTheAutosaveFoldersPlaceFailsEachTickUntilItGoes) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument(m_folders / "Plan.vexa");
  ASSERT_TRUE(controller);
  TimelineControllerTestPeer peer(controller.get());
  const std::string autosave = controller->AutosaveFilePath();
  const std::string folder = m_folders / "Autosave";
  ASSERT_TRUE(g_fileSystem->RemoveDirectoryRecursively(folder));
  WriteRawFile(folder, "not a folder");
  TakeOutput();

  EXPECT_NO_THROW(Tick(controller.get()));
  EXPECT_TRUE(peer.ChangedSinceAutosave());
  EXPECT_NE(std::string::npos, TakeOutput().find("\"Autosave\" cannot be made: "));
  EXPECT_EQ("not a folder", ReadRawFile(folder));

  ASSERT_TRUE(g_fileSystem->RemoveItem(folder));
  Tick(controller.get());
  EXPECT_EQ(kText, TimelineTextOf(autosave));
  EXPECT_FALSE(peer.ChangedSinceAutosave());

  // Close, which the controller's destructor calls, with the file back.
  const std::string working = peer.Document().Folder();
  ASSERT_TRUE(g_fileSystem->RemoveDirectoryRecursively(folder));
  WriteRawFile(folder, "not a folder");
  EXPECT_NO_THROW(controller->Close());
  EXPECT_FALSE(Exists(working));
  EXPECT_FALSE(TimelineWindowRegistry::FindByWindow(controller->WindowHandle()));
}

// The per-user folder itself is a file: the question before closing still
// comes, without storing the window's placement.
TEST_F(TimelineControllerAutosaveTest, APerUserFolderThatIsAFileDoesNotStopTheWindowClosing) {
  class UserFolderIsAFile : public ScratchProgramFolders {
   public:
    UserFolderIsAFile() { WriteRawFile(Folder(), "not a folder"); }
    std::string UserDataDirectory() override {
      CreateDirectories(Folder());
      return Folder();
    }
    std::string Folder() const { return *this / "Vexa Timeline"; }
  };
  CefRefPtr<TimelineController> controller = OpenChangedDocument(m_folders / "Plan.vexa");
  ASSERT_TRUE(controller);
  UserFolderIsAFile blocked;
  ScriptedMessageBoxes boxes({IDNO});
  bool mayClose = false;
  EXPECT_NO_THROW(mayClose = controller->PromptSaveBeforeClosing());
  EXPECT_TRUE(mayClose);
  EXPECT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("not a folder", ReadRawFile(blocked.Folder()));
}

TEST_F(TimelineControllerAutosaveTest, ARestoredDocumentDropsItsOldPairAtItsFirstAutosave) {
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  WriteRawFile(folder + "/OTHER.vexa", "another window's");
  CefRefPtr<TimelineController> controller = OpenRestoredDocument(m_folders / "Plan.vexa");
  ASSERT_TRUE(controller);
  EXPECT_EQ(folder + "/OLD.vexa", controller->PreviousAutosaveFilePath());
  EXPECT_EQ(folder + "/OLD.path", controller->PreviousAutosaveOriginPathFile());

  RunInPage(controller->GetBrowser(), "post({msg: 'nativeBroadcast:INITIALIZED'})");
  Tick(controller.get());
  EXPECT_FALSE(Exists(folder + "/OLD.vexa"));
  EXPECT_FALSE(Exists(folder + "/OLD.path"));
  EXPECT_EQ("", controller->PreviousAutosaveFilePath());
  EXPECT_TRUE(Exists(controller->AutosaveFilePath()));
  EXPECT_TRUE(Exists(folder + "/OTHER.vexa"));
}

TEST_F(TimelineControllerAutosaveTest, ARestoredDocumentCountsAsChangedUnderItsLastSavedPath) {
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  // The path it was last saved under, and none: an untitled document's
  // autosave, or one whose companion was lost.
  for (const std::string& last_saved : {std::string("C:/Docs/Plan.vexa"), std::string()}) {
    SCOPED_TRACE(last_saved);
    ASSERT_TRUE(WriteDocument(folder + "/OLD.vexa", kRestoredText));
    WriteRawFile(folder + "/OLD.path", last_saved);
    TimelineWindowRegistry::PushPendingRequest({folder + "/OLD.vexa", last_saved, "OLD"});
    ScriptedMessageBoxes boxes;
    CefRefPtr<TimelineController> controller = OpenWindow();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(boxes.Boxes().empty());
    TimelineControllerTestPeer peer(controller.get());
    EXPECT_TRUE(controller->HasDocument());
    EXPECT_EQ(last_saved, controller->DocumentPath());
    EXPECT_TRUE(peer.UnsavedChanges());
    EXPECT_TRUE(peer.ChangedSinceAutosave());

    // Its first autosave replaces the pair it came from.
    RunInPage(controller->GetBrowser(), "post({msg: 'nativeBroadcast:INITIALIZED'})");
    Tick(controller.get());
    EXPECT_EQ(kRestoredText, TimelineTextOf(controller->AutosaveFilePath()));
    EXPECT_EQ(last_saved, ReadRawFile(controller->AutosaveOriginPathFile()));
    EXPECT_FALSE(Exists(folder + "/OLD.vexa"));
    EXPECT_FALSE(Exists(folder + "/OLD.path"));
    controller->Close();
  }
}

TEST_F(TimelineControllerAutosaveTest, ARestoredDocumentThatDoesNotOpenClaimsNoPath) {
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  WriteRawFile(folder + "/OLD.vexa", "no document");
  TimelineWindowRegistry::PushPendingRequest({folder + "/OLD.vexa", "C:/Docs/Plan.vexa", "OLD"});
  ScriptedMessageBoxes boxes({IDOK});
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller);
  EXPECT_FALSE(controller->HasDocument());
  EXPECT_EQ("", controller->DocumentPath());
  EXPECT_FALSE(TimelineWindowRegistry::FindByPath("C:/Docs/Plan.vexa"));
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Unable to open file", boxes.Boxes()[0].caption);
}

TEST_F(TimelineControllerAutosaveTest, DeletingRemovesTheWindowsPairAndThePairItCameFrom) {
  CefRefPtr<TimelineController> autosaved = OpenChangedDocument(m_folders / "Plan.vexa");
  ASSERT_TRUE(autosaved);
  Tick(autosaved.get());
  ASSERT_TRUE(Exists(autosaved->AutosaveFilePath()));
  autosaved->DeleteAutosaveFiles();
  EXPECT_FALSE(Exists(autosaved->AutosaveFilePath()));
  EXPECT_FALSE(Exists(autosaved->AutosaveOriginPathFile()));

  // Restored, not autosaved yet: only the pair it came from exists.
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  CefRefPtr<TimelineController> restored = OpenRestoredDocument(m_folders / "Other.vexa");
  ASSERT_TRUE(restored);
  ASSERT_TRUE(Exists(folder + "/OLD.vexa"));
  restored->DeleteAutosaveFiles();
  EXPECT_FALSE(Exists(folder + "/OLD.vexa"));
  EXPECT_FALSE(Exists(folder + "/OLD.path"));
  EXPECT_EQ("", restored->PreviousAutosaveFilePath());
  // Missing files are no error.
  restored->DeleteAutosaveFiles();
}

TEST_F(TimelineControllerAutosaveTest, ThePagesFirstMessageStartsTheWindowsFiveSecondTimer) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument(m_folders / "Plan.vexa");
  ASSERT_TRUE(controller);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return Exists(controller->AutosaveFilePath()); }, 15000));
  // Close stops it: the window's timer 1 is gone.
  const HWND window = controller->WindowHandle();
  controller->Close();
  EXPECT_FALSE(KillTimer(window, 1));
}

// The question before a window closes, and what each answer leaves.
TEST_F(TimelineControllerAutosaveTest, PromptAsksOnlyAboutSavableChangesAndKeepsThemOnCancel) {
  const std::string path = m_folders / "Plan.vexa";
  const std::wstring widePath = Utf8ToWide(path);
  const auto post = [this](const char* message) {
    return [this, message](TimelineController* controller) {
      RunInPage(controller->GetBrowser(), message);
    };
  };
  const struct {
    const char* name;
    std::function<void(TimelineController*)> before;
    bool readOnlyWindow;
    int answer;  // 0: the box could not be shown
    bool mayClose;
    std::vector<std::string> boxes;  // captions
    const char* fileText;  // what the document file holds afterwards
  } cases[] = {
      {"saved by the page", post("post({msg: 'nativeBroadcast:FILE_SAVE'})"), false, IDYES, true, {},
       kText},
      {"no document", post("post({msg: 'nativeBroadcast:UPGRADE_WIZARD_CANCELLED'})"), false, IDYES,
       true, {}, kRestoredText},
      {"changed, read-only", nullptr, true, IDYES, true, {}, ""},
      {"No", nullptr, false, IDNO, true, {"Unsaved changes"}, kRestoredText},
      {"Cancel", nullptr, false, IDCANCEL, false, {"Unsaved changes"}, kRestoredText},
      {"no answer", nullptr, false, 0, false, {"Unsaved changes"}, kRestoredText},
      {"Yes", nullptr, false, IDYES, true, {"Unsaved changes"}, kText},
      {"Yes, the save fails",
       [&](TimelineController*) { SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_READONLY); },
       false, IDYES, false, {"Unsaved changes", "Unable to save file"}, kRestoredText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    g_fileSystem->RemoveItem(path);
    CefRefPtr<TimelineController> controller =
        c.readOnlyWindow ? OpenRestoredNewerDocument() : OpenChangedDocument(path);
    ASSERT_TRUE(controller);
    Tick(controller.get());
    if (c.before) c.before(controller.get());
    TimelineControllerTestPeer peer(controller.get());
    const bool changed = peer.UnsavedChanges();

    ScriptedMessageBoxes boxes({c.answer, IDOK});
    EXPECT_EQ(c.mayClose, controller->PromptSaveBeforeClosing());
    std::vector<std::string> captions;
    for (const ScriptedMessageBoxes::Box& box : boxes.Boxes()) captions.push_back(box.caption);
    EXPECT_EQ(c.boxes, captions);
    if (!boxes.Boxes().empty()) {
      EXPECT_EQ("Do you want to save before closing?", boxes.Boxes()[0].text);
      EXPECT_EQ(static_cast<UINT>(MB_YESNOCANCEL), boxes.Boxes()[0].style & MB_TYPEMASK);
      EXPECT_EQ(controller->WindowHandle(), boxes.Boxes()[0].owner);
    }
    EXPECT_EQ(c.fileText, TimelineTextOf(path));
    // Every window stores its placement, in screen coordinates, as it is
    // asked to close.
    EXPECT_EQ(WindowPlacementText(PlacementOfWindow(controller->WindowHandle())),
              ReadRawFile(GetWindowPlacementPath()));
    g_fileSystem->RemoveItem(GetWindowPlacementPath());

    if (c.mayClose) {
      // Close discards what was not saved, with the autosave pair.
      controller->Close();
      EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
    } else {
      // The window stays with its changes and their autosave.
      EXPECT_EQ(changed, peer.UnsavedChanges());
      EXPECT_TRUE(Exists(controller->AutosaveFilePath()));
    }
  }
  SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace vexatimeline
