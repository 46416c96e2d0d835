#include "CEF_Container/browser/root_window_win.h"

#include <algorithm>
#include <cmath>

#include "CEF_Container/browser/browser_window_osr_win.h"
#include "CEF_Container/browser/browser_window_std_win.h"
#include "CEF_Container/browser/document_windows.h"
#include "CEF_Container/browser/frameless_window_win.h"
#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/browser/temp_window_win.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "CEF_Container/browser/window_dpi_win.h"
#include "CEF_Container/browser/window_test_runner_win.h"
#include "CEF_Container/shared/browser/main_message_loop.h"
#include "CEF_Container/shared/browser/util_win.h"
#include "CEF_Container/shared/common/client_switches.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "platform/encoding_utilities.h"
#include "resources/resource_ids.h"

namespace client {

namespace {

// The narrowest client area a page's auto-resize may ask for, in DIP.
const int kMinimumAutoResizeWidth = 200;
const float kDefaultDpi = 96.0f;

bool g_class_registered = false;

const DWORD kMainWindowStyle = WS_POPUP | WS_OVERLAPPEDWINDOW;
const DWORD kPopupWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// The position and size a window is created with: one pixel narrower and
// shorter than `start` (the first Show adds it back); the system's choice
// for an empty start rectangle.
CefRect CreationBounds(const RECT& start) {
  if (IsRectEmpty(&start)) return CefRect(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  return CefRect(start.left, start.top, start.right - start.left - 1,
                 start.bottom - start.top - 1);
}

// The bytes at lpData up to the first zero, never more than cbData of them.
std::string CopyDataText(const COPYDATASTRUCT* data) {
  const char* bytes = static_cast<const char*>(data->lpData);
  return std::string(bytes, std::find(bytes, bytes + data->cbData, '\0'));
}

}  // namespace

RootWindowWin::RootWindowWin() : draggable_region_(CreateRectRgn(0, 0, 0, 0)) {}

RootWindowWin::~RootWindowWin() {
  DeleteObject(draggable_region_);
}

void RootWindowWin::Init(RootWindow::Delegate* delegate, const RootWindowConfig& config,
                         const CefBrowserSettings& settings) {
  DCHECK(delegate);
  DCHECK(!initialized_);
  delegate_ = delegate;
  with_controls_ = config.with_controls;
  always_on_top_ = config.always_on_top;
  with_osr_ = config.with_osr;
  with_extension_ = config.with_extension;
  start_rect_ = {config.bounds.x, config.bounds.y, config.bounds.x + config.bounds.width,
                 config.bounds.y + config.bounds.height};

  CreateBrowserWindow(config.url);
  initialized_ = true;

  if (MainMessageLoop::Get()->RunsTasksOnCurrentThread()) {
    CreateRootWindow(settings, config.initially_hidden, config.initially_maximized);
  } else {
    // The bound reference keeps this window alive until the task has run.
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(
        base::Bind(&RootWindowWin::CreateRootWindow, this, settings, config.initially_hidden,
                   config.initially_maximized)));
  }
}

void RootWindowWin::InitAsPopup(RootWindow::Delegate* delegate, bool with_controls,
                                bool with_osr, const CefPopupFeatures& popupFeatures,
                                CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                                CefBrowserSettings& settings) {
  CEF_REQUIRE_UI_THREAD();
  DCHECK(delegate);
  DCHECK(!initialized_);
  delegate_ = delegate;
  with_controls_ = with_controls;
  with_osr_ = with_osr;
  is_popup_ = true;

  if (popupFeatures.xSet) start_rect_.left = popupFeatures.x;
  if (popupFeatures.ySet) start_rect_.top = popupFeatures.y;
  if (popupFeatures.widthSet) start_rect_.right = start_rect_.left + popupFeatures.width;
  if (popupFeatures.heightSet) start_rect_.bottom = start_rect_.top + popupFeatures.height;

  CreateBrowserWindow(std::string());
  initialized_ = true;

  // The popup's browser starts under the hidden temporary window; this
  // window is made once the browser exists (OnBrowserCreated).
  browser_window_->GetPopupConfig(TempWindowWin::GetWindowHandle(), windowInfo, client,
                                  settings);
}

void RootWindowWin::Show(ShowMode mode) {
  REQUIRE_MAIN_THREAD();
  if (!hwnd_) return;

  int command = SW_SHOWNORMAL;
  switch (mode) {
    case ShowMinimized:
      command = SW_SHOWMINIMIZED;
      break;
    case ShowMaximized:
      command = SW_SHOWMAXIMIZED;
      break;
    case ShowNoActivate:
      command = SW_SHOWNOACTIVATE;
      break;
    default:
      break;
  }
  ShowWindow(hwnd_, command);
  UpdateWindow(hwnd_);

  // Creation made the window one pixel smaller than asked; growing it here
  // makes the frameless window lay its browser out afresh once shown.
  RECT rect = {};
  if (GetWindowRect(hwnd_, &rect)) {
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left + 1,
                 rect.bottom - rect.top + 1, SWP_SHOWWINDOW);
  }
}

void RootWindowWin::Hide() {
  REQUIRE_MAIN_THREAD();
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

void RootWindowWin::SetBounds(int x, int y, size_t width, size_t height) {
  REQUIRE_MAIN_THREAD();
  if (hwnd_) {
    SetWindowPos(hwnd_, nullptr, x, y, static_cast<int>(width), static_cast<int>(height),
                 SWP_NOZORDER);
  }
}

void RootWindowWin::Close(bool force) {
  REQUIRE_MAIN_THREAD();
  if (!hwnd_) return;
  if (force)
    DestroyWindow(hwnd_);
  else
    PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void RootWindowWin::SetDeviceScaleFactor(float device_scale_factor) {
  REQUIRE_MAIN_THREAD();
  if (with_osr_ && browser_window_) browser_window_->SetDeviceScaleFactor(device_scale_factor);
}

float RootWindowWin::GetDeviceScaleFactor() const {
  REQUIRE_MAIN_THREAD();
  if (with_osr_ && browser_window_) return browser_window_->GetDeviceScaleFactor();
  return 0.0f;
}

CefRefPtr<CefBrowser> RootWindowWin::GetBrowser() const {
  REQUIRE_MAIN_THREAD();
  return browser_window_ ? browser_window_->GetBrowser() : nullptr;
}

HWND RootWindowWin::GetWindowHandle() const {
  REQUIRE_MAIN_THREAD();
  return hwnd_;
}

void RootWindowWin::CreateBrowserWindow(const std::string& startup_url) {
  if (with_osr_) {
    OsrRenderSettings settings;
    MainContext::Get()->PopulateOsrSettings(&settings);
    browser_window_.reset(new BrowserWindowOsrWin(this, startup_url, settings));
  } else {
    browser_window_.reset(new BrowserWindowStdWin(this, startup_url));
  }
}

void RootWindowWin::RegisterRootClass(const std::wstring& window_class) {
  if (g_class_registered) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const cef_color_t background = MainContext::Get()->GetBackgroundColor();

  WNDCLASSEXW wcex = {};
  wcex.cbSize = sizeof(wcex);
  wcex.style = CS_HREDRAW | CS_VREDRAW;
  wcex.lpfnWndProc = RootWndProc;
  wcex.hInstance = instance;
  wcex.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_VX_APP), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  wcex.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_VX_SMALL), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  wcex.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wcex.hbrBackground = CreateSolidBrush(
      RGB(CefColorGetR(background), CefColorGetG(background), CefColorGetB(background)));
  wcex.lpszClassName = window_class.c_str();
  RegisterClassExW(&wcex);
  g_class_registered = true;
}

void RootWindowWin::CreateRootWindow(const CefBrowserSettings& settings, bool initially_hidden,
                                     bool initially_maximized) {
  REQUIRE_MAIN_THREAD();
  DCHECK(!hwnd_);

  const std::wstring title = LoadStringResource(IDS_VX_APP_TITLE);
  const std::wstring window_class = LoadStringResource(IDS_VX_WINDOW_CLASS);
  RegisterRootClass(window_class);

  // The program's CEF settings disable command-line arguments, so this is
  // only ever present for other embedders of the shell.
  const bool no_activate = HasGlobalSwitch(switches::kNoActivate);

  const DWORD style = is_popup_ ? kPopupWindowStyle : kMainWindowStyle;
  const CefRect bounds = CreationBounds(start_rect_);
  browser_settings_ = settings;

  // WM_NCCREATE and WM_CREATE run inside this call; WM_CREATE asks for the
  // browser.
  CreateWindowExW(WS_EX_APPWINDOW, window_class.c_str(), title.c_str(), style, bounds.x, bounds.y,
                  bounds.width, bounds.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  CHECK(hwnd_);

  if (!called_enable_non_client_dpi_scaling_ && IsPerMonitorDpiAware())
    EnableChildWindowDpiMessageIfPresent(hwnd_);

  if (!initially_hidden) {
    if (no_activate)
      Show(ShowNoActivate);
    else if (initially_maximized)
      Show(ShowMaximized);
    else
      Show(ShowNormal);
  }
}

// static
LRESULT CALLBACK RootWindowWin::RootWndProc(HWND hWnd, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  REQUIRE_MAIN_THREAD();

  RootWindowWin* self = nullptr;
  if (message == WM_NCCREATE) {
    const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = static_cast<RootWindowWin*>(create->lpCreateParams);
    DCHECK(self);
    SetWindowUserData(hWnd, self);
    self->hwnd_ = hWnd;
    if (IsPerMonitorDpiAware())
      self->called_enable_non_client_dpi_scaling_ = EnableNonClientDpiScalingIfPresent(hWnd);
    return DefWindowProcW(hWnd, message, wParam, lParam);
  }

  self = reinterpret_cast<RootWindowWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hWnd, message, wParam, lParam);
  DCHECK_EQ(hWnd, self->hwnd_);

  switch (message) {
    case WM_CREATE:
      self->OnCreate(reinterpret_cast<const CREATESTRUCTW*>(lParam));
      break;
    case WM_NCCALCSIZE:
      return self->OnNcCalcSize(hWnd, wParam, lParam);
    case WM_NCHITTEST:
      return self->OnNcHitTest(hWnd, wParam, lParam);
    case WM_GETMINMAXINFO:
      self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      break;
    case WM_SIZE:
      self->OnSize(wParam == SIZE_MINIMIZED);
      break;
    case WM_MOVE:
    case WM_MOVING:
      self->OnMove();
      return 0;
    case WM_ACTIVATE:
      self->OnActivate(LOWORD(wParam) != WA_INACTIVE);
      break;
    case WM_SETFOCUS:
      self->OnFocus();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // The browser covers the whole client area: nothing to erase. Without
      // one the class brush paints the background.
      if (self->GetBrowser()) return 0;
      break;
    case WM_GETOBJECT:
      self->OnGetObject(lParam);
      break;
    case WM_COPYDATA:
      self->OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      break;
    case WM_CLOSE:
      if (self->OnClose()) return 0;
      break;
    case WM_DPICHANGED:
      self->OnDpiChanged(wParam, lParam);
      break;
    case WM_NCDESTROY: {
      // The manager may drop its reference below.
      scoped_refptr<RootWindow> keep_alive(self);
      self->OnNcDestroy();
      return DefWindowProcW(hWnd, message, wParam, lParam);
    }
  }
  return DefWindowProcW(hWnd, message, wParam, lParam);
}

void RootWindowWin::OnCreate(const CREATESTRUCTW* /*create*/) {
  if (!is_popup_) SetUpFramelessFrame(hwnd_);

  RECT client = {};
  GetClientRect(hwnd_, &client);
  // The window class has no menu; an inherited one would take client space.
  SetMenu(hwnd_, nullptr);

  const float device_scale_factor = GetWindowDpiScale(hwnd_);
  if (with_osr_) browser_window_->SetDeviceScaleFactor(device_scale_factor);

  if (is_popup_) {
    // The popup's browser exists already: move it into this window.
    browser_window_->ShowPopup(hwnd_, client.left, client.top, client.right - client.left,
                               client.bottom - client.top);
  } else {
    browser_window_->CreateBrowser(
        hwnd_, CefRect(client.left, client.top, client.right - client.left,
                       client.bottom - client.top),
        browser_settings_, nullptr, delegate_->GetRequestContext(this));
  }
}

LRESULT RootWindowWin::OnNcCalcSize(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  if (is_popup_ || !wparam) return DefWindowProcW(hwnd, WM_NCCALCSIZE, wparam, lparam);

  // The whole window is client area. Maximised, the system would place the
  // window's frame outside the monitor: keep it to the work area instead.
  NCCALCSIZE_PARAMS* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
  if (IsZoomed(hwnd)) {
    if (HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONULL)) {
      MONITORINFO info = {};
      info.cbSize = sizeof(info);
      if (GetMonitorInfoW(monitor, &info)) params->rgrc[0] = info.rcWork;
    }
  }
  return 0;
}

LRESULT RootWindowWin::OnNcHitTest(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  const LRESULT default_hit = DefWindowProcW(hwnd, WM_NCHITTEST, wparam, lparam);
  return HitTestRootWindow(hwnd, lparam, default_hit, is_popup_, draggable_region_);
}

void RootWindowWin::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (is_popup_) return;
  // Physical pixels: the page's own layout needs this many whatever the DPI.
  RootWindowManager* manager = CurrentRootWindowManager();
  if (!manager) return;
  info->ptMinTrackSize.x = manager->GetMinimumWindowWidth();
  info->ptMinTrackSize.y = manager->GetMinimumWindowHeight();
}

void RootWindowWin::OnSize(bool minimized) {
  if (!browser_window_) return;
  if (minimized) {
    browser_window_->Hide();
    return;
  }
  browser_window_->Show();
  RECT client = {};
  GetClientRect(hwnd_, &client);
  browser_window_->SetBounds(0, 0, client.right, client.bottom);
}

void RootWindowWin::OnMove() {
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (browser) browser->GetHost()->NotifyMoveOrResizeStarted();
}

void RootWindowWin::OnActivate(bool active) {
  if (active) delegate_->OnRootWindowActivated(this);
}

void RootWindowWin::OnFocus() {
  if (browser_window_ && IsWindowEnabled(hwnd_)) browser_window_->SetFocus(true);
}

void RootWindowWin::OnGetObject(LPARAM lparam) {
  // Screen readers ask for the client object: switch the browser's
  // accessibility tree on for them.
  if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT)) return;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (browser && browser->GetHost()) browser->GetHost()->SetAccessibilityState(STATE_ENABLED);
}

void RootWindowWin::OnCopyData(const COPYDATASTRUCT* data) {
  // A second start hands over its command line. Anything may send this
  // message, so an empty or unterminated block is read only within cbData.
  if (!data || !data->lpData || data->cbData == 0) return;
  vexatimeline::OpenDocumentInWindow(CopyDataText(data), false);
}

bool RootWindowWin::OnClose() {
  // The browser asked for this close, or there is nothing to ask.
  if (!browser_window_ || browser_window_->IsClosing()) return false;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) return false;

  CefRefPtr<vexatimeline::TimelineWindowController> controller =
      vexatimeline::TimelineWindowRegistry::FindByWindow(hwnd_);
  if (controller && !controller->PromptSaveBeforeClosing()) return true;

  // The page unloads, then CEF sends WM_CLOSE again with the browser
  // closing, which lets the window go.
  browser->GetHost()->CloseBrowser(false);
  return true;
}

void RootWindowWin::OnDpiChanged(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) != HIWORD(wparam)) {
    NOTIMPLEMENTED() << "Received non-square scaling factors";
    return;
  }
  if (with_osr_ && browser_window_)
    browser_window_->SetDeviceScaleFactor(static_cast<float>(LOWORD(wparam)) / kDefaultDpi);

  const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
  SetBounds(suggested->left, suggested->top, suggested->right - suggested->left,
            suggested->bottom - suggested->top);
}

void RootWindowWin::OnNcDestroy() {
  SetWindowUserData(hwnd_, nullptr);
  hwnd_ = nullptr;
  window_destroyed_ = true;
  // Closed before its browser arrived: the browser can no longer be made
  // in this window, so nothing else would ever report it gone and the
  // manager would keep the window (and the program running) for good.
  if (browser_window_ && !browser_window_->GetBrowser()) {
    browser_window_.reset();
    browser_destroyed_ = true;
  }
  NotifyDestroyedIfDone();
}

void RootWindowWin::NotifyDestroyedIfDone() {
  if (window_destroyed_ && browser_destroyed_) delegate_->OnRootWindowDestroyed(this);
}

void RootWindowWin::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  REQUIRE_MAIN_THREAD();
  if (is_popup_) {
    CreateRootWindow(CefBrowserSettings(), false, false);
  } else {
    OnSize(false);
  }
  delegate_->OnBrowserCreated(this, browser);
}

void RootWindowWin::OnBrowserWindowDestroyed() {
  REQUIRE_MAIN_THREAD();
  // The manager may drop its reference below.
  scoped_refptr<RootWindow> keep_alive(this);
  browser_window_.reset();

  // The page closed itself: the window goes with it.
  if (!window_destroyed_) Close(true);

  browser_destroyed_ = true;
  NotifyDestroyedIfDone();
}

void RootWindowWin::OnSetAddress(const std::string& /*url*/) {}

void RootWindowWin::OnSetTitle(const std::string& title) {
  REQUIRE_MAIN_THREAD();
  if (hwnd_) SetWindowTextW(hwnd_, Utf8ToWide(title).c_str());
}

void RootWindowWin::OnSetFullscreen(bool fullscreen) {
  REQUIRE_MAIN_THREAD();
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser) return;
  window_test::WindowTestRunnerWin runner;
  if (fullscreen)
    runner.Maximize(browser);
  else
    runner.Restore(browser);
}

void RootWindowWin::OnAutoResize(const CefSize& new_size) {
  REQUIRE_MAIN_THREAD();
  if (!hwnd_) return;

  const int width = std::max(new_size.width, kMinimumAutoResizeWidth);
  const float scale = GetWindowDpiScale(hwnd_);
  RECT rect = {0, 0, static_cast<LONG>(std::floor(width * scale)),
               static_cast<LONG>(std::floor(new_size.height * scale))};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  const bool has_menu = !(style & WS_CHILD) && GetMenu(hwnd_) != nullptr;
  AdjustWindowRectEx(&rect, style, has_menu, ex_style);

  SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void RootWindowWin::OnSetLoadingState(bool isLoading, bool /*canGoBack*/,
                                      bool /*canGoForward*/) {
  REQUIRE_MAIN_THREAD();
  if (isLoading || !hwnd_) return;
  // A window shown without activation may be activated once its page has
  // loaded.
  const LONG_PTR ex_style = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (!(ex_style & WS_EX_NOACTIVATE)) return;
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex_style & ~WS_EX_NOACTIVATE);
  if (browser_window_) {
    HWND browser_hwnd = browser_window_->GetWindowHandle();
    SetWindowLongPtrW(browser_hwnd, GWL_EXSTYLE,
                      GetWindowLongPtrW(browser_hwnd, GWL_EXSTYLE) & ~WS_EX_NOACTIVATE);
  }
}

void RootWindowWin::OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) {
  REQUIRE_MAIN_THREAD();
  SetDraggableRegion(draggable_region_, regions, GetWindowDpiScale(hwnd_));
  if (!hwnd_) return;
  // The browser's windows cover the client area: they pass hits in the
  // region (and near the edges) on to this window.
  const LPARAM region = reinterpret_cast<LPARAM>(draggable_region_);
  if (regions.empty())
    EnumChildWindows(hwnd_, UnsubclassDraggableChild, region);
  else
    EnumChildWindows(hwnd_, SubclassDraggableChild, region);
}

}  // namespace client
