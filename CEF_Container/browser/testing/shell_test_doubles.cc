#include "CEF_Container/browser/testing/shell_test_doubles.h"

#include <atomic>

#include "CEF_Container/browser/root_window_win.h"
#include "CEF_Container/browser/temp_window_win.h"
#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "include/cef_task.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {

namespace {

const wchar_t kTestRootWindowClass[] = L"VxTestRootWindow";

void RegisterTestRootWindowClass(WNDPROC window_proc) {
  // Registration happens once per process; the procedure of the first call is the one every later
  // window of this class gets.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = window_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTestRootWindowClass;
  RegisterClassExW(&wc);
  registered = true;
}

bool g_use_win32_root_windows = false;

}  // namespace

void UseWin32RootWindows(bool use) { g_use_win32_root_windows = use; }

scoped_refptr<RootWindow> CreateRootWindowWin() {
  // The flag is read at each creation, so it applies to every root window made after it is set.
  if (g_use_win32_root_windows) return new RootWindowWin();
  return new TestRootWindow();
}

TestRootWindow::TestRootWindow() = default;

TestRootWindow::~TestRootWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void TestRootWindow::Init(RootWindow::Delegate* delegate, const RootWindowConfig& config,
                          const CefBrowserSettings& settings) {
  delegate_ = delegate;
  config_ = config;
  settings_ = settings;
  browser_window_.reset(new BrowserWindowStdWin(this, config.url));
  // The native window must exist first: it is the parent the browser is created in, at 200×100.
  CreateNativeWindow();
  browser_window_->CreateBrowser(hwnd_, CefRect(0, 0, 200, 100), settings_, nullptr,
                                 delegate_->GetRequestContext(this));
}

void TestRootWindow::InitAsPopup(RootWindow::Delegate* delegate, bool /*with_controls*/,
                                 bool /*with_osr*/, const CefPopupFeatures& /*popupFeatures*/,
                                 CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                                 CefBrowserSettings& settings) {
  delegate_ = delegate;
  is_popup_ = true;
  settings_ = settings;
  browser_window_.reset(new BrowserWindowStdWin(this, std::string()));
  // A popup gets no native window here: GetPopupConfig fills windowInfo, client and settings with
  // the hidden temporary window as parent, and OnBrowserCreated makes the native window later.
  browser_window_->GetPopupConfig(TempWindowWin::GetWindowHandle(), windowInfo, client, settings);
}

void TestRootWindow::CreateNativeWindow() {
  RegisterTestRootWindowClass(&TestRootWindow::WindowProc);
  hwnd_ = CreateWindowExW(0, kTestRootWindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                          0, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK TestRootWindow::WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  auto* self = reinterpret_cast<TestRootWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // WM_NCDESTROY is the last message the window gets: the user data is cleared so nothing later
  // reaches this object, and the delegate is told now if the browser is already gone.
  if (message == WM_NCDESTROY && self) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->window_destroyed_ = true;
    self->NotifyDestroyedWhenDone();
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void TestRootWindow::NotifyDestroyedWhenDone() {
  // Called from both teardown paths, the window's and the browser's, so whichever of the two
  // finishes last makes the single report.
  if (window_destroyed_ && (browser_destroyed_ || !browser_window_))
    delegate_->OnRootWindowDestroyed(this);
}

void TestRootWindow::Show(ShowMode /*mode*/) {}
void TestRootWindow::Hide() {}
void TestRootWindow::SetBounds(int /*x*/, int /*y*/, size_t /*width*/, size_t /*height*/) {}

void TestRootWindow::Close(bool force) {
  // Only a forced close gets past a window set to refuse closing.
  if (refuses_close_ && !force) return;
  if (hwnd_) DestroyWindow(hwnd_);
}

void TestRootWindow::SetDeviceScaleFactor(float device_scale_factor) {
  device_scale_factor_ = device_scale_factor;
}

CefRefPtr<CefBrowser> TestRootWindow::GetBrowser() const {
  return browser_window_ ? browser_window_->GetBrowser() : nullptr;
}

void TestRootWindow::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  // A popup's native window is made the first time its browser is created, and ShowPopup is given
  // it at 0,0 with 200×100.
  if (is_popup_ && !hwnd_) {
    CreateNativeWindow();
    browser_window_->ShowPopup(hwnd_, 0, 0, 200, 100);
  }
  delegate_->OnBrowserCreated(this, browser);
}

void TestRootWindow::OnBrowserWindowDestroyed() {
  // Keep this object alive through the manager's release of it.
  scoped_refptr<RootWindow> self(this);
  browser_window_.reset();
  browser_destroyed_ = true;
  // With the native window still alive, destroying it leads to WM_NCDESTROY, which reports because
  // browser_destroyed_ is now true; with it already gone, the report is made here.
  if (hwnd_)
    DestroyWindow(hwnd_);
  else
    NotifyDestroyedWhenDone();
}

TestTimelineHandler::TestTimelineHandler(ClientHandler::Delegate* delegate,
                                         const std::string& startup_url)
    : ClientHandler(delegate, false, startup_url, true),
      pending_request_(vexatimeline::TimelineWindowRegistry::Register(this)) {}

TestTimelineHandler::~TestTimelineHandler() {
  vexatimeline::TimelineWindowRegistry::Unregister(this);
}

bool TestTimelineHandler::OpenFile(const std::string& path) {
  opened_files_.push_back(path);
  document_path_ = path;
  return true;
}

void TestTimelineHandler::ShowAlert(const std::string& title, const std::string& message) {
  alerts_.push_back(title + "|" + message);
}

// The placement is stored and saved before the answer is given, so it is kept even when the close
// is refused.
bool TestTimelineHandler::PromptSaveBeforeClosing() {
  vexatimeline::TimelineWindowManager* manager = vexatimeline::TimelineWindowManager::Get();
  if (manager && window_) {
    manager->StoreWindowPlacement(window_);
    manager->SaveWindowPlacement();
  }
  return prompt_answer_;
}

void TestTimelineHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  ClientHandler::OnAfterCreated(browser);
  window_ = GetAncestor(browser->GetHost()->GetWindowHandle(), GA_ROOT);
  browser_id_ = browser->GetIdentifier();
}

void TestTimelineHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  // Leaves the registry as the browser closes, before the handler itself is released.
  vexatimeline::TimelineWindowRegistry::Unregister(this);
  ClientHandler::OnBeforeClose(browser);
}

void RecordingHandlerDelegate::CheckThread() {
  // The flag is never cleared here, so one call from another thread marks the whole run.
  if (GetCurrentThreadId() != thread_id_) off_main_thread = true;
}

void RecordingHandlerDelegate::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  CheckThread();
  created.push_back(browser);
}

void RecordingHandlerDelegate::OnBrowserClosed(CefRefPtr<CefBrowser> browser) {
  CheckThread();
  closed.push_back(browser);
}

void RecordingHandlerDelegate::OnSetTitle(const std::string& title) {
  CheckThread();
  titles.push_back(title);
}

namespace {

class FunctionTask : public CefTask {
 public:
  FunctionTask(std::function<void()> work, std::atomic<bool>* done)
      : work_(std::move(work)), done_(done) {}
  // done_ points at a flag on the caller's stack; it is set only after work_ returns, and
  // RunOnIoThread waits for it, so the flag outlives its use.
  void Execute() override {
    work_();
    *done_ = true;
  }

 private:
  std::function<void()> work_;
  std::atomic<bool>* done_;
  IMPLEMENT_REFCOUNTING(FunctionTask);
};

}  // namespace

bool InstallShellTestRuntime() {
  cefstandin::SetRendererMode(cefstandin::RendererHost::kInProcess);
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}

void RunOnIoThread(const std::function<void()>& work) {
  std::atomic<bool> done(false);
  CefPostTask(TID_IO, new FunctionTask(work, &done));
  cefstandin::RunUntil([&] { return done.load(); });
}

CefRefPtr<CefBrowser> CreateTestBrowser(CefRefPtr<CefClient> client, const std::string& url,
                                        RecordingHandlerDelegate* delegate) {
  CefWindowInfo window_info;
  window_info.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  window_info.width = 300;
  window_info.height = 200;
  // The count before the call lets the wait see a new browser arrive; the newest entry is
  // returned, or null if none arrives before RunUntil gives up.
  const size_t before = delegate->created.size();
  CefBrowserHost::CreateBrowser(window_info, client, url, CefBrowserSettings(), nullptr, nullptr);
  if (!cefstandin::RunUntil([&] { return delegate->created.size() > before; })) return nullptr;
  return delegate->created.back();
}

ShellTestEnvironment::ShellTestEnvironment()
    : ShellTestEnvironment(std::unique_ptr<RootWindowManager>(new RootWindowManager())) {}

ShellTestEnvironment::ShellTestEnvironment(std::unique_ptr<RootWindowManager> manager)
    : context_(new MainContextImpl(CommandLineForTests(""))), manager_(manager.get()) {
  context_->SetRootWindowManager(std::move(manager));
}

ShellTestEnvironment::~ShellTestEnvironment() = default;

}  // namespace client
