#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/window_placement.h"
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

// The timeline text of a document file; "" when it has none.
std::string TimelineTextOf(const std::string& path) {
  const IndexedArchiveData data =
      IndexedArchive::ReadFile(path, IndexedArchiveFileKey{kTimelineBlock, kTimelineFile});
  return data.size == 0 ? std::string()
                        : std::string(reinterpret_cast<const char*>(data.buffer.get()),
                                      static_cast<size_t>(data.size));
}

// Writes a document of the timeline text at path, as a save does.
bool WriteDocument(const std::string& path, const std::string& text) {
  ScratchFolder working;
  TimelineDocument document(working.Path());
  return document.CreateWorkingArchives() && document.SaveToDocument(text, path);
}

class TimelineControllerAutosaveTest : public TimelineWindowTest {
 protected:
  // A window whose page has reported its initialisation (so the controller
  // knows its window handle) and whose document, at `path` ("" for an
  // untitled one), the page has changed.
  CefRefPtr<TimelineController> OpenChangedDocument(const std::string& path) {
    CefRefPtr<TimelineController> controller = OpenWindow();
    if (!controller) return nullptr;
    RunInPage(controller->GetBrowser(), "post({msg: 'nativeBroadcast:INITIALIZED'})");
    TimelineControllerTestPeer peer(controller.get());
    EXPECT_TRUE(peer.Document().CreateWorkingArchives());
    if (path.empty()) {
      peer.SetUntitledDocument();
    } else {
      peer.SetDocumentPath(path);
    }
    peer.SetDocumentText(kText);
    peer.SetChanged(true);
    EXPECT_NE(nullptr, controller->WindowHandle());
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
  const struct {
    const char* name;
    std::function<void(TimelineControllerTestPeer&)> change;
  } cases[] = {
      {"no document", [](TimelineControllerTestPeer& peer) { peer.SetDocumentPath(""); }},
      {"opened for reading", [](TimelineControllerTestPeer& peer) { peer.SetReadOnly(true); }},
      {"page reloading",
       [](TimelineControllerTestPeer& peer) { peer.SetWebAppInitialized(false); }},
      {"no text from the page", [](TimelineControllerTestPeer& peer) { peer.SetDocumentText(""); }},
  };
  CefRefPtr<TimelineController> controller = OpenChangedDocument("C:/Docs/Plan.vexa");
  ASSERT_TRUE(controller);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimelineControllerTestPeer peer(controller.get());
    peer.SetDocumentPath("C:/Docs/Plan.vexa");
    peer.SetDocumentText(kText);
    peer.SetReadOnly(false);
    peer.SetWebAppInitialized(true);
    peer.SetChanged(true);
    c.change(peer);
    Tick(controller.get());
    EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
    EXPECT_TRUE(peer.ChangedSinceAutosave());
  }
  // A window that no controller claims.
  AutosaveTimerProc(nullptr, WM_TIMER, 1, 0);
  EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, AChangeOfTheAttachmentsAloneIsAutosaved) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument("C:/Docs/Plan.vexa");
  ASSERT_TRUE(controller);
  TimelineControllerTestPeer peer(controller.get());
  const std::string picture = m_folders / "picture.png";
  WriteRawFile(picture, "picture");
  ASSERT_TRUE(peer.Document().AddAttachmentFromPath("ATT", "picture.png", picture));
  Tick(controller.get());
  ASSERT_EQ(1u, IndexedArchive::ListAttachments(controller->AutosaveFilePath()).size());

  // The page drops the picture and keeps its text.
  RunInPage(controller->GetBrowser(),
            std::string("post({msg: 'nativeBroadcast:PUSH_DATA_TO_NATIVE', json: '") + kText +
                "', attachments: []})");
  EXPECT_TRUE(peer.ChangedSinceAutosave());
  Tick(controller.get());
  EXPECT_TRUE(IndexedArchive::ListAttachments(controller->AutosaveFilePath()).empty());
  EXPECT_EQ(kText, TimelineTextOf(controller->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, TwoWindowsAutosaveToTwoPairsNamedByTheirIds) {
  CefRefPtr<TimelineController> first = OpenChangedDocument("C:/Docs/First.vexa");
  CefRefPtr<TimelineController> second = OpenChangedDocument("C:/Docs/Second.vexa");
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->WindowHandle(), second->WindowHandle());
  Tick(first.get());
  Tick(second.get());
  EXPECT_NE(first->AutosaveFilePath(), second->AutosaveFilePath());
  EXPECT_EQ("C:/Docs/First.vexa", ReadRawFile(first->AutosaveOriginPathFile()));
  EXPECT_EQ("C:/Docs/Second.vexa", ReadRawFile(second->AutosaveOriginPathFile()));
  EXPECT_EQ(kText, TimelineTextOf(first->AutosaveFilePath()));
  EXPECT_EQ(kText, TimelineTextOf(second->AutosaveFilePath()));

  // Closing one window removes its pair only.
  first->Close();
  EXPECT_FALSE(Exists(first->AutosaveFilePath()));
  EXPECT_FALSE(Exists(first->AutosaveOriginPathFile()));
  EXPECT_TRUE(Exists(second->AutosaveFilePath()));
}

TEST_F(TimelineControllerAutosaveTest, NoAutosaveDocumentIsLeftWithoutItsCompanion) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument("C:/Docs/Plan.vexa");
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
  EXPECT_EQ("C:/Docs/Plan.vexa", ReadRawFile(controller->AutosaveOriginPathFile()));
  EXPECT_FALSE(peer.ChangedSinceAutosave());
}

TEST_F(TimelineControllerAutosaveTest, ARestoredDocumentDropsItsOldPairAtItsFirstAutosave) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument("C:/Docs/Plan.vexa");
  ASSERT_TRUE(controller);
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  WriteRawFile(folder + "/OLD.vexa", "old document");
  WriteRawFile(folder + "/OLD.path", "C:/Docs/Plan.vexa");
  WriteRawFile(folder + "/OTHER.vexa", "another window's");
  TimelineControllerTestPeer(controller.get()).SetPreviousAutosaveId("OLD");
  EXPECT_EQ(folder + "/OLD.vexa", controller->PreviousAutosaveFilePath());
  EXPECT_EQ(folder + "/OLD.path", controller->PreviousAutosaveOriginPathFile());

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
  CefRefPtr<TimelineController> controller = OpenChangedDocument("C:/Docs/Plan.vexa");
  ASSERT_TRUE(controller);
  Tick(controller.get());
  const std::string folder = g_fileSystem->UserDataPath("Autosave");
  WriteRawFile(folder + "/OLD.vexa", "old document");
  WriteRawFile(folder + "/OLD.path", "C:/Docs/Plan.vexa");
  TimelineControllerTestPeer(controller.get()).SetPreviousAutosaveId("OLD");

  controller->DeleteAutosaveFiles();
  EXPECT_FALSE(Exists(controller->AutosaveFilePath()));
  EXPECT_FALSE(Exists(controller->AutosaveOriginPathFile()));
  EXPECT_FALSE(Exists(folder + "/OLD.vexa"));
  EXPECT_FALSE(Exists(folder + "/OLD.path"));
  // Missing files are no error.
  controller->DeleteAutosaveFiles();
}

TEST_F(TimelineControllerAutosaveTest, ThePagesFirstMessageStartsTheWindowsFiveSecondTimer) {
  CefRefPtr<TimelineController> controller = OpenChangedDocument("C:/Docs/Plan.vexa");
  ASSERT_TRUE(controller);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return Exists(controller->AutosaveFilePath()); }, 15000));
  // Close stops it: the window's timer 1 is gone.
  const HWND window = controller->WindowHandle();
  controller->Close();
  EXPECT_FALSE(KillTimer(window, 1));
}

// The question before a window closes, and what each answer leaves.
TEST_F(TimelineControllerAutosaveTest, PromptAsksOnlyAboutSavableChangesAndKeepsThemOnCancel) {
  const std::string writable = m_folders / "Plan.vexa";
  // A folder in the document's place: saving to it fails.
  const std::string unwritable = m_folders / "Locked.vexa";
  ASSERT_TRUE(g_fileSystem->CreateDirectories(unwritable));
  const struct {
    const char* name;
    std::string path;
    std::function<void(TimelineControllerTestPeer&)> before;
    int answer;  // 0: the box could not be shown
    bool mayClose;
    std::vector<std::string> boxes;  // captions
    bool saved;
  } cases[] = {
      {"clean", writable, [](TimelineControllerTestPeer& p) { p.SetChanged(false); }, IDYES, true, {},
       false},
      {"no document", writable, [](TimelineControllerTestPeer& p) { p.SetDocumentPath(""); },
       IDYES, true, {}, false},
      {"changed, read-only", writable, [](TimelineControllerTestPeer& p) { p.SetReadOnly(true); },
       IDYES, true, {}, false},
      {"No", writable, nullptr, IDNO, true, {"Unsaved changes"}, false},
      {"Cancel", writable, nullptr, IDCANCEL, false, {"Unsaved changes"}, false},
      {"no answer", writable, nullptr, 0, false, {"Unsaved changes"}, false},
      {"Yes", writable, nullptr, IDYES, true, {"Unsaved changes"}, true},
      {"Yes, the save fails", unwritable, nullptr, IDYES, false,
       {"Unsaved changes", "Unable to save file"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_fileSystem->RemoveItem(writable);
    CefRefPtr<TimelineController> controller = OpenChangedDocument(c.path);
    ASSERT_TRUE(controller);
    Tick(controller.get());
    TimelineControllerTestPeer peer(controller.get());
    if (c.before) c.before(peer);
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
    EXPECT_EQ(c.saved ? kText : "", TimelineTextOf(writable));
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
}

}  // namespace
}  // namespace vexatimeline
