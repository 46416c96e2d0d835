/*
 * Checks that MainMessageLoopStd runs a task posted by a worker on the main thread even while a
 * modal message box runs its own nested loop there, and that the loop is the process-wide instance
 * only while it lives. The task's own checks and its closing of the box are recorded in Observed
 * and asserted after Run returns.
 */
#include "CEF_Container/shared/browser/main_message_loop_std.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Calls InstallCefTestRuntime once during static initialisation, before any test body.
const bool kRuntime = [] {
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

const wchar_t kBoxTitle[] = L"Main loop test";

struct Observed {
  DWORD thread = 0;
  bool on_main_thread = false;
  bool inside_box = false;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM found) {
  wchar_t title[64] = {};
  GetWindowTextW(hwnd, title, 64);
  // Returning FALSE stops EnumThreadWindows once the window with the test title is stored through
  // found.
  if (wcscmp(title, kBoxTitle) != 0)
    return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// Posted from a worker while the box is up: notes where it ran and closes
// the box, which is this thread's.
void RecordAndCloseBox(Observed* observed) {
  observed->thread = GetCurrentThreadId();
  observed->on_main_thread = MainMessageLoop::Get()->RunsTasksOnCurrentThread();
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  observed->inside_box = box != nullptr;
  if (box)
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

void ShowBoxThenQuit(Observed* observed) {
  std::thread worker([observed] {
    MainMessageLoop::Get()->PostTask(
        CefCreateClosureTask(base::Bind(&RecordAndCloseBox, observed)));
  });
  worker.join();
  // The worker's task is already queued: it can only run inside the box.
  MessageBoxW(nullptr, L"Closed by the test", kBoxTitle, MB_OK);
  MainMessageLoop::Get()->Quit();
}

TEST(MainMessageLoopStdTest, WorkerTaskRunsOnTheMainThreadEvenInsideAMessageBox) {
  MainMessageLoopStd loop;
  EXPECT_EQ(&loop, MainMessageLoop::Get());
  Observed observed;
  bool worker_on_main_thread = true;
  std::thread worker([&] {
    // Read on the worker, so the expected result is false.
    worker_on_main_thread = loop.RunsTasksOnCurrentThread();
    loop.PostTask(CefCreateClosureTask(base::Bind(&ShowBoxThenQuit, &observed)));
  });
  worker.join();

  EXPECT_EQ(0, loop.Run());
  EXPECT_FALSE(worker_on_main_thread);
  EXPECT_TRUE(loop.RunsTasksOnCurrentThread());
  EXPECT_EQ(GetCurrentThreadId(), observed.thread);
  EXPECT_TRUE(observed.on_main_thread);
  EXPECT_TRUE(observed.inside_box);
}

TEST(MainMessageLoopStdTest, IsTheProcessWideLoopWhileItLives) {
  {
    MainMessageLoopStd loop;
    EXPECT_EQ(&loop, MainMessageLoop::Get());
  }
  EXPECT_EQ(nullptr, MainMessageLoop::Get());
}

}  // namespace
}  // namespace client
