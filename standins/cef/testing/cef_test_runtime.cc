/*
 * Builds the CEF runtime that tests share. A gtest environment calls CefInitialize before the
 * first test and CefShutdown after the last, a small CefApp hands the in-process renderer its
 * handler, and RunUntil pumps Win32 messages and CEF work until a condition holds.
 */
#include "standins/cef/testing/cef_test_runtime.h"

#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "standins/cef/testing/browser_test_hooks.h"

namespace cefstandin {
namespace {

class CefEnvironment : public ::testing::Environment {
 public:
  explicit CefEnvironment(CefRefPtr<CefApp> application) : application_(application) {}

  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    // The ASSERT makes a failed initialization fail the environment's setup.
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                              application_, nullptr));
  }
  void TearDown() override { CefShutdown(); }

 private:
  CefRefPtr<CefApp> application_;
};

class RendererApp : public CefApp {
 public:
  explicit RendererApp(CefRefPtr<CefRenderProcessHandler> handler) : handler_(handler) {}
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return handler_; }

 private:
  CefRefPtr<CefRenderProcessHandler> handler_;
  IMPLEMENT_REFCOUNTING(RendererApp);
};

}  // namespace

void InstallCefTestRuntime(CefRefPtr<CefApp> application) {
  ::testing::AddGlobalTestEnvironment(new CefEnvironment(application));
}

void InstallCefTestRuntimeWithInProcessRenderer(CefRefPtr<CefRenderProcessHandler> handler) {
  SetRendererMode(RendererHost::kInProcess);
  // The renderer app must be in place before CefInitialize, which runs only later, in the
  // environment's SetUp.
  RendererHost::SetInProcessRendererApp(new RendererApp(handler));
  InstallCefTestRuntime(nullptr);
}

// `done` is checked before each wait, so a condition that already holds returns true at once. Each
// wait lasts at most 20 ms, so with a timeout of 50 ms the loop waits 20, 20 and 10 ms, then
// returns false.
bool RunUntil(const std::function<bool()>& done, int timeout_ms) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  while (!done()) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE,
                              static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 20)),
                              QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // CEF's pending work runs after every wait, even one that no message ended.
    CefDoMessageLoopWork();
  }
  return true;
}

}  // namespace cefstandin
