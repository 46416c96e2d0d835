// The program as a user starts it: VexaTimeline itself, with its window
// manager, timeline controller and the placeholder web application it
// carries. The per-user folders, the instance mutex and the windows belong
// to the Wine prefix, so these tests run alone, start from clean per-user
// folders and put back the files they change.

#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "CEF_Container/browser/single_instance.h"
#include "CEF_Container/browser/testing/program_run_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"

namespace vexatimeline {
namespace {

const wchar_t kMainWindowClass[] = L"VEXATIMELINE3";
const wchar_t kRecoveryTitle[] = L"Recover unsaved files?";
const wchar_t kSavePromptTitle[] = L"Unsaved changes";
const char kDocumentText[] = "{\"fileVersion\":14,\"events\":[]}";

// The controller's and the handshake's lines, in the order a start writes
// them once the page has answered.
const char* const kStartLines[] = {
    "appStart",
    "(5) WebViewControllerBase::OnWebViewInitComplete(): sending init complete msg to web app",
    "(6) WebViewControllerBase::OnWebAppInitComplete() Web App initialization complete",
    "Initializing Vexa Timeline application",
};

HWND FindMainWindow() { return FindWindowW(kMainWindowClass, nullptr); }

std::string TitleOf(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return WideToUtf8(title);
}

// The titles of the program's main windows.
std::multiset<std::string> MainWindowTitles() {
  std::multiset<std::string> titles;
  for (HWND window = FindWindowExW(nullptr, nullptr, kMainWindowClass, nullptr); window;
       window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr)) {
    titles.insert(TitleOf(window));
  }
  return titles;
}

// The path is in the recent files as the program stored them last. The
// file is read as it lies: the list's own loading would write it back, under
// the running program's feet.
bool IsRecentFile(const std::string& path) {
  std::string recent = ReadRawFile(g_fileSystem->UserDataDirectory() + "/recentFiles.xml");
  std::string wanted = NormalizeSlashes(BuildMachinePath(path));
  for (std::string* text : {&recent, &wanted}) {
    for (char& c : *text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  return recent.find(">" + wanted + "<") != std::string::npos;
}

class VexaTimelineProgramTest : public ::testing::Test {
 protected:
  VexaTimelineProgramTest()
      : settings_(g_fileSystem->UserDataPath("Settings") + "/settings.json"),
        preferences_(g_fileSystem->UserDataDirectory() + "/preferences.json"),
        recent_files_(g_fileSystem->UserDataDirectory() + "/recentFiles.xml"),
        placement_(g_fileSystem->UserDataDirectory() + "/windowPlacement.json") {}

  void SetUp() override {
    // Each run starts as on a machine the program never crashed on, and
    // its update checks reach no server.
    g_fileSystem->RemoveDirectoryRecursively(g_fileSystem->UserDataPath("Autosave"));
    g_fileSystem->RemoveItem(g_fileSystem->UserDataDirectory() + "/windowPlacement.json");
    g_fileSystem->RemoveItem(g_fileSystem->UserDataDirectory() + "/recentFiles.xml");
    g_fileSystem->WriteTextFile(g_fileSystem->UserDataPath("Settings") + "/settings.json",
                                "{\"AccountServerBaseUrl\": \"http://127.0.0.1:9\"}\n");
  }

  // Waits for the program's first window and for its page to have answered
  // the handshake.
  HWND StartFirst(ProgramRun& run) {
    EXPECT_TRUE(run.started());
    HWND window = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (window = FindMainWindow()) != nullptr; })) << run.Output();
    EXPECT_TRUE(run.WaitForOutput(kStartLines[3])) << run.Output();
    return window;
  }

  static void CloseAndExpectExit(ProgramRun& run, HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, run.ExitCode()) << run.Output();
  }

  // Closes every main window, answering each save prompt with `answer`;
  // the number of prompts.
  static int CloseEveryWindow(int answer) {
    int prompts = 0;
    for (HWND window; (window = FindMainWindow()) != nullptr;) {
      PostMessageW(window, WM_CLOSE, 0, 0);
      HWND box = nullptr;
      EXPECT_TRUE(WaitFor([&] {
        box = FindWindowW(L"#32770", kSavePromptTitle);
        return box || !IsWindow(window);
      })) << "the window neither closed nor asked to save";
      if (box) {
        ++prompts;
        PostMessageW(box, WM_COMMAND, answer, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(window); })) << "the answered window stayed";
      }
    }
    return prompts;
  }

  KeptFile settings_;
  KeptFile preferences_;
  KeptFile recent_files_;
  KeptFile placement_;
};

TEST_F(VexaTimelineProgramTest, StartsWithTheEditorPageAndEndsWhenItsWindowCloses) {
  ProgramRun run(VX_TIMELINE_PROGRAM, "");
  HWND window = StartFirst(run);
  ASSERT_TRUE(window);
  // The page came from the program's archive and took part in the
  // handshake, in the handshake's order.
  const std::string output = run.Output();
  size_t at = 0;
  for (const char* line : kStartLines) {
    at = output.find(line, at);
    EXPECT_NE(std::string::npos, at) << line << output;
  }
  EXPECT_TRUE(WaitFor([&] { return TitleOf(window) == "Vexa Timeline"; })) << TitleOf(window);
  CloseAndExpectExit(run, window);
  EXPECT_NE(std::string::npos, run.Output().find("[sentry] INFO sentry_close")) << run.Output();
  EXPECT_EQ(nullptr, FindMainWindow());
  // The closing window decided the next start's placement.
  EXPECT_TRUE(g_fileSystem->Exists(g_fileSystem->UserDataDirectory() + "/windowPlacement.json"));
}

// Files where the program's per-user folders belong, taken away again
// however the test ends.
class FilesInPlaceOfFolders {
 public:
  explicit FilesInPlaceOfFolders(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_) {
      g_fileSystem->RemoveDirectoryRecursively(PathOf(name));
      WriteRawFile(PathOf(name), "not a folder");
    }
  }
  ~FilesInPlaceOfFolders() {
    for (const std::string& name : names_) g_fileSystem->RemoveItem(PathOf(name));
  }

  static std::string PathOf(const std::string& name) {
    return g_fileSystem->UserDataDirectory() + "/" + name;
  }

 private:
  const std::vector<std::string> names_;
};

// The folders the start-up asks for cannot be made: the program still opens
// its window, says which folders failed, and leaves the files as they were.
TEST_F(VexaTimelineProgramTest, StartsWithFilesWhereItsFoldersBelong) {
  const std::vector<std::string> names = {"Cache", "Autosave", "Backup", "SpecialBackup",
                                          "Templates"};
  const FilesInPlaceOfFolders files(names);
  // Without a stored backup location the default names the "Backup" folder.
  g_fileSystem->RemoveItem(g_fileSystem->UserDataDirectory() + "/preferences.json");
  ProgramRun run(VX_TIMELINE_PROGRAM, "");
  HWND window = StartFirst(run);
  ASSERT_TRUE(window) << run.Output();
  CloseAndExpectExit(run, window);
  for (const std::string& name : names) {
    EXPECT_NE(std::string::npos, run.Output().find("The folder \"" + name + "\" cannot be made"))
        << name << run.Output();
    EXPECT_EQ("not a folder", ReadRawFile(FilesInPlaceOfFolders::PathOf(name))) << name;
  }
}

TEST_F(VexaTimelineProgramTest, AChangedWindowAsksBeforeClosingAndCancelKeepsIt) {
  // A restored document counts as changed.
  const std::string autosave = g_fileSystem->UserDataPath("Autosave");
  ASSERT_TRUE(WriteTestDocument(autosave + "/A.vexa", kDocumentText));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(autosave + "/A.path", "C:/Docs/Plan.vexa"));
  ProgramRun run(VX_TIMELINE_PROGRAM, "");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", kRecoveryTitle)) != nullptr; }))
      << run.Output();
  PostMessageW(box, WM_COMMAND, IDYES, 0);
  HWND window = StartFirst(run);
  ASSERT_TRUE(window);

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", kSavePromptTitle)) != nullptr; }))
      << run.Output();
  EXPECT_EQ(window, GetWindow(box, GW_OWNER));
  PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(-1, run.ExitCode(500));
  EXPECT_TRUE(IsWindow(window));

  // "No" lets it go, and its autosave with it.
  EXPECT_EQ(1, CloseEveryWindow(IDNO));
  EXPECT_EQ(0, run.ExitCode()) << run.Output();
  EXPECT_EQ(std::vector<std::string>{}, FilesMatching(autosave, "*"));
}

TEST_F(VexaTimelineProgramTest, SecondStartHandsItsDocumentToTheFirstAsAnAbsolutePath) {
  ScratchFolder folder;
  g_fileSystem->CreateDirectories(folder / "docs");
  ASSERT_TRUE(WriteTestDocument(folder / "docs/plan.vexa", kDocumentText));

  ProgramRun first(VX_TIMELINE_PROGRAM, "");
  HWND window = StartFirst(first);
  ASSERT_TRUE(window);
  {
    ProgramRun second(VX_TIMELINE_PROGRAM, "\"docs\\plan.vexa\"", folder.Path());
    EXPECT_EQ(1, second.ExitCode());
  }
  // The first window opened it.
  EXPECT_TRUE(WaitFor([&] { return IsRecentFile(folder / "docs/plan.vexa"); })) << first.Output();
  EXPECT_TRUE(WaitFor([&] { return TitleOf(window) == "plan - Vexa Timeline"; }))
      << TitleOf(window);

  // Without a path the running window is brought back.
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(window) != FALSE; })) << "the window was not minimised";
  {
    ProgramRun second(VX_TIMELINE_PROGRAM, "");
    EXPECT_EQ(1, second.ExitCode());
  }
  EXPECT_FALSE(IsIconic(window));
  CloseAndExpectExit(first, window);
}

TEST_F(VexaTimelineProgramTest, FirstStartTakesItsDocumentByTheAbsolutePathASecondStartWould) {
  ScratchFolder folder;
  g_fileSystem->CreateDirectories(folder / "docs");
  ASSERT_TRUE(WriteTestDocument(folder / "docs/plan.vexa", kDocumentText));

  // Relative to the folder the program starts in, with stray blanks.
  ProgramRun first(VX_TIMELINE_PROGRAM, "  \"docs\\plan.vexa\" ", folder.Path());
  HWND window = StartFirst(first);
  ASSERT_TRUE(window);
  EXPECT_TRUE(WaitFor([&] { return TitleOf(window) == "plan - Vexa Timeline"; }))
      << TitleOf(window) << first.Output();
  EXPECT_TRUE(WaitFor([&] { return IsRecentFile(folder / "docs/plan.vexa"); })) << first.Output();

  // The same text from a second start names the document the window shows.
  {
    ProgramRun second(VX_TIMELINE_PROGRAM, "docs\\plan.vexa", folder.Path());
    EXPECT_EQ(1, second.ExitCode());
  }
  EXPECT_EQ(1u, MainWindowTitles().size());
  CloseAndExpectExit(first, window);
}

TEST_F(VexaTimelineProgramTest, SubProcessesEndWithCefsCodeAndLeaveTheInstanceAlone) {
  ScratchFolder folder;
  const std::string document = folder / "plan.vexa";
  ASSERT_TRUE(WriteTestDocument(document, kDocumentText));
  ProgramRun first(VX_TIMELINE_PROGRAM, "");
  HWND window = StartFirst(first);
  ASSERT_TRUE(window);
  struct Case {
    const char* role;
    int exit_code;
  };
  // The stand-in's codes: a finished other process 0, a renderer without its
  // browser 1.
  for (const Case& c : {Case{"--type=gpu-process", 0}, Case{"--type=renderer", 1}}) {
    ProgramRun sub_process(VX_TIMELINE_PROGRAM,
                           std::string(c.role) + " \"" + BuildMachinePath(document) + "\"");
    EXPECT_EQ(c.exit_code, sub_process.ExitCode()) << c.role;
  }
  // A sub-process that took the instance check would have handed the
  // document over.
  EXPECT_FALSE(IsRecentFile(document));
  EXPECT_EQ("Vexa Timeline", TitleOf(window));
  CloseAndExpectExit(first, window);
}

TEST_F(VexaTimelineProgramTest, FailedCefInitializeEndsWithTwoBeforeAnyWindow) {
  SetEnvironment("CEF_STANDIN_FAIL_INITIALIZE", "1");
  ProgramRun run(VX_TIMELINE_PROGRAM, "");
  SetEnvironment("CEF_STANDIN_FAIL_INITIALIZE", "");
  EXPECT_EQ(2, run.ExitCode());
  EXPECT_EQ(nullptr, FindMainWindow());
  EXPECT_NE(std::string::npos, run.Output().find("[sentry] INFO sentry_close")) << run.Output();
  // The instance mutex went with the process.
  const VXWINScopedHandle mutex(OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutexName));
  EXPECT_EQ(nullptr, mutex.Get());
}

class RecoveryTest : public VexaTimelineProgramTest,
                     public ::testing::WithParamInterface<bool> {};

TEST_P(RecoveryTest, CrashLeftoversAreOfferedOnceAndOnlyNoDeletesThem) {
  const bool answer_yes = GetParam();
  const std::string leftover = g_fileSystem->CachePath("OpenDocuments") + "/OLD";
  g_fileSystem->CreateDirectories(leftover);
  ASSERT_TRUE(g_fileSystem->WriteTextFile(leftover + "/working.idx", "x"));
  const std::string autosave = g_fileSystem->UserDataPath("Autosave");
  ASSERT_TRUE(WriteTestDocument(autosave + "/A.vexa", kDocumentText));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(autosave + "/A.path", "C:/Docs/Plan A.vexa"));
  // An orphan, as a crash between its two writes could once leave.
  ASSERT_TRUE(WriteTestDocument(autosave + "/B.vexa", kDocumentText));

  ProgramRun first(VX_TIMELINE_PROGRAM, "");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", kRecoveryTitle)) != nullptr; }))
      << first.Output();
  // Nothing of the crashed run's working copies is left once the question comes.
  EXPECT_FALSE(g_fileSystem->Exists(leftover));
  EXPECT_EQ(nullptr, FindMainWindow());

  // A start meanwhile is delivered once the first instance has a window.
  ScratchFolder folder;
  ASSERT_TRUE(WriteTestDocument(folder / "late.vexa", kDocumentText));
  ProgramRun second(VX_TIMELINE_PROGRAM, "\"" + BuildMachinePath(folder / "late.vexa") + "\"");
  Sleep(300);
  PostMessageW(box, WM_COMMAND, answer_yes ? IDYES : IDNO, 0);
  EXPECT_EQ(1, second.ExitCode());

  EXPECT_TRUE(WaitFor([&] { return IsRecentFile(folder / "late.vexa"); })) << first.Output();
  if (answer_yes) {
    // Each in its own window: the pair under the path it was last saved
    // under, the orphan untitled, and the late document in a third.
    const std::multiset<std::string> titles = {"Plan A - Vexa Timeline", "Untitled - Vexa Timeline",
                                               "late - Vexa Timeline"};
    EXPECT_TRUE(WaitFor([&] { return MainWindowTitles() == titles; }))
        << ::testing::PrintToString(MainWindowTitles());
    // Both count as changed; "No" discards them with their autosaves.
    EXPECT_EQ(2, CloseEveryWindow(IDNO));
  } else {
    EXPECT_TRUE(WaitFor([&] {
      return MainWindowTitles() == std::multiset<std::string>{"late - Vexa Timeline"};
    })) << first.Output();
    EXPECT_FALSE(g_fileSystem->Exists(autosave + "/A.vexa"));
    EXPECT_FALSE(g_fileSystem->Exists(autosave + "/A.path"));
    EXPECT_FALSE(g_fileSystem->Exists(autosave + "/B.vexa"));
    EXPECT_EQ(0, CloseEveryWindow(IDNO));
  }
  EXPECT_EQ(0, first.ExitCode()) << first.Output();
  EXPECT_EQ(std::vector<std::string>{}, FilesMatching(autosave, "*"));
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, RecoveryTest, ::testing::Bool());

}  // namespace
}  // namespace vexatimeline
