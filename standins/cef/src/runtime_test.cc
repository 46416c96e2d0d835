/*
 * Checks the browser runtime end to end. The fixture initializes it with a RecordingApp and shuts
 * it down after each test. The tests post work from other threads, run the UI loop or single steps
 * of it, and check what ran, on which thread and in what order. RuntimeLifetimeTest cases start
 * uninitialized and call CefInitialize and CefShutdown themselves, and the last tests cover DPI
 * awareness and logging without a runtime.
 */
#include "include/cef_app.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <shellscalingapi.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/runtime.h"

namespace {

using cefstandin::PostDelayedFunction;
using cefstandin::PostFunction;

void DoNothing() {}

void PushOrder(std::vector<int>* order, int n) { order->push_back(n); }

// Logs each application callback in calls. It records the process type, whether the command line
// given is the global one and whether it held anything, then adds a switch whose survival the test
// checks.
class RecordingApp : public CefApp, public CefBrowserProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    calls.push_back("command line");
    type = process_type;
    is_global = command_line.get() == CefCommandLine::GetGlobalCommandLine().get();
    had_switches = command_line->HasSwitches() || command_line->HasArguments();
    command_line->AppendSwitch("disable-gpu-shader-disk-cache");
  }
  void OnRegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar) override {
    calls.push_back(registrar ? "schemes" : "schemes without registrar");
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  void OnContextInitialized() override {
    calls.push_back(CefCurrentlyOn(TID_UI) ? "context on UI" : "context elsewhere");
  }

  std::vector<std::string> calls;
  CefString type = "unset";
  bool is_global = false;
  // Starts true so that only a call seeing an empty command line can make it false.
  bool had_switches = true;

  IMPLEMENT_REFCOUNTING(RecordingApp);
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = new RecordingApp();
    CefSettings settings;
    settings.no_sandbox = 1;
    // Disabled arguments leave the global command line empty, which
    // InitializeCallsTheApplicationInOrder relies on.
    settings.command_line_args_disabled = 1;
    settings.log_severity = LOGSEVERITY_DISABLE;
    CefString(&settings.user_agent) = "VexaTimeline3:Windows";
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                              app_.get(), nullptr));
  }
  void TearDown() override {
    CefShutdown();
    // Reset because disabling logging in SetUp changes process-wide state.
    cef_logging::SetMinLogLevel(cef_logging::LOG_INFO);
  }

  CefRefPtr<RecordingApp> app_;
};

TEST_F(RuntimeTest, InitializeCallsTheApplicationInOrder) {
  EXPECT_EQ(app_->calls,
            (std::vector<std::string>{"command line", "schemes", "context on UI"}));
  EXPECT_TRUE(app_->type.empty());
  EXPECT_TRUE(app_->is_global);
  EXPECT_FALSE(app_->had_switches);
  EXPECT_TRUE(CefCommandLine::GetGlobalCommandLine()->HasSwitch(
      "disable-gpu-shader-disk-cache"));
  const CefSettings kept = cefstandin::GetSettings();
  EXPECT_EQ(CefString(&kept.user_agent), "VexaTimeline3:Windows");
  EXPECT_EQ(kept.log_severity, LOGSEVERITY_DISABLE);
  // A second initialization while one is running must fail.
  EXPECT_FALSE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
}

TEST_F(RuntimeTest, WorkerTaskRunsOnUiInsideAMessageBox) {
  static const wchar_t kTitle[] = L"RuntimeTest modal box";
  std::atomic<bool> in_box(false);
  bool ran_on_ui = false;
  bool ran_in_box = false;
  // The task is posted from another thread and must run on the UI thread while MessageBoxW's modal
  // loop is pumping. It then closes the box by sending it IDOK.
  std::thread worker([&] {
    PostFunction(TID_UI, [&] {
      ran_on_ui = CefCurrentlyOn(TID_UI);
      ran_in_box = in_box;
      if (HWND box = FindWindowW(nullptr, kTitle))
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
  });
  worker.join();
  // Closes the box should the task never run.
  UINT_PTR timer = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
    if (HWND box = FindWindowW(nullptr, kTitle))
      PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  in_box = true;
  MessageBoxW(nullptr, L"Waiting for a task", kTitle, MB_OK);
  in_box = false;
  KillTimer(nullptr, timer);
  EXPECT_TRUE(ran_on_ui);
  EXPECT_TRUE(ran_in_box);
}

TEST_F(RuntimeTest, TasksKeepTheirOrderAndDelays) {
  std::vector<int> order;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::milliseconds delayed_after(0);
  std::thread worker([&] {
    // Posted first but due after 150 ms, so it must run after the 50 immediate tasks, which keep
    // their posting order, and then it quits the loop.
    PostDelayedFunction(TID_UI,
                        [&] {
                          delayed_after = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start);
                          order.push_back(100);
                          CefQuitMessageLoop();
                        },
                        150);
    for (int i = 0; i < 50; ++i)
      CefPostTask(TID_UI, base::Bind(&PushOrder, &order, i));
  });
  worker.join();
  CefRunMessageLoop();
  ASSERT_EQ(order.size(), 51u);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(order[i], i);
  EXPECT_EQ(order.back(), 100);
  // Allows the measured delay to come in up to 10 ms under the requested 150.
  EXPECT_GE(delayed_after.count(), 140);
}

TEST_F(RuntimeTest, NamedWorkerThreads) {
  std::atomic<int> answers(0);
  for (CefThreadId id : {TID_IO, TID_FILE}) {
    // Each worker task checks that it runs on its own thread and not the UI thread, then quits the
    // UI loop so the next iteration can start. answers reaching 2 means both checks passed.
    PostFunction(id, [&answers, id] {
      if (CefCurrentlyOn(id) && !CefCurrentlyOn(TID_UI))
        ++answers;
      CefPostTask(TID_UI, base::Bind(&CefQuitMessageLoop));
    });
    CefRunMessageLoop();
  }
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  // No renderer thread is registered in the browser runtime, so posting there fails.
  EXPECT_FALSE(CefPostTask(TID_RENDERER, base::Bind(&DoNothing)));
}

TEST_F(RuntimeTest, DoMessageLoopWorkRunsDueTasks) {
  int runs = 0;
  PostFunction(TID_UI, [&runs] { ++runs; });
  // A 60-second delay is not yet due, so one call runs only the immediate task.
  PostDelayedFunction(TID_UI, [&runs] { runs += 10; }, 60000);
  CefDoMessageLoopWork();
  EXPECT_EQ(runs, 1);
}

// A task that posts itself again is run once per call, so the call returns.
void Repost(int* runs) {
  if (++*runs < 1000)
    CefPostTask(TID_UI, base::Bind(&Repost, runs));
}

TEST_F(RuntimeTest, DoMessageLoopWorkLeavesWhatTasksPost) {
  int runs = 0;
  CefPostTask(TID_UI, base::Bind(&Repost, &runs));
  CefDoMessageLoopWork();
  // Each call runs just the task queued when it began, so runs goes to 1, then 2, not 1000.
  EXPECT_EQ(runs, 1);
  CefDoMessageLoopWork();
  EXPECT_EQ(runs, 2);
}

class Counted : public base::RefCountedThreadSafe<Counted> {
 public:
  explicit Counted(std::atomic<int>* alive) : alive_(alive) { ++*alive_; }
  void Touch(int* seen) { *seen = *alive_; }

 private:
  friend class base::RefCountedThreadSafe<Counted>;
  ~Counted() { --*alive_; }
  std::atomic<int>* alive_;
};

TEST_F(RuntimeTest, BoundObjectLivesUntilItsTaskRan) {
  std::atomic<int> alive(0);
  int seen = 0;
  {
    scoped_refptr<Counted> object = new Counted(&alive);
    // The scope's own reference ends here; alive staying 1 shows the bound callback holds the
    // object until its task runs.
    CefPostTask(TID_UI, base::Bind(&Counted::Touch, object.get(), &seen));
  }
  EXPECT_EQ(alive, 1);
  CefDoMessageLoopWork();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(alive, 0);
}

// With CefDeleteOnIOThread, dropping the last reference on the UI thread hands destruction to the
// IO thread. The destructor records where it ran and quits the UI loop.
class OnIo : public base::RefCountedThreadSafe<OnIo, CefDeleteOnIOThread> {
 public:
  explicit OnIo(bool* deleted_on_io) : deleted_on_io_(deleted_on_io) {}

 private:
  friend struct CefDeleteOnThread<TID_IO>;
  ~OnIo() {
    *deleted_on_io_ = CefCurrentlyOn(TID_IO);
    CefPostTask(TID_UI, base::Bind(&CefQuitMessageLoop));
  }
  bool* deleted_on_io_;
};

TEST_F(RuntimeTest, ObjectDeletedOnItsThread) {
  bool deleted_on_io = false;
  scoped_refptr<OnIo> object = new OnIo(&deleted_on_io);
  // Drops the only reference here on the UI thread, which starts the hand-off.
  object = nullptr;
  CefRunMessageLoop();
  EXPECT_TRUE(deleted_on_io);
}

TEST(RuntimeLifetimeTest, PostingFailsOutsideInitializeAndShutdown) {
  // Without the fixture nothing is initialized, so posting fails before CefInitialize and again
  // after CefShutdown.
  EXPECT_FALSE(CefPostTask(TID_UI, base::Bind(&DoNothing)));
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  EXPECT_TRUE(CefPostTask(TID_IO, base::Bind(&DoNothing)));
  CefShutdown();
  EXPECT_FALSE(CefPostTask(TID_UI, base::Bind(&DoNothing)));
  EXPECT_FALSE(CefPostDelayedTask(TID_IO, base::Bind(&DoNothing), 10));
  EXPECT_FALSE(CefCurrentlyOn(TID_UI));
}

// Refuses every drop; enough to be registered.
class RefusingDropTarget : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    *object = (iid == IID_IUnknown || iid == IID_IDropTarget) ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // Fixed counts, because the object lives on the caller's stack and is never freed through
  // Release.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
};

// Registers a drop target on a new hidden window of this thread (Wine lets
// a thread with a visible window register without OLE).
HRESULT RegisterOnHiddenWindow() {
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  RefusingDropTarget target;
  // The test expects this to fail on a thread without OLE and succeed while CefInitialize's
  // OleInitialize holds; the target is revoked before it leaves scope.
  const HRESULT result = RegisterDragDrop(hwnd, &target);
  if (SUCCEEDED(result)) RevokeDragDrop(hwnd);
  DestroyWindow(hwnd);
  return result;
}

TEST(RuntimeLifetimeTest, OleInitializedFromInitializeToShutdown) {
  EXPECT_TRUE(FAILED(RegisterOnHiddenWindow()));
  ASSERT_TRUE(CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
  EXPECT_EQ(RegisterOnHiddenWindow(), S_OK);
  CefShutdown();
  EXPECT_TRUE(FAILED(RegisterOnHiddenWindow()));
}

TEST(HighDpiTest, ProcessBecomesPerMonitorAware) {
  // CefEnableHighDPISupport must leave the process per-monitor aware.
  CefEnableHighDPISupport();
  PROCESS_DPI_AWARENESS awareness = PROCESS_DPI_UNAWARE;
  ASSERT_EQ(GetProcessDpiAwareness(nullptr, &awareness), S_OK);
  EXPECT_EQ(awareness, PROCESS_PER_MONITOR_DPI_AWARE);
}

TEST(LoggingTest, SeverityDisableSilencesLogging) {
  testing::internal::CaptureStderr();
  // As a minimum level, LOGSEVERITY_DISABLE hides even errors, and restoring LOG_INFO lets the
  // warning through.
  cef_logging::SetMinLogLevel(LOGSEVERITY_DISABLE);
  LOG(ERROR) << "hidden";
  cef_logging::SetMinLogLevel(cef_logging::LOG_INFO);
  LOG(WARNING) << "shown";
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(output.find("hidden"), std::string::npos);
  EXPECT_NE(output.find("shown"), std::string::npos);
}

TEST(LoggingDeathTest, FailedCheckPrintsAndEnds) {
  // The expected text is a regular expression, so the plus sign and the period are escaped.
  EXPECT_DEATH(CHECK(1 + 1 == 3) << "arithmetic", "Check failed: 1 \\+ 1 == 3\\. arithmetic");
}

}  // namespace
