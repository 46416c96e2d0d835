// The program end to end: its test build (VexaTimelineForTests, the program
// with a reporting double in place of the web-application host) started as
// a user starts it. The per-user folders, the instance mutex and the windows
// belong to the Wine prefix, so these tests run alone and start from clean
// per-user folders.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "CEF_Container/browser/single_instance.h"
#include "CEF_Container/browser/testing/program_run_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "storage/scratch_folder_for_tests.h"

namespace vexatimeline {
namespace {

const wchar_t kMainWindowClass[] = L"VEXATIMELINE3";
const wchar_t kPageTitle[] = L"Vexa Timeline web application (placeholder)";
const wchar_t kRecoveryTitle[] = L"Recover unsaved files?";
HWND FindMainWindow() { return FindWindowW(kMainWindowClass, nullptr); }

std::wstring TitleOf(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return title;
}

class VexaTimelineProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each run starts as on a machine the program never crashed on, and
    // its update checks reach no server.
    g_fileSystem->RemoveDirectoryRecursively(g_fileSystem->UserDataPath("Autosave"));
    g_fileSystem->RemoveItem(g_fileSystem->UserDataDirectory() + "/windowPlacement.json");
    g_fileSystem->WriteTextFile(g_fileSystem->UserDataPath("Settings") + "/settings.json",
                                "{\"AccountServerBaseUrl\": \"http://127.0.0.1:9\"}\n");
  }

  void TearDown() override {
    g_fileSystem->RemoveDirectoryRecursively(g_fileSystem->UserDataPath("Settings"));
  }

  // Starts the first instance and waits for its window to show the page.
  HWND StartFirst(ProgramRun& run) {
    EXPECT_TRUE(run.started());
    HWND window = nullptr;
    EXPECT_TRUE(WaitFor([&] {
      window = FindMainWindow();
      return window && TitleOf(window) == kPageTitle;
    })) << run.Output();
    return window;
  }

  static void CloseAndExpectExit(ProgramRun& run, HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, run.ExitCode()) << run.Output();
  }
};

TEST_F(VexaTimelineProgramTest, StartsWithTheEditorPageAndEndsWhenItsWindowCloses) {
  ProgramRun run(VX_TIMELINE_PROGRAM, "");
  HWND window = StartFirst(run);
  ASSERT_TRUE(window);
  EXPECT_TRUE(run.WaitForOutput("Controller: pending \"\" \"\" \"\""));
  CloseAndExpectExit(run, window);
  EXPECT_NE(std::string::npos, run.Output().find("Controller: PromptSaveBeforeClosing true"));
  EXPECT_NE(std::string::npos, run.Output().find("[sentry] INFO sentry_close"));
  EXPECT_EQ(nullptr, FindMainWindow());
  // The closing window decided the next start's placement.
  EXPECT_TRUE(g_fileSystem->Exists(g_fileSystem->UserDataDirectory() + "/windowPlacement.json"));
}

TEST_F(VexaTimelineProgramTest, PromptThatSaysNoKeepsTheWindow) {
  SetEnvironment("VX_TEST_PROMPT_ANSWER", "no");
  ProgramRun run(VX_TIMELINE_PROGRAM, "");
  SetEnvironment("VX_TEST_PROMPT_ANSWER", "");
  HWND window = StartFirst(run);
  ASSERT_TRUE(window);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.WaitForOutput("Controller: PromptSaveBeforeClosing false"));
  EXPECT_EQ(-1, run.ExitCode(500));
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(VexaTimelineProgramTest, SecondStartHandsItsDocumentToTheFirstAsAnAbsolutePath) {
  ScratchFolder folder;
  g_fileSystem->CreateDirectories(folder / "docs");
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder / "docs/plan.vexa", "document"));

  ProgramRun first(VX_TIMELINE_PROGRAM, "");
  HWND window = StartFirst(first);
  ASSERT_TRUE(window);
  {
    ProgramRun second(VX_TIMELINE_PROGRAM, "\"docs\\plan.vexa\"", folder.Path());
    EXPECT_EQ(1, second.ExitCode());
  }
  EXPECT_TRUE(first.WaitForOutput("Controller: OpenFile \"" +
                                  (BuildMachinePath(folder / "docs/plan.vexa")) + "\""))
      << first.Output();

  // Without a path the running window is brought back.
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(window) != FALSE; }));
  {
    ProgramRun second(VX_TIMELINE_PROGRAM, "");
    EXPECT_EQ(1, second.ExitCode());
  }
  EXPECT_FALSE(IsIconic(window));
  CloseAndExpectExit(first, window);
}

TEST_F(VexaTimelineProgramTest, SubProcessesEndWithCefsCodeAndLeaveTheInstanceAlone) {
  ScratchFolder folder;
  const std::string document = BuildMachinePath(folder / "plan.vexa");
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder / "plan.vexa", "document"));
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
    ProgramRun sub_process(VX_TIMELINE_PROGRAM, std::string(c.role) + " \"" + document + "\"");
    EXPECT_EQ(c.exit_code, sub_process.ExitCode()) << c.role;
  }
  // A sub-process that took the instance check would have handed the
  // document over.
  EXPECT_EQ(std::string::npos, first.Output().find("OpenFile")) << first.Output();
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
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutexName);
  EXPECT_EQ(nullptr, mutex);
  if (mutex) CloseHandle(mutex);
}

class RecoveryTest : public VexaTimelineProgramTest,
                     public ::testing::WithParamInterface<bool> {};

TEST_P(RecoveryTest, CrashLeftoversAreOfferedOnceAndOnlyNoDeletesThem) {
  const bool answer_yes = GetParam();
  const std::string leftover = g_fileSystem->CachePath("OpenDocuments") + "/OLD";
  g_fileSystem->CreateDirectories(leftover);
  ASSERT_TRUE(g_fileSystem->WriteTextFile(leftover + "/working.idx", "x"));
  const std::string autosave = g_fileSystem->UserDataPath("Autosave");
  ASSERT_TRUE(g_fileSystem->WriteTextFile(autosave + "/A.vexa", "doc A"));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(autosave + "/A.path", "C:/Docs/A.vexa"));
  ASSERT_TRUE(g_fileSystem->WriteTextFile(autosave + "/B.vexa", "doc B"));

  ProgramRun first(VX_TIMELINE_PROGRAM, "");
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", kRecoveryTitle)) != nullptr; }))
      << first.Output();
  // Nothing of the crashed run's working copies is left once the question comes.
  EXPECT_FALSE(g_fileSystem->Exists(leftover));
  EXPECT_EQ(nullptr, FindMainWindow());

  // A start meanwhile is delivered once the first instance has a window.
  ScratchFolder folder;
  ASSERT_TRUE(g_fileSystem->WriteTextFile(folder / "late.vexa", "document"));
  ProgramRun second(VX_TIMELINE_PROGRAM, "\"" + BuildMachinePath(folder / "late.vexa") + "\"");
  Sleep(300);
  PostMessageW(box, WM_COMMAND, answer_yes ? IDYES : IDNO, 0);
  EXPECT_EQ(1, second.ExitCode());

  const std::string late = "\"" + (BuildMachinePath(folder / "late.vexa")) + "\"";
  if (answer_yes) {
    EXPECT_TRUE(first.WaitForOutput("Controller: pending \"" + autosave + "/A.vexa\" " +
                                    "\"C:/Docs/A.vexa\" \"A\""))
        << first.Output();
    EXPECT_TRUE(first.WaitForOutput("Controller: pending \"" + autosave + "/B.vexa\" \"\" \"B\""))
        << first.Output();
    EXPECT_TRUE(g_fileSystem->Exists(autosave + "/A.vexa"));
    EXPECT_TRUE(g_fileSystem->Exists(autosave + "/B.vexa"));
    // Both windows show a document: the late one gets a window of its own.
    EXPECT_TRUE(first.WaitForOutput("Controller: pending " + late)) << first.Output();
  } else {
    EXPECT_TRUE(first.WaitForOutput("Controller: OpenFile " + late)) << first.Output();
    EXPECT_FALSE(g_fileSystem->Exists(autosave + "/A.vexa"));
    EXPECT_FALSE(g_fileSystem->Exists(autosave + "/A.path"));
    EXPECT_FALSE(g_fileSystem->Exists(autosave + "/B.vexa"));
  }
  HWND window = FindMainWindow();
  ASSERT_TRUE(window);
  // Closing every window ends the program.
  while ((window = FindMainWindow()) != nullptr) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitFor([&] { return !IsWindow(window); });
  }
  EXPECT_EQ(0, first.ExitCode()) << first.Output();
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, RecoveryTest, ::testing::Bool());

}  // namespace
}  // namespace vexatimeline
