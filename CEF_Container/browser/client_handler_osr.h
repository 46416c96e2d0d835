// The client handler of an off-screen browser. It is also the browser's
// render and accessibility handler, and passes every render, life-span and
// accessibility callback to its OsrDelegate, the off-screen window.

#ifndef CEF_CONTAINER_BROWSER_CLIENT_HANDLER_OSR_H_
#define CEF_CONTAINER_BROWSER_CLIENT_HANDLER_OSR_H_

#include <string>

#include "CEF_Container/browser/client_handler.h"
#include "include/cef_accessibility_handler.h"
#include "include/cef_render_handler.h"

namespace client {

// CEF reaches all three roles through this one object: GetRenderHandler and
// GetAccessibilityHandler both return this, and the ClientHandler base supplies the other
// handlers.
class ClientHandlerOsr : public ClientHandler,
                         public CefAccessibilityHandler,
                         public CefRenderHandler {
 public:
  // Implemented by the off-screen window. All calls come on the CEF UI
  // thread.
  class OsrDelegate {
   public:
    // This and OnBeforeClose are called before ClientHandler's own handling of the same browser.
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
    // For this and every other bool method, the handler returns the delegate's answer while one is
    // attached and false after detaching.
    virtual bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) = 0;
    // Whatever the delegate writes to rect goes to CEF unchanged.
    virtual void GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) = 0;
    virtual bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY,
                                int& screenX, int& screenY) = 0;
    virtual bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) = 0;
    virtual void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) = 0;
    virtual void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) = 0;
    // width and height are in pixels; the test delegate gets 1280 x 960 for a 640 x 480 view at
    // scale 2.
    virtual void OnPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
                         const CefRenderHandler::RectList& dirtyRects, const void* buffer,
                         int width, int height) = 0;
    // This is the only delegate method with a body, so a delegate that does not override it
    // ignores accelerated frames.
    virtual void OnAcceleratedPaint(CefRefPtr<CefBrowser> /*browser*/,
                                    CefRenderHandler::PaintElementType /*type*/,
                                    const CefRenderHandler::RectList& /*dirtyRects*/,
                                    void* /*share_handle*/) {}
    virtual void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor,
                                CefRenderHandler::CursorType type,
                                const CefCursorInfo& custom_cursor_info) = 0;
    virtual bool StartDragging(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                               CefRenderHandler::DragOperationsMask allowed_ops, int x,
                               int y) = 0;
    virtual void UpdateDragCursor(CefRefPtr<CefBrowser> browser,
                                  CefRenderHandler::DragOperation operation) = 0;
    virtual void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser,
                                              const CefRange& selection_range,
                                              const CefRenderHandler::RectList& character_bounds) = 0;
    // The accessibility callbacks carry no browser, and value may be null, as the tests pass it.
    virtual void OnAccessibilityTreeChange(CefRefPtr<CefValue> value) = 0;
    virtual void OnAccessibilityLocationChange(CefRefPtr<CefValue> value) = 0;

   protected:
    // The destructor is protected, so a delegate cannot be deleted through this interface; the
    // handler only borrows it.
    virtual ~OsrDelegate() {}
  };

  // osr_delegate must be non-null and must stay valid until DetachOsrDelegate has taken effect on
  // the UI thread.
  ClientHandlerOsr(Delegate* delegate, OsrDelegate* osr_delegate, const std::string& startup_url);

  // The delegate hears nothing more once this has run on the UI thread.
  // Any thread: elsewhere it is posted there.
  void DetachOsrDelegate();

  // CefClient
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }

  // CefLifeSpanHandler
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefRenderHandler
  CefRefPtr<CefAccessibilityHandler> GetAccessibilityHandler() override { return this; }
  bool GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  // Without a delegate the view is 1 x 1 where it was.
  void GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  bool GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY, int& screenX,
                      int& screenY) override;
  bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  // Without a delegate the frame is dropped; nothing is painted or kept.
  void OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirtyRects,
               const void* buffer, int width, int height) override;
  void OnAcceleratedPaint(CefRefPtr<CefBrowser> browser, PaintElementType type,
                          const RectList& dirtyRects, void* share_handle) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor, CursorType type,
                      const CefCursorInfo& custom_cursor_info) override;
  bool StartDragging(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                     CefRenderHandler::DragOperationsMask allowed_ops, int x, int y) override;
  void UpdateDragCursor(CefRefPtr<CefBrowser> browser, CefRenderHandler::DragOperation operation) override;
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser,
                                    const CefRange& selection_range,
                                    const RectList& character_bounds) override;

  // CefAccessibilityHandler
  void OnAccessibilityTreeChange(CefRefPtr<CefValue> value) override;
  void OnAccessibilityLocationChange(CefRefPtr<CefValue> value) override;

 private:
  // Not owned; null once detached.
  OsrDelegate* osr_delegate_;

  // CEF holds references to the handler, so it can outlive the window that owns its delegate; for
  // this reason the delegate is detached and not left dangling.
  IMPLEMENT_REFCOUNTING(ClientHandlerOsr);
  DISALLOW_COPY_AND_ASSIGN(ClientHandlerOsr);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CLIENT_HANDLER_OSR_H_
