// The browser-process side of a browser: its window, closing, focus,
// developer tools. Included by cef_browser.h.

#ifndef CEF_INCLUDE_CEF_BROWSER_HOST_H_
#define CEF_INCLUDE_CEF_BROWSER_HOST_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_extension.h"
#include "include/cef_image.h"
#include "include/cef_request_context.h"
#include "include/cef_values.h"
#include "include/internal/cef_browser_records.h"
#include "include/internal/cef_windowless_records.h"

class CefClient;
class CefDragData;
class CefKeyEvent;

class CefDownloadImageCallback : public virtual CefBaseRefCounted {
 public:
  // On the UI thread; `image` is null when nothing could be decoded.
  virtual void OnDownloadImageFinished(const CefString& image_url, int http_status_code,
                                       CefRefPtr<CefImage> image) = 0;
};

class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  typedef cef_drag_operations_mask_t DragOperationsMask;
  typedef cef_mouse_button_type_t MouseButtonType;
  typedef cef_paint_element_type_t PaintElementType;

  // Asynchronous: on the UI thread a child window is made with the window
  // info's style, rectangle and parent, then OnAfterCreated, then the load
  // of `url`. False when the stand-in is not running.
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefDictionaryValue> extra_info,
                            CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Not forced: DoClose decides; when it gives false, WM_CLOSE is posted to
  // the top-level window, whose destruction destroys the browser's window.
  // Forced: the browser's window is destroyed at once. OnBeforeClose
  // follows the window's destruction, once.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual bool TryCloseBrowser() = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual HWND GetWindowHandle() = 0;
  virtual HWND GetOpenerWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  // Opens a developer-tools browser (a blank page) with the given window
  // info and client; once open, a second call only focuses it.
  virtual void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefBrowserSettings& settings,
                            const CefPoint& inspect_element_at) = 0;
  virtual void CloseDevTools() = 0;
  virtual bool HasDevTools() = 0;
  // Recorded only. So are the windowless calls from NotifyScreenInfoChanged
  // on: each in order per browser (windowless_host_calls.h).
  virtual void SetMouseCursorChangeDisabled(bool disabled) = 0;
  virtual bool IsMouseCursorChangeDisabled() = 0;
  virtual void SetWindowlessFrameRate(int frame_rate) = 0;
  virtual int GetWindowlessFrameRate() = 0;
  virtual void NotifyMoveOrResizeStarted() = 0;
  virtual void SetAccessibilityState(cef_state_t accessibility_state) = 0;
  virtual void SetAutoResizeEnabled(bool enabled, const CefSize& min_size,
                                    const CefSize& max_size) = 0;
  // The extension this browser hosts; the stand-in loads none, so null.
  virtual CefRefPtr<CefExtension> GetExtension() = 0;
  // The stand-in decodes no images: `callback` hears, on the UI thread, that
  // the download gave none.
  virtual void DownloadImage(const CefString& image_url, bool is_favicon, uint32 max_image_size,
                             bool bypass_cache, CefRefPtr<CefDownloadImageCallback> callback) = 0;
  virtual bool IsWindowRenderingDisabled() = 0;
  virtual void WasResized() = 0;
  virtual void WasHidden(bool hidden) = 0;
  virtual void NotifyScreenInfoChanged() = 0;
  virtual void Invalidate(PaintElementType type) = 0;
  virtual void SendExternalBeginFrame() = 0;
  virtual void SendKeyEvent(const CefKeyEvent& event) = 0;
  virtual void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type,
                                   bool mouseUp, int clickCount) = 0;
  virtual void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) = 0;
  virtual void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) = 0;
  virtual void SendTouchEvent(const CefTouchEvent& event) = 0;
  virtual void SendFocusEvent(bool setFocus) = 0;
  virtual void SendCaptureLostEvent() = 0;
  virtual void ImeSetComposition(const CefString& text,
                                 const std::vector<CefCompositionUnderline>& underlines,
                                 const CefRange& replacement_range,
                                 const CefRange& selection_range) = 0;
  virtual void ImeCommitText(const CefString& text, const CefRange& replacement_range,
                             int relative_cursor_pos) = 0;
  virtual void ImeFinishComposingText(bool keep_selection) = 0;
  virtual void ImeCancelComposition() = 0;
  virtual void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data, const CefMouseEvent& event,
                                   DragOperationsMask allowed_ops) = 0;
  virtual void DragTargetDragOver(const CefMouseEvent& event, DragOperationsMask allowed_ops) = 0;
  virtual void DragTargetDragLeave() = 0;
  virtual void DragTargetDrop(const CefMouseEvent& event) = 0;
  virtual void DragSourceEndedAt(int x, int y, DragOperationsMask op) = 0;
  virtual void DragSourceSystemDragEnded() = 0;
};

#endif  // CEF_INCLUDE_CEF_BROWSER_HOST_H_
