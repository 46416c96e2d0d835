/*
 * OsrWindowWin connects one windowless CEF browser to a native child window. Each public request
 * checks the thread and, off the UI thread, posts itself there and returns. Create registers the
 * window class once per process, makes the child window, and stores `this` as the window's user
 * data for OsrWndProc. It then attaches the drop target, the IME handler and touch input, and
 * tells the delegate on the main thread. The browser arrives later in OnAfterCreated, and the
 * renderer is made lazily once both a window and a browser may exist. OnBeforeClose detaches from
 * the client handler and destroys the window. The render and drag callbacks convert between
 * logical units and pixels before handing work to the renderer or the browser host.
 */
#include "CEF_Container/browser/osr_window_win.h"

#include <cmath>

#include "CEF_Container/browser/cef_iaccessible.h"
#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/osr_accessibility_node.h"
#include "CEF_Container/browser/osr_accessibility_tree.h"
#include "CEF_Container/browser/osr_drop_target_win.h"
#include "CEF_Container/browser/osr_ime_handler_win.h"
#include "CEF_Container/browser/osr_render_handler_win_d3d11.h"
#include "CEF_Container/browser/osr_render_handler_win_gl.h"
#include "CEF_Container/shared/browser/main_message_loop.h"
#include "CEF_Container/shared/browser/util_win.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/diagnostics.h"
#include "resources/resource_ids.h"

namespace client {

namespace {

// The same name is used to register the class and to create every window of this kind.
const wchar_t kWndClass[] = L"Client_OsrWindow";

// Registered once per process; later windows keep the first background.
bool g_class_registered = false;

// A scale of 0 means none has been set yet, so it counts as 1 and leaves values unchanged.
float EffectiveScale(float device_scale_factor) {
  return device_scale_factor == 0 ? 1.0f : device_scale_factor;
}

bool HasNoActivateStyle(HWND window) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

}  // namespace

// Multiplies in float and floors, so results round toward negative infinity: 3 at scale 1.5 gives
// 4.5, then 4; -3 gives -4.5, then -5.
int LogicalToDevice(int value, float device_scale_factor) {
  return static_cast<int>(std::floor(value * EffectiveScale(device_scale_factor)));
}

// Each field is scaled on its own, so x plus width after scaling can differ by a pixel from the
// scaled right edge.
CefRect LogicalToDevice(const CefRect& value, float device_scale_factor) {
  return CefRect(LogicalToDevice(value.x, device_scale_factor),
                 LogicalToDevice(value.y, device_scale_factor),
                 LogicalToDevice(value.width, device_scale_factor),
                 LogicalToDevice(value.height, device_scale_factor));
}

// Divides and floors: 101 pixels at scale 1.5 gives 67.33, then 67.
int DeviceToLogical(int value, float device_scale_factor) {
  return static_cast<int>(std::floor(value / EffectiveScale(device_scale_factor)));
}

// Changes only the position, in place; the modifiers and other fields are kept as they are.
void DeviceToLogical(CefMouseEvent& value, float device_scale_factor) {
  value.x = DeviceToLogical(value.x, device_scale_factor);
  value.y = DeviceToLogical(value.y, device_scale_factor);
}

OsrWindowWin::OsrWindowWin(Delegate* delegate, const OsrRenderSettings& settings)
    : delegate_(delegate), settings_(settings) {
  DCHECK(delegate_);
}

OsrWindowWin::~OsrWindowWin() {
  CEF_REQUIRE_UI_THREAD();
  // Normally gone with the browser. A window left behind is destroyed
  // without this object: its procedure would take a reference to an object
  // already being deleted and delete it again.
  if (hwnd_) {
    SetWindowUserData(hwnd_, nullptr);
    // Destroy also releases the drop target, the renderer and the IME handler that belong to the
    // window.
    Destroy();
  }
}

void OsrWindowWin::CreateBrowser(HWND parent_hwnd, const RECT& rect,
                                 CefRefPtr<CefClient> handler,
                                 const CefBrowserSettings& settings,
                                 CefRefPtr<CefDictionaryValue> extra_info,
                                 CefRefPtr<CefRequestContext> request_context,
                                 const std::string& startup_url) {
  if (!CefCurrentlyOn(TID_UI)) {
    // The owner keeps this object until its browser has closed.
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(
                            &OsrWindowWin::CreateBrowser, base::Unretained(this), parent_hwnd,
                            rect, handler, settings, extra_info, request_context, startup_url)));
    return;
  }

  // The window must exist first, because SetAsWindowless needs its handle as the parent.
  Create(parent_hwnd, rect);

  CefWindowInfo window_info;
  window_info.SetAsWindowless(hwnd_);
  // The browser gets the parent's no-activate style too, so it does not take activation from that
  // parent.
  if (HasNoActivateStyle(parent_hwnd)) window_info.ex_style |= WS_EX_NOACTIVATE;
  window_info.shared_texture_enabled = settings_.shared_texture_enabled;
  window_info.external_begin_frame_enabled = settings_.external_begin_frame_enabled;

  // Creation is asynchronous; the browser arrives in OnAfterCreated, which by then finds hwnd_
  // set.
  CefBrowserHost::CreateBrowser(window_info, handler, CefString(startup_url), settings,
                                extra_info, request_context);
}

void OsrWindowWin::ShowPopup(HWND parent_hwnd, int x, int y, size_t width, size_t height) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&OsrWindowWin::ShowPopup, this,
                                                        parent_hwnd, x, y, width, height)));
    return;
  }

  DCHECK(browser_.get());
  // Builds a RECT from the origin and size; the size_t values are cast to int before being added.
  const RECT rect = {x, y, x + static_cast<int>(width), y + static_cast<int>(height)};
  Create(parent_hwnd, rect);
  // The renderer is made only now, since it keeps the window that exists when it is made.
  EnsureRenderHandler();
  render_handler_->SetBrowser(browser_);
  // The popup's frames come now that it has a window to be drawn in.
  if (browser_) browser_->GetHost()->WasResized();
  Show();
}

void OsrWindowWin::Show() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&OsrWindowWin::Show, this)));
    return;
  }
  if (!browser_) return;

  // Shows the window only when it is not visible yet, so repeated calls do nothing to it.
  if (hwnd_ && !IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOW);
  // `hidden_` makes sure WasHidden is sent only when the hidden state really changes, whether Show
  // or Hide is called.
  if (hidden_) {
    browser_->GetHost()->WasHidden(false);
    hidden_ = false;
  }
  // Focus is sent on every call, even when the browser was already shown.
  browser_->GetHost()->SendFocusEvent(true);
}

void OsrWindowWin::Hide() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&OsrWindowWin::Hide, this)));
    return;
  }
  if (!browser_) return;

  // Only the browser learns of the hide; the native window stays as it is.
  browser_->GetHost()->SendFocusEvent(false);
  if (!hidden_) {
    browser_->GetHost()->WasHidden(true);
    hidden_ = true;
  }
}

void OsrWindowWin::SetBounds(int x, int y, size_t width, size_t height) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(
                            base::Bind(&OsrWindowWin::SetBounds, this, x, y, width, height)));
    return;
  }
  // Does nothing before Create or after Destroy.
  if (hwnd_) {
    // WM_SIZE tells the browser.
    SetWindowPos(hwnd_, nullptr, x, y, static_cast<int>(width), static_cast<int>(height),
                 SWP_NOZORDER);
  }
}

void OsrWindowWin::SetFocus() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&OsrWindowWin::SetFocus, this)));
    return;
  }
  if (hwnd_) ::SetFocus(hwnd_);
}

void OsrWindowWin::SetDeviceScaleFactor(float device_scale_factor) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&OsrWindowWin::SetDeviceScaleFactor,
                                                        this, device_scale_factor)));
    return;
  }
  // An equal value returns early, so the browser is not told again.
  if (device_scale_factor == device_scale_factor_) return;
  device_scale_factor_ = device_scale_factor;
  if (browser_) {
    // The browser asks for the new screen info and then the view size, both of which read
    // device_scale_factor_.
    browser_->GetHost()->NotifyScreenInfoChanged();
    browser_->GetHost()->WasResized();
  }
}

void OsrWindowWin::Create(HWND parent_hwnd, const RECT& rect) {
  CEF_REQUIRE_UI_THREAD();
  // At most one window and one renderer at a time; Destroy must run before a second Create.
  DCHECK(!hwnd_ && !render_handler_.get());
  DCHECK(parent_hwnd);

  HINSTANCE hInst = ::GetModuleHandleW(nullptr);
  // Ownership of the brush passes to RegisterOsrClass, which either keeps it for the class or
  // deletes it.
  const cef_color_t background_color = MainContext::Get()->GetBackgroundColor();
  const HBRUSH background_brush = CreateSolidBrush(RGB(
      CefColorGetR(background_color), CefColorGetG(background_color), CefColorGetB(background_color)));
  RegisterOsrClass(hInst, background_brush);

  // Matches the parent's no-activate style, as CreateBrowser does for the browser.
  const DWORD ex_style = HasNoActivateStyle(parent_hwnd) ? WS_EX_NOACTIVATE : 0;
  hwnd_ = ::CreateWindowExW(ex_style, kWndClass, nullptr,
                            WS_BORDER | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE,
                            rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                            parent_hwnd, nullptr, hInst, nullptr);
  CHECK(hwnd_);

  // Keeps the rect in parent pixels; GetViewRect and EnsureRenderHandler use only its width and
  // height.
  client_rect_ = rect;
  // OsrWndProc finds this object through the user data; the destructor clears it again.
  SetWindowUserData(hwnd_, this);

  // Cleared for the new window; OnAccessibilityTreeChange sets it again from the tree.
  accessibility_root_ = nullptr;
  // Attach takes over the reference from Create without adding one of its own.
  drop_target_.Attach(DropTargetWin::Create(this, hwnd_));
  RegisterDragDrop(hwnd_, drop_target_.Get());

  ime_handler_.reset(new OsrImeHandlerWin(hwnd_));

  // Touch messages are registered for only when the app turns touch events on.
  if (MainContext::Get()->TouchEventsEnabled()) RegisterTouchWindow(hwnd_, 0);

  NotifyNativeWindowCreated(hwnd_);
}

void OsrWindowWin::Destroy() {
  CEF_REQUIRE_UI_THREAD();
  DCHECK(hwnd_ != nullptr);

  // The window's drop registration is revoked before the target is released.
  if (drop_target_) {
    RevokeDragDrop(hwnd_);
    drop_target_.Reset();
  }

  // The renderer draws into the window, so it goes before the window does.
  render_handler_.reset();

  // WM_NCDESTROY clears the window's user data and hwnd_.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  ime_handler_.reset();
  // Cleared here as well, in case the window was already gone and WM_NCDESTROY did not run for it.
  hwnd_ = nullptr;
}

void OsrWindowWin::NotifyNativeWindowCreated(HWND hwnd) {
  // The delegate lives on the main thread, so the call is posted there with the handle captured in
  // the task.
  if (!CURRENTLY_ON_MAIN_THREAD()) {
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(
        base::Bind(&OsrWindowWin::NotifyNativeWindowCreated, this, hwnd)));
    return;
  }
  delegate_->OnOsrNativeWindowCreated(hwnd);
}

// static
void OsrWindowWin::RegisterOsrClass(HINSTANCE instance, HBRUSH background_brush) {
  // The class already exists, so this brush is not needed and is deleted; the first window's
  // background stays in use.
  if (g_class_registered) {
    DeleteObject(background_brush);
    return;
  }
  g_class_registered = true;

  WNDCLASSEXW wcex = {};
  wcex.cbSize = sizeof(wcex);
  // CS_OWNDC gives each window of the class its own device context that keeps its state between
  // paints.
  wcex.style = CS_OWNDC;
  wcex.lpfnWndProc = OsrWndProc;
  wcex.hInstance = instance;
  wcex.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wcex.hbrBackground = background_brush;
  wcex.lpszClassName = kWndClass;
  wcex.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_VX_SMALL), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  RegisterClassExW(&wcex);
}

void OsrWindowWin::EnsureRenderHandler() {
  CEF_REQUIRE_UI_THREAD();
  // A renderer made now would keep the missing window for good; the popup's
  // first frame comes once ShowPopup has made the window.
  if (render_handler_ || !hwnd_) return;

  // Direct3D 11 is tried only when shared textures are on; it receives the browser and the client
  // size in pixels through Initialize.
  if (settings_.shared_texture_enabled) {
    std::unique_ptr<OsrRenderHandlerWinD3D11> render_handler_d3d11(
        new OsrRenderHandlerWinD3D11(settings_, hwnd_));
    if (render_handler_d3d11->Initialize(browser_, client_rect_.right - client_rect_.left,
                                         client_rect_.bottom - client_rect_.top)) {
      render_handler_ = std::move(render_handler_d3d11);
    } else {
      // A failure is logged and falls through to OpenGL, so a renderer exists after this call
      // whenever hwnd_ does.
      LogLine("Failed to initialize D3D11 rendering.");
    }
  }

  if (!render_handler_) {
    render_handler_.reset(new OsrRenderHandlerWinGL(settings_, hwnd_));
    // The OpenGL renderer gets the browser here, which may still be null when a paint arrives
    // first.
    render_handler_->SetBrowser(browser_);
  }
}

void OsrWindowWin::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // Each object holds at most one browser over its life.
  DCHECK(!browser_);
  browser_ = browser;

  if (hwnd_) {
    // A popup's window is made later, by ShowPopup.
    EnsureRenderHandler();
    render_handler_->SetBrowser(browser);
    // Show runs as a separate UI task rather than inside this callback.
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&OsrWindowWin::Show, this)));
  }
}

void OsrWindowWin::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // Assumes the browser's client is a ClientHandlerOsr; detaching first stops any further delegate
  // callbacks to this object.
  CefRefPtr<ClientHandlerOsr> handler =
      static_cast<ClientHandlerOsr*>(browser->GetHost()->GetClient().get());
  handler->DetachOsrDelegate();

  browser_ = nullptr;
  // The renderer drops the browser before the window goes, then Destroy releases the renderer.
  if (render_handler_) render_handler_->SetBrowser(nullptr);
  if (hwnd_) Destroy();
}

bool OsrWindowWin::GetRootScreenRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& /*rect*/) {
  CEF_REQUIRE_UI_THREAD();
  // Returns false and leaves `rect` as it is.
  return false;
}

void OsrWindowWin::GetViewRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  rect.x = rect.y = 0;
  // The pixel size becomes logical units: 301 pixels at scale 2 gives 150. A zero result becomes
  // 1, so the view is never empty.
  rect.width = DeviceToLogical(client_rect_.right - client_rect_.left, device_scale_factor_);
  if (rect.width == 0) rect.width = 1;
  rect.height = DeviceToLogical(client_rect_.bottom - client_rect_.top, device_scale_factor_);
  if (rect.height == 0) rect.height = 1;
}

bool OsrWindowWin::GetScreenPoint(CefRefPtr<CefBrowser> /*browser*/, int viewX, int viewY,
                                  int& screenX, int& screenY) {
  CEF_REQUIRE_UI_THREAD();
  if (!::IsWindow(hwnd_)) return false;

  // The logical point is scaled to pixels, then moved from client to screen coordinates.
  POINT screen_pt = {LogicalToDevice(viewX, device_scale_factor_),
                     LogicalToDevice(viewY, device_scale_factor_)};
  ClientToScreen(hwnd_, &screen_pt);
  screenX = screen_pt.x;
  screenY = screen_pt.y;
  return true;
}

bool OsrWindowWin::GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) {
  CEF_REQUIRE_UI_THREAD();
  if (!::IsWindow(hwnd_)) return false;

  CefRect view_rect;
  GetViewRect(browser, view_rect);
  // Reports 1 while no scale is set, matching how the conversions treat 0.
  screen_info.device_scale_factor = EffectiveScale(device_scale_factor_);
  // The screen is the view itself; CEF only needs a size to lay out popups.
  screen_info.rect = view_rect;
  screen_info.available_rect = view_rect;
  return true;
}

void OsrWindowWin::OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {
  CEF_REQUIRE_UI_THREAD();
  if (render_handler_) render_handler_->OnPopupShow(browser, show);
}

void OsrWindowWin::OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  if (render_handler_)
    render_handler_->OnPopupSize(browser, LogicalToDevice(rect, device_scale_factor_));
}

void OsrWindowWin::OnPaint(CefRefPtr<CefBrowser> browser,
                           CefRenderHandler::PaintElementType type,
                           const CefRenderHandler::RectList& dirtyRects, const void* buffer,
                           int width, int height) {
  CEF_REQUIRE_UI_THREAD();
  // The first paint can make the renderer; without a window nothing is made and the frame is
  // dropped.
  EnsureRenderHandler();
  if (render_handler_)
    render_handler_->OnPaint(browser, type, dirtyRects, buffer, width, height);
}

void OsrWindowWin::OnAcceleratedPaint(CefRefPtr<CefBrowser> browser,
                                      CefRenderHandler::PaintElementType type,
                                      const CefRenderHandler::RectList& dirtyRects,
                                      void* share_handle) {
  CEF_REQUIRE_UI_THREAD();
  EnsureRenderHandler();
  if (render_handler_)
    render_handler_->OnAcceleratedPaint(browser, type, dirtyRects, share_handle);
}

void OsrWindowWin::OnCursorChange(CefRefPtr<CefBrowser> /*browser*/, CefCursorHandle cursor,
                                  CefRenderHandler::CursorType /*type*/,
                                  const CefCursorInfo& /*custom_cursor_info*/) {
  CEF_REQUIRE_UI_THREAD();
  if (!::IsWindow(hwnd_)) return;

  // Setting the class cursor keeps later WM_SETCURSOR handling on this cursor; SetCursor applies
  // it at once.
  SetClassLongPtrW(hwnd_, GCLP_HCURSOR, static_cast<LONG_PTR>(reinterpret_cast<INT_PTR>(cursor)));
  SetCursor(cursor);
}

bool OsrWindowWin::StartDragging(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefDragData> drag_data,
                                 CefRenderHandler::DragOperationsMask allowed_ops, int /*x*/,
                                 int /*y*/) {
  CEF_REQUIRE_UI_THREAD();
  // There is no drop target without a window, so the drag is refused.
  if (!drop_target_) return false;

  // Tasks run inside the modal loop: a close there destroys the window,
  // drops the browser and may drop the owner's reference to this object.
  scoped_refptr<OsrWindowWin> self(this);

  // The modal OLE drag; drags over this window meanwhile answer what the
  // browser says of them, not what an earlier drag left.
  current_drag_op_ = DRAG_OPERATION_NONE;
  const CefBrowserHost::DragOperationsMask result =
      drop_target_->StartDragging(browser, drag_data, allowed_ops);
  current_drag_op_ = DRAG_OPERATION_NONE;
  // The window or browser went away during the drag, so the end is not reported.
  if (!hwnd_ || !browser_) return true;

  POINT pt = {};
  GetCursorPos(&pt);
  // The end point is taken from the cursor in screen pixels, then moved to client pixels and
  // logical units.
  ScreenToClient(hwnd_, &pt);
  browser_->GetHost()->DragSourceEndedAt(DeviceToLogical(pt.x, device_scale_factor_),
                                         DeviceToLogical(pt.y, device_scale_factor_), result);
  // The end position is reported first, then that the system drag is over.
  browser_->GetHost()->DragSourceSystemDragEnded();
  return true;
}

void OsrWindowWin::UpdateDragCursor(CefRefPtr<CefBrowser> /*browser*/,
                                    CefRenderHandler::DragOperation operation) {
  CEF_REQUIRE_UI_THREAD();
  // Stored for the OnDrag* handlers, which return it to the drop target.
  current_drag_op_ = operation;
}

void OsrWindowWin::OnImeCompositionRangeChanged(
    CefRefPtr<CefBrowser> /*browser*/, const CefRange& selection_range,
    const CefRenderHandler::RectList& character_bounds) {
  CEF_REQUIRE_UI_THREAD();
  if (!ime_handler_) return;

  // The IME handler works in pixels, so each character rect is scaled before it is passed on.
  CefRenderHandler::RectList device_bounds;
  for (const CefRect& bound : character_bounds)
    device_bounds.push_back(LogicalToDevice(bound, device_scale_factor_));
  ime_handler_->ChangeCompositionRange(selection_range, device_bounds);
}

void OsrWindowWin::OnAccessibilityTreeChange(CefRefPtr<CefValue> value) {
  CEF_REQUIRE_UI_THREAD();
  // The first change builds the tree with the current browser; later changes are applied to that
  // tree.
  if (!accessibility_tree_)
    accessibility_tree_.reset(new OsrAccessibilityTree(value, browser_));
  else
    accessibility_tree_->ApplyTreeChange(value);

  OsrAccessibilityNode* root = accessibility_tree_->RootNode();
  // The root object is read again after every change, and is null while the tree has no root.
  accessibility_root_ = root ? root->AccessibleObject(nullptr) : nullptr;
}

void OsrWindowWin::OnAccessibilityLocationChange(CefRefPtr<CefValue> value) {
  CEF_REQUIRE_UI_THREAD();
  // Location changes that arrive before any tree exists are ignored.
  if (accessibility_tree_) accessibility_tree_->ApplyLocationChange(value);
}

CefBrowserHost::DragOperationsMask OsrWindowWin::OnDragEnter(
    CefRefPtr<CefDragData> drag_data, CefMouseEvent ev,
    CefBrowserHost::DragOperationsMask effect) {
  if (browser_) {
    DeviceToLogical(ev, device_scale_factor_);
    // Enter is followed at once by Over, so the browser also gets the first position.
    browser_->GetHost()->DragTargetDragEnter(drag_data, ev, effect);
    browser_->GetHost()->DragTargetDragOver(ev, effect);
  }
  // Returns the operation last stored by UpdateDragCursor, not a result of the calls above; this
  // happens too when there is no browser.
  return current_drag_op_;
}

CefBrowserHost::DragOperationsMask OsrWindowWin::OnDragOver(
    CefMouseEvent ev, CefBrowserHost::DragOperationsMask effect) {
  if (browser_) {
    DeviceToLogical(ev, device_scale_factor_);
    browser_->GetHost()->DragTargetDragOver(ev, effect);
  }
  return current_drag_op_;
}

void OsrWindowWin::OnDragLeave() {
  if (browser_) browser_->GetHost()->DragTargetDragLeave();
}

CefBrowserHost::DragOperationsMask OsrWindowWin::OnDrop(
    CefMouseEvent ev, CefBrowserHost::DragOperationsMask effect) {
  if (browser_) {
    DeviceToLogical(ev, device_scale_factor_);
    // The drop position is sent as a DragOver first, so the browser drops at the current point.
    browser_->GetHost()->DragTargetDragOver(ev, effect);
    browser_->GetHost()->DragTargetDrop(ev);
  }
  return current_drag_op_;
}

}  // namespace client
