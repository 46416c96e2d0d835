// The native side of one off-screen browser: a plain child window of the
// root window ("Client_OsrWindow"), the browser, the renderer that draws
// its frames into the window, the input-method handler, the drop target and
// the accessibility tree. It is the OsrDelegate of the browser's client
// handler, so CEF's render callbacks arrive here, and its window procedure
// turns the window's input into browser events in the browser's logical
// units (pixels divided by the scale factor). Owned by a
// BrowserWindowOsrWin; all of its work happens on the CEF UI thread, and the
// owner's calls from other threads are posted there.

#ifndef CEF_CONTAINER_BROWSER_OSR_WINDOW_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_WINDOW_WIN_H_

#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "CEF_Container/browser/client_handler_osr.h"
#include "CEF_Container/browser/osr_drag_events.h"
#include "CEF_Container/browser/osr_render_settings.h"
#include "include/base/cef_ref_counted.h"
#include "include/wrapper/cef_helpers.h"

struct IAccessible;

namespace client {

class DropTargetWin;
class OsrAccessibilityTree;
class OsrImeHandlerWin;
class OsrRenderHandlerWin;

// Logical units to pixels and back, in single precision, floored. A scale
// of 0 (none given yet, or the display's lies outside 1 to 4) counts as 1.
int LogicalToDevice(int value, float device_scale_factor);
CefRect LogicalToDevice(const CefRect& value, float device_scale_factor);
int DeviceToLogical(int value, float device_scale_factor);
void DeviceToLogical(CefMouseEvent& value, float device_scale_factor);

// The browser touch event of one TOUCHINPUT record, whose screen position
// has already been turned into a client point in pixels. `previous_type` is
// the type of the record before it (CEF_TET_RELEASED for the first).
CefTouchEvent TouchEventOf(const TOUCHINPUT& input, const POINT& client_point,
                           float device_scale_factor, cef_touch_event_type_t previous_type);

class OsrWindowWin : public base::RefCountedThreadSafe<OsrWindowWin, CefDeleteOnUIThread>,
                     public ClientHandlerOsr::OsrDelegate,
                     public OsrDragEvents {
 public:
  // What the window tells its owner, on the main thread.
  class Delegate {
   public:
    virtual void OnOsrNativeWindowCreated(HWND hwnd) = 0;

   protected:
    virtual ~Delegate() {}
  };

  OsrWindowWin(Delegate* delegate, const OsrRenderSettings& settings);

  // Makes the child window in `rect` (pixels) of `parent_hwnd`, then the
  // windowless browser drawn into it; the browser arrives in
  // OnAfterCreated. Any thread.
  void CreateBrowser(HWND parent_hwnd, const RECT& rect, CefRefPtr<CefClient> handler,
                     const CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue> extra_info,
                     CefRefPtr<CefRequestContext> request_context,
                     const std::string& startup_url);

  // A popup browser's window, made once the browser exists. Any thread.
  void ShowPopup(HWND parent_hwnd, int x, int y, size_t width, size_t height);
  // The owner's requests; each does nothing without a browser or a window,
  // as its own comment says. Any thread.
  void Show();
  // Tells the browser it is hidden; the window itself stays visible.
  void Hide();
  void SetBounds(int x, int y, size_t width, size_t height);
  void SetFocus();
  void SetDeviceScaleFactor(float device_scale_factor);

  const OsrRenderSettings& settings() const { return settings_; }

  // OsrDragEvents: what the drop target reports of an OLE drag over the
  // window, with the position in pixels of the window. Each answers the
  // operation the browser last gave through UpdateDragCursor. UI thread.
  CefBrowserHost::DragOperationsMask OnDragEnter(CefRefPtr<CefDragData> drag_data,
                                                 CefMouseEvent ev,
                                                 CefBrowserHost::DragOperationsMask effect) override;
  CefBrowserHost::DragOperationsMask OnDragOver(CefMouseEvent ev,
                                                CefBrowserHost::DragOperationsMask effect) override;
  void OnDragLeave() override;
  CefBrowserHost::DragOperationsMask OnDrop(CefMouseEvent ev,
                                            CefBrowserHost::DragOperationsMask effect) override;

  // ClientHandlerOsr::OsrDelegate
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  void GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX,
                      int& screenY) override;
  bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
               const CefRenderHandler::RectList& dirtyRects, const void* buffer, int width,
               int height) override;
  void OnAcceleratedPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
                          const CefRenderHandler::RectList& dirtyRects,
                          void* share_handle) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor,
                      CefRenderHandler::CursorType type,
                      const CefCursorInfo& custom_cursor_info) override;
  bool StartDragging(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                     CefRenderHandler::DragOperationsMask allowed_ops, int x, int y) override;
  void UpdateDragCursor(CefRefPtr<CefBrowser> browser,
                        CefRenderHandler::DragOperation operation) override;
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser,
                                    const CefRange& selection_range,
                                    const CefRenderHandler::RectList& character_bounds) override;
  void OnAccessibilityTreeChange(CefRefPtr<CefValue> value) override;
  void OnAccessibilityLocationChange(CefRefPtr<CefValue> value) override;

 private:
  friend struct CefDeleteOnThread<TID_UI>;
  friend class base::RefCountedThreadSafe<OsrWindowWin, CefDeleteOnUIThread>;
  ~OsrWindowWin() override;

  // The child window and what belongs to it; UI thread.
  void Create(HWND parent_hwnd, const RECT& rect);
  void Destroy();
  void NotifyNativeWindowCreated(HWND hwnd);
  static void RegisterOsrClass(HINSTANCE instance, HBRUSH background_brush);
  // Makes the renderer when there is none, Direct3D 11 when shared textures
  // are on and it starts, else OpenGL. Not while the window is missing: a
  // renderer keeps the window it was made with.
  void EnsureRenderHandler();

  // Window procedure and input (osr_window_win_input.cc).
  static LRESULT CALLBACK OsrWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseEvent(UINT message, WPARAM wParam, LPARAM lParam);
  void OnSize();
  void OnFocus(bool setFocus);
  void OnCaptureLost();
  void OnKeyEvent(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  bool OnEraseBkgnd();
  bool OnTouchEvent(UINT message, WPARAM wParam, LPARAM lParam);
  // Null: not a client-object request, or no tree yet (which asks the
  // browser for one).
  bool OnGetObject(WPARAM wParam, LPARAM lParam, LRESULT* result);
  void OnIMESetContext(UINT message, WPARAM wParam, LPARAM lParam);
  void OnIMEStartComposition();
  void OnIMEComposition(UINT message, WPARAM wParam, LPARAM lParam);
  void OnIMECancelCompositionEvent();
  // The popup offset applies when the point lies over the popup.
  void ApplyPopupOffset(int& x, int& y) const;
  bool IsOverPopupWidget(int x, int y) const;
  int GetPopupXOffset() const;
  int GetPopupYOffset() const;

  Delegate* delegate_;  // main thread only
  const OsrRenderSettings settings_;
  HWND hwnd_ = nullptr;
  std::unique_ptr<OsrRenderHandlerWin> render_handler_;
  std::unique_ptr<OsrImeHandlerWin> ime_handler_;
  RECT client_rect_ = {};
  float device_scale_factor_ = 0;
  CefRefPtr<CefBrowser> browser_;
  // Registered for the window from Create to Destroy.
  Microsoft::WRL::ComPtr<DropTargetWin> drop_target_;
  CefRenderHandler::DragOperation current_drag_op_ = DRAG_OPERATION_NONE;
  std::unique_ptr<OsrAccessibilityTree> accessibility_tree_;
  IAccessible* accessibility_root_ = nullptr;  // owned by the tree
  bool hidden_ = false;

  // Page rotation (Shift-drag) and the click sequence.
  POINT last_mouse_pos_ = {};
  POINT current_mouse_pos_ = {};
  bool mouse_rotation_ = false;
  bool mouse_tracking_ = false;
  int last_click_x_ = 0;
  int last_click_y_ = 0;
  CefBrowserHost::MouseButtonType last_click_button_ = MBT_LEFT;
  int last_click_count_ = 0;
  double last_click_time_ = 0;
  bool last_mouse_down_on_view_ = false;

  DISALLOW_COPY_AND_ASSIGN(OsrWindowWin);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_WINDOW_WIN_H_
