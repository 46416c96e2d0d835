// Stand-ins for the parts of the shell that other pieces supply, for tests
// of the browser handler, browser window and root-window manager:
// - TestRootWindow, made by RootWindow::Create unless a test asks for the
//   program's Win32 root windows (UseWin32RootWindows): a hidden top-level window
//   whose browser window is a real BrowserWindowStdWin; it can be told to
//   refuse a close that is not forced, as a window whose user cancels the
//   save prompt does;
// - TestTimelineHandler, the handler of "http" start URLs in place of the
//   web-application host's timeline controller: it registers as a main
//   window's controller, keeps the pending request it is handed and records
//   what the window manager asks of it;
// - ShellTestEnvironment: a main message loop, a main context and a
//   root-window manager for one test.

#ifndef CEF_CONTAINER_BROWSER_TESTING_SHELL_TEST_DOUBLES_H_
#define CEF_CONTAINER_BROWSER_TESTING_SHELL_TEST_DOUBLES_H_

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/browser_window_std_win.h"
#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/browser/timeline_window_controller.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "CEF_Container/shared/browser/main_message_loop_std.h"

namespace client {

class TestRootWindow : public RootWindow, public BrowserWindow::Delegate {
 public:
  TestRootWindow();

  // RootWindow
  void Init(RootWindow::Delegate* delegate, const RootWindowConfig& config,
            const CefBrowserSettings& settings) override;
  void InitAsPopup(RootWindow::Delegate* delegate, bool with_controls, bool with_osr,
                   const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                   CefRefPtr<CefClient>& client, CefBrowserSettings& settings) override;
  void Show(ShowMode mode) override;
  void Hide() override;
  void SetBounds(int x, int y, size_t width, size_t height) override;
  void Close(bool force) override;
  void SetDeviceScaleFactor(float device_scale_factor) override;
  float GetDeviceScaleFactor() const override { return device_scale_factor_; }
  CefRefPtr<CefBrowser> GetBrowser() const override;
  HWND GetWindowHandle() const override { return hwnd_; }
  bool WithWindowlessRendering() const override { return false; }
  bool WithExtension() const override { return config_.with_extension; }

  // BrowserWindow::Delegate
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserWindowDestroyed() override;
  void OnSetAddress(const std::string& url) override { address_ = url; }
  void OnSetTitle(const std::string& title) override { title_ = title; }
  void OnSetFullscreen(bool /*fullscreen*/) override {}
  void OnAutoResize(const CefSize& /*new_size*/) override {}
  void OnSetLoadingState(bool /*isLoading*/, bool /*canGoBack*/, bool /*canGoForward*/) override {}
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& /*regions*/) override {}

  // A close that is not forced leaves the window open.
  void set_refuses_close(bool refuses) { refuses_close_ = refuses; }
  bool is_popup() const { return is_popup_; }
  const RootWindowConfig& config() const { return config_; }
  BrowserWindowStdWin* browser_window() const { return browser_window_.get(); }
  std::string address() const { return address_; }

 private:
  ~TestRootWindow() override;

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void CreateNativeWindow();
  void NotifyDestroyedWhenDone();

  RootWindowConfig config_;
  CefBrowserSettings settings_;
  std::unique_ptr<BrowserWindowStdWin> browser_window_;
  HWND hwnd_ = nullptr;
  bool is_popup_ = false;
  bool refuses_close_ = false;
  bool window_destroyed_ = false;
  bool browser_destroyed_ = false;
  float device_scale_factor_ = 1.0f;
  std::string address_;
  std::string title_;
};

// The handler of main windows in tests: the base handler, serving local
// files as the timeline controller does, registered from construction to
// the browser's close. Main thread, except BrowserIdentifier.
class TestTimelineHandler : public ClientHandler, public vexatimeline::TimelineWindowController {
 public:
  TestTimelineHandler(ClientHandler::Delegate* delegate, const std::string& startup_url);
  ~TestTimelineHandler() override;

  // TimelineWindowController
  std::string DocumentPath() const override { return document_path_; }
  bool HasDocument() const override { return !document_path_.empty(); }
  HWND WindowHandle() const override { return window_; }
  int BrowserIdentifier() const override { return browser_id_; }
  // Takes the path as its document.
  bool OpenFile(const std::string& path) override;
  void ShowAlert(const std::string& title, const std::string& message) override;
  // Stores and saves the window placement through the window manager when
  // there is one, then answers as set (true unless changed).
  bool PromptSaveBeforeClosing() override;

  // ClientHandler
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  const vexatimeline::PendingOpenRequest& pending_request() const { return pending_request_; }
  const std::vector<std::string>& opened_files() const { return opened_files_; }
  // Title and message of each alert, joined by "|".
  const std::vector<std::string>& alerts() const { return alerts_; }
  void set_document_path(const std::string& path) { document_path_ = path; }
  void set_window(HWND window) { window_ = window; }
  void set_prompt_answer(bool answer) { prompt_answer_ = answer; }

 private:
  vexatimeline::PendingOpenRequest pending_request_;
  std::string document_path_;
  HWND window_ = nullptr;
  std::atomic<int> browser_id_{0};
  bool prompt_answer_ = true;
  std::vector<std::string> opened_files_;
  std::vector<std::string> alerts_;

  IMPLEMENT_REFCOUNTING(TestTimelineHandler);
};

// Records what a client handler reports, with the thread it arrived on.
class RecordingHandlerDelegate : public ClientHandler::Delegate {
 public:
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosing(CefRefPtr<CefBrowser> /*browser*/) override { ++closing; }
  void OnBrowserClosed(CefRefPtr<CefBrowser> browser) override;
  void OnSetAddress(const std::string& url) override { addresses.push_back(url); }
  void OnSetTitle(const std::string& title) override;
  void OnSetFullscreen(bool /*fullscreen*/) override {}
  void OnAutoResize(const CefSize& /*new_size*/) override {}
  void OnSetLoadingState(bool /*isLoading*/, bool /*canGoBack*/, bool /*canGoForward*/) override {}
  void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& /*regions*/) override {}

  std::vector<CefRefPtr<CefBrowser>> created;
  std::vector<CefRefPtr<CefBrowser>> closed;
  std::vector<std::string> addresses;
  std::vector<std::string> titles;
  int closing = 0;
  // Set when a report arrived on another thread than the one that made
  // the delegate.
  bool off_main_thread = false;

 private:
  void CheckThread();
  const DWORD thread_id_ = GetCurrentThreadId();
};

// Whether RootWindow::Create makes the program's Win32 root windows
// (RootWindowWin) rather than TestRootWindow; false at start. A test that
// sets it links vx_resources_identity, where the window's class name and
// title come from.
void UseWin32RootWindows(bool use);

// Installs the CEF test runtime with renderers on a thread of the test
// process. For a test file's static initialisation.
bool InstallShellTestRuntime();

// Runs `work` on CEF's IO thread and waits for it, running the UI thread.
void RunOnIoThread(const std::function<void()>& work);

// A hidden top-level browser for `client` at `url`, once it exists; null
// after ten seconds.
CefRefPtr<CefBrowser> CreateTestBrowser(CefRefPtr<CefClient> client, const std::string& url,
                                        RecordingHandlerDelegate* delegate);

class ShellTestEnvironment {
 public:
  ShellTestEnvironment();
  // With `manager` as the main context's root-window manager.
  explicit ShellTestEnvironment(std::unique_ptr<RootWindowManager> manager);
  ~ShellTestEnvironment();

  MainMessageLoopStd& loop() { return loop_; }
  MainContextImpl& context() { return *context_; }
  RootWindowManager& manager() { return *manager_; }

 private:
  MainMessageLoopStd loop_;
  std::unique_ptr<MainContextImpl> context_;
  RootWindowManager* manager_;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_TESTING_SHELL_TEST_DOUBLES_H_
