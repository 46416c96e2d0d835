// Views: the top-level window, a real Win32 window whose client area is
// the root of its view tree.

#include <set>

#include "include/base/cef_logging.h"
#include "include/wrapper/cef_helpers.h"
#include "standins/cef/src/views_impl.h"

namespace cefstandin {

namespace {

// Class name used both to register the window class and to create every views window in Create.
const wchar_t kWindowClass[] = L"CefStandInViewsWindow";
// Posted by ScheduleLayout.
const UINT kLayoutMessage = WM_APP + 1;

// CEF keeps a window alive while its native window exists.
std::set<CefRefPtr<WindowImpl>>& LiveWindows() {
  // Holds a reference to each WindowImpl whose Create got an HWND, so the object stays alive while
  // its native window exists; OnDestroyed erases it at the end of teardown.
  static std::set<CefRefPtr<WindowImpl>> windows;
  return windows;
}

void RegisterWindowClass(WNDPROC procedure) {
  // The flag is set from RegisterClassExW's result, so a failed registration is tried again on the
  // next Create instead of being remembered as done.
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Adding 1 to a system color index is the Win32 convention for using that color as the class
  // background brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = kWindowClass;
  registered = RegisterClassExW(&window_class) != 0;
}

// Turns edge coordinates into origin plus size, e.g. {left 10, top 20, right 110, bottom 70}
// becomes (10, 20, 100, 50).
CefRect RectOf(const RECT& rect) {
  return CefRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Builds the same flag set that HandleKeyEvent masks out of an event, so a stored accelerator
// compares equal to a key event, e.g. ctrl and shift give EVENTFLAG_SHIFT_DOWN |
// EVENTFLAG_CONTROL_DOWN.
uint32 AcceleratorModifiers(bool shift, bool ctrl, bool alt) {
  return (shift ? EVENTFLAG_SHIFT_DOWN : 0) | (ctrl ? EVENTFLAG_CONTROL_DOWN : 0) |
         (alt ? EVENTFLAG_ALT_DOWN : 0);
}

}  // namespace

WindowImpl::WindowImpl(CefRefPtr<CefWindowDelegate> delegate) { delegate_ = delegate; }

CefRefPtr<CefWindowDelegate> WindowImpl::window_delegate() {
  // The dynamic_cast gives null both when no delegate was given and when delegate_ is not a
  // CefWindowDelegate, and every caller treats null as having no delegate.
  return dynamic_cast<CefWindowDelegate*>(delegate_.get());
}

// Without a delegate the window is framed, resizable, minimizable and maximizable, and has no
// owner.
void WindowImpl::Create() {
  RegisterWindowClass(&WindowImpl::WindowProc);
  CefRefPtr<CefWindowDelegate> delegate = window_delegate();
  HWND owner = nullptr;
  bool frameless = false;
  bool can_resize = true;
  bool can_maximize = true;
  bool can_minimize = true;
  if (delegate) {
    bool is_menu = false;
    bool can_activate_menu = false;
    // Only the parent's handle is used, as the owner window; the two menu flags are asked for but
    // not read afterwards.
    CefRefPtr<CefWindow> parent = delegate->GetParentWindow(this, &is_menu, &can_activate_menu);
    if (parent) owner = parent->GetWindowHandle();
    frameless = delegate->IsFrameless(this);
    can_resize = delegate->CanResize(this);
    can_maximize = delegate->CanMaximize(this);
    can_minimize = delegate->CanMinimize(this);
  }
  style_ = frameless ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  // Without a resizable frame the maximize box goes too, since maximizing would resize the window
  // anyway.
  if (!can_resize) style_ &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
  if (!can_maximize) style_ &= ~WS_MAXIMIZEBOX;
  if (!can_minimize) style_ &= ~WS_MINIMIZEBOX;
  // WS_CLIPCHILDREN keeps this window from painting over child windows; WindowSizeForClient masks
  // it out again before computing frame sizes.
  style_ |= WS_CLIPCHILDREN;

  // Created at zero size, to be sized later by SetBounds, SetSize or CenterWindow; `this` travels
  // as the create parameter so WindowProc can attach the object on WM_NCCREATE.
  hwnd_ = CreateWindowExW(0, kWindowClass, L"", style_, 0, 0, 0, 0, owner, nullptr,
                          GetModuleHandleW(nullptr), this);
  // On failure hwnd_ stays null, the object is never added to LiveWindows, and
  // CreateTopLevelWindow returns null.
  if (!hwnd_) {
    LOG(ERROR) << "Views window could not be created (" << GetLastError() << ")";
    return;
  }
  // Added to LiveWindows before OnWindowCreated, so the object is already kept alive when the
  // delegate runs; LayoutTree then lays out whatever views the delegate added.
  LiveWindows().insert(this);
  if (delegate) delegate->OnWindowCreated(this);
  LayoutTree();
}

LRESULT CALLBACK WindowImpl::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message that carries the create parameter; any message before it
  // finds no object and gets default handling.
  if (message == WM_NCCREATE) {
    const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  WindowImpl* window = reinterpret_cast<WindowImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  // WM_NCDESTROY is the last message a window gets, so clearing the pointer here keeps any later
  // stray message from reaching the object.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  // While CreateWindowExW has not yet returned, hwnd_ is still null; this sets it so handlers run
  // during creation use the real handle, and closed_ keeps a destroyed window from taking a handle
  // again.
  if (!window->hwnd_ && !window->closed_) window->hwnd_ = hwnd;
  // OnDestroyed can drop the LiveWindows reference, which may be the last, so this local reference
  // keeps the object alive until OnMessage returns.
  CefRefPtr<WindowImpl> keep_alive(window);
  return window->OnMessage(message, wparam, lparam);
}

LRESULT WindowImpl::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      LayoutTree();
      return 0;
    case kLayoutMessage:
      // The flag is cleared before laying out, so a ScheduleLayout call made during LayoutTree
      // posts a fresh message instead of being lost.
      layout_scheduled_ = false;
      LayoutTree();
      return 0;
    // MinimumSize and MaximumSize are client sizes, converted here to outer window sizes for the
    // current style. A zero size sets no limit, and for the maximum each axis is checked on its
    // own, so a maximum of (800, 0) limits only the width.
    case WM_GETMINMAXINFO: {
      MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lparam);
      CefSize minimum = MinimumSize();
      if (minimum.width > 0 || minimum.height > 0) {
        CefSize size = WindowSizeForClient(minimum);
        info->ptMinTrackSize.x = size.width;
        info->ptMinTrackSize.y = size.height;
      }
      CefSize maximum = MaximumSize();
      if (maximum.width > 0 || maximum.height > 0) {
        CefSize size = WindowSizeForClient(maximum);
        if (maximum.width > 0) info->ptMaxTrackSize.x = size.width;
        if (maximum.height > 0) info->ptMaxTrackSize.y = size.height;
      }
      return 0;
    }
    case WM_CLOSE: {
      CefRefPtr<CefWindowDelegate> delegate = window_delegate();
      // A refusal from CanClose returns without DefWindowProcW, so the window stays open;
      // otherwise DestroyWindow leads to WM_DESTROY and OnDestroyed.
      if (!delegate || delegate->CanClose(this)) DestroyWindow(hwnd_);
      return 0;
    }
    case WM_ACTIVATE:
      OnActivate(LOWORD(wparam) != WA_INACTIVE);
      // Falls through to DefWindowProcW so the default activation handling still runs after focus
      // is saved or restored.
      break;
    case WM_DESTROY:
      OnDestroyed();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// When the window loses activation, the focused view is saved and blurred. When the window is
// activated again, that view is focused again only if nothing else took focus meanwhile and the
// view still belongs to this window.
void WindowImpl::OnActivate(bool active) {
  if (!active) {
    if (focused_view_) {
      stored_focus_ = focused_view_;
      SetFocusedView(nullptr);
    }
  } else if (stored_focus_ && !focused_view_) {
    CefRefPtr<CefView> view = stored_focus_;
    stored_focus_ = nullptr;
    if (NodeOf(view)->Window() == this) SetFocusedView(NodeOf(view));
  }
}

void WindowImpl::OnDestroyed() {
  // The menu is closed and closed_ is set before the delegate runs, so WindowProc can no longer
  // hand the object a handle during teardown.
  CloseOpenMenu(this);
  closed_ = true;
  // `self` keeps the object alive to the end of the function, past the erase from LiveWindows that
  // may drop the last other reference.
  CefRefPtr<WindowImpl> self(this);
  CefRefPtr<CefWindowDelegate> delegate = window_delegate();
  // The delegate is told while hwnd_ still holds the handle; focus, the delegate reference and the
  // view tree are released only afterwards.
  if (delegate) delegate->OnWindowDestroyed(this);
  hwnd_ = nullptr;
  focused_view_ = nullptr;
  stored_focus_ = nullptr;
  delegate = nullptr;
  ReleaseTree();
  LiveWindows().erase(self);
}

void WindowImpl::SetFocusedView(ViewNode* view) {
  CefRefPtr<CefView> next = view ? view->AsView() : nullptr;
  // Setting the same view again does nothing, so no duplicate blur or focus callbacks are sent.
  if (next == focused_view_) return;
  CefRefPtr<CefView> previous = focused_view_;
  // The new view is stored before any callback runs, so OnBlur and OnFocus already see the new
  // focus; the old view is blurred before the new one is focused.
  focused_view_ = next;
  if (previous) {
    ViewNode* node = NodeOf(previous);
    if (node->delegate_) node->delegate_->OnBlur(previous);
  }
  if (next && view->delegate_) view->delegate_->OnFocus(next);
}

// Keys go first to accelerators (raw key-down only, and only with a delegate), then to a focused
// textfield, then to the delegate's OnKeyEvent; the first one that handles the key stops the
// chain.
bool WindowImpl::HandleKeyEvent(const CefKeyEvent& event) {
  if (!hwnd_) return false;
  CefRefPtr<CefWindowDelegate> delegate = window_delegate();
  if (event.type == KEYEVENT_RAWKEYDOWN && delegate) {
    // Masking keeps other flags out of the comparison, so an event with control plus
    // EVENTFLAG_CAPS_LOCK_ON still matches a Ctrl accelerator.
    const uint32 modifiers =
        event.modifiers & (EVENTFLAG_SHIFT_DOWN | EVENTFLAG_CONTROL_DOWN | EVENTFLAG_ALT_DOWN);
    for (const auto& entry : accelerators_) {
      if (entry.second.key_code == event.windows_key_code &&
          entry.second.modifiers == modifiers && delegate->OnAccelerator(this, entry.first)) {
        return true;
      }
    }
  }
  if (TextfieldImpl* textfield = dynamic_cast<TextfieldImpl*>(focused_view_.get())) {
    if (textfield->HandleKeyEvent(event)) return true;
  }
  return delegate && delegate->OnKeyEvent(this, event);
}

void WindowImpl::ScheduleLayout() {
  // Coalesces layout requests: however many calls come before the posted message is handled,
  // LayoutTree runs once for them.
  if (layout_scheduled_ || !hwnd_) return;
  layout_scheduled_ = true;
  PostMessageW(hwnd_, kLayoutMessage, 0, 0);
}

CefSize WindowImpl::ContentSize() {
  RECT client = {};
  if (hwnd_) GetClientRect(hwnd_, &client);
  // A client rect always starts at (0, 0), so its right and bottom are the width and height;
  // without a window the size is (0, 0).
  return CefSize(client.right, client.bottom);
}

CefSize WindowImpl::WindowSizeForClient(const CefSize& client) {
  RECT rect = {0, 0, client.width, client.height};
  // Matches Create, which used no menu and an extended style of 0, so a client size gives the
  // outer size this window needs.
  AdjustWindowRectEx(&rect, style_ & ~WS_CLIPCHILDREN, FALSE, 0);
  return CefSize(rect.right - rect.left, rect.bottom - rect.top);
}

void WindowImpl::SetBounds(const CefRect& bounds) {
  if (hwnd_)
    SetWindowPos(hwnd_, nullptr, bounds.x, bounds.y, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

CefRect WindowImpl::GetBounds() {
  RECT rect = {};
  if (hwnd_) GetWindowRect(hwnd_, &rect);
  return RectOf(rect);
}

void WindowImpl::SetSize(const CefSize& size) {
  if (hwnd_)
    SetWindowPos(hwnd_, nullptr, 0, 0, size.width, size.height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

CefSize WindowImpl::GetSize() {
  CefRect bounds = GetBounds();
  return CefSize(bounds.width, bounds.height);
}

void WindowImpl::SetPosition(const CefPoint& position) {
  if (hwnd_)
    SetWindowPos(hwnd_, nullptr, position.x, position.y, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

CefPoint WindowImpl::GetPosition() {
  CefRect bounds = GetBounds();
  return CefPoint(bounds.x, bounds.y);
}

// PreferredSize is a client size, so it is turned into an outer window size before SetSize is
// called.
void WindowImpl::SizeToPreferredSize() { SetSize(WindowSizeForClient(PreferredSize())); }

void WindowImpl::SetVisible(bool visible) {
  if (visible)
    Show();
  else
    Hide();
}

bool WindowImpl::IsVisible() { return hwnd_ && IsWindowVisible(hwnd_); }

bool WindowImpl::ConvertPointToScreen(CefPoint& point) {
  if (!hwnd_) return false;
  POINT screen = {point.x, point.y};
  ClientToScreen(hwnd_, &screen);
  point = CefPoint(screen.x, screen.y);
  return true;
}

bool WindowImpl::ConvertPointFromScreen(CefPoint& point) {
  if (!hwnd_) return false;
  POINT client = {point.x, point.y};
  ScreenToClient(hwnd_, &client);
  point = CefPoint(client.x, client.y);
  return true;
}

void WindowImpl::Show() {
  if (hwnd_) ShowWindow(hwnd_, SW_SHOW);
}

void WindowImpl::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

// The size is an outer size centered in the work area of the window's monitor, or of the primary
// monitor if none is found, e.g. a work area of 1920x1040 and a size of 800x600 give a position of
// (560, 220).
void WindowImpl::CenterWindow(const CefSize& size) {
  if (!hwnd_) return;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  SetBounds(CefRect(work.left + (work.right - work.left - size.width) / 2,
                    work.top + (work.bottom - work.top - size.height) / 2, size.width,
                    size.height));
}

void WindowImpl::Close() {
  // SendMessageW runs the WM_CLOSE handling, including CanClose, before Close returns.
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void WindowImpl::Activate() {
  if (hwnd_) SetForegroundWindow(hwnd_);
}

void WindowImpl::Deactivate() {
  // Moves an active window to the bottom of the z-order without activating any other window; an
  // inactive window is left alone.
  if (IsActive())
    SetWindowPos(hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool WindowImpl::IsActive() { return hwnd_ && GetActiveWindow() == hwnd_; }

void WindowImpl::BringToTop() {
  if (hwnd_) BringWindowToTop(hwnd_);
}

void WindowImpl::SetAlwaysOnTop(bool on_top) {
  if (hwnd_)
    SetWindowPos(hwnd_, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool WindowImpl::IsAlwaysOnTop() {
  return hwnd_ && (GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void WindowImpl::Maximize() {
  if (hwnd_) ShowWindow(hwnd_, SW_MAXIMIZE);
}

void WindowImpl::Minimize() {
  if (hwnd_) ShowWindow(hwnd_, SW_MINIMIZE);
}

void WindowImpl::Restore() {
  if (hwnd_) ShowWindow(hwnd_, SW_RESTORE);
}

void WindowImpl::SetFullscreen(bool fullscreen) {
  // The guard keeps a repeated call from overwriting the saved style and rect with the fullscreen
  // ones.
  if (!hwnd_ || fullscreen == fullscreen_) return;
  fullscreen_ = fullscreen;
  if (fullscreen) {
    style_before_fullscreen_ = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    GetWindowRect(hwnd_, &rect_before_fullscreen_);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    // Caption and sizing frame are removed, and the window covers the whole monitor rect, not just
    // the work area; SWP_FRAMECHANGED makes the changed style take effect.
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style_before_fullscreen_ & ~(WS_CAPTION | WS_THICKFRAME));
    const RECT& screen = monitor.rcMonitor;
    SetWindowPos(hwnd_, nullptr, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style_before_fullscreen_);
    const RECT& rect = rect_before_fullscreen_;
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void WindowImpl::SetTitle(const CefString& title) {
  if (hwnd_) SetWindowTextW(hwnd_, title.c_str());
}

CefString WindowImpl::GetTitle() {
  if (!hwnd_) return CefString();
  // One extra character leaves room for the terminator; the buffer is then cut to the count
  // GetWindowTextW copied, which can be shorter if the title changed in between.
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(hwnd_, &title[0], static_cast<int>(title.size()))));
  return title;
}

void WindowImpl::ShowMenu(CefRefPtr<CefMenuModel> menu_model, const CefPoint& screen_point,
                          cef_menu_anchor_position_t anchor_position) {
  // Nothing is shown without a model or a native window; otherwise the request is bundled into an
  // OpenMenu for ShowMenuModel.
  if (!menu_model || !hwnd_) return;
  OpenMenu menu;
  menu.model = menu_model;
  menu.screen_point = screen_point;
  menu.anchor = anchor_position;
  menu.window = this;
  ShowMenuModel(menu);
}

CefRect WindowImpl::GetClientAreaBoundsInScreen() {
  if (!hwnd_) return CefRect();
  RECT client = {};
  GetClientRect(hwnd_, &client);
  POINT origin = {0, 0};
  // The client origin is mapped to screen coordinates, while the size comes from the client rect.
  ClientToScreen(hwnd_, &origin);
  return CefRect(origin.x, origin.y, client.right, client.bottom);
}

void WindowImpl::SetAccelerator(int command_id, int key_code, bool shift_pressed,
                                bool ctrl_pressed, bool alt_pressed) {
  // Keyed by command id, so setting an id again replaces its old key combination; different ids
  // may share one combination.
  accelerators_[command_id] = {key_code,
                               AcceleratorModifiers(shift_pressed, ctrl_pressed, alt_pressed)};
}

}  // namespace cefstandin

// Must run on the UI thread. On failure the only reference is the local one, so the object is
// freed on return and the caller gets null.
CefRefPtr<CefWindow> CefWindow::CreateTopLevelWindow(CefRefPtr<CefWindowDelegate> delegate) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<cefstandin::WindowImpl> window(new cefstandin::WindowImpl(delegate));
  window->Create();
  if (!window->hwnd()) return nullptr;
  return window.get();
}
