/*
 * Passes each render, accessibility and life-span callback that CEF makes for an off-screen
 * browser to the OsrDelegate given at construction, always on the CEF UI thread. Each method
 * checks osr_delegate_ first. Once DetachOsrDelegate has cleared it, callbacks do nothing, bool
 * methods answer false, and GetViewRect falls back to a 1 x 1 size. A detach from another thread
 * is posted to the UI thread, so the pointer is only written on the thread that reads it. The two
 * life-span callbacks continue to ClientHandler after the delegate has seen them.
 */
#include "CEF_Container/browser/client_handler_osr.h"

#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"

namespace client {

// The true passed to ClientHandler marks this handler as off-screen, so is_osr() answers true.
ClientHandlerOsr::ClientHandlerOsr(Delegate* delegate, OsrDelegate* osr_delegate,
                                   const std::string& startup_url)
    : ClientHandler(delegate, true, startup_url), osr_delegate_(osr_delegate) {
  DCHECK(osr_delegate_);
}

void ClientHandlerOsr::DetachOsrDelegate() {
  // Every reader of osr_delegate_ runs on the UI thread, so clearing it there means no callback
  // can be partway through using the delegate when it goes.
  if (!CefCurrentlyOn(TID_UI)) {
    // The posted task calls this same method again, which then passes the thread check and clears
    // the pointer; until that task runs, callbacks still reach the delegate.
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&ClientHandlerOsr::DetachOsrDelegate, this)));
    return;
  }
  osr_delegate_ = nullptr;
}

void ClientHandlerOsr::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // The delegate sees the new browser before ClientHandler handles it.
  if (osr_delegate_) osr_delegate_->OnAfterCreated(browser);
  ClientHandler::OnAfterCreated(browser);
}

void ClientHandlerOsr::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnBeforeClose(browser);
  ClientHandler::OnBeforeClose(browser);
}

bool ClientHandlerOsr::GetRootScreenRect(CefRefPtr<CefBrowser> browser, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  // Without a delegate this answers false and leaves rect as CEF passed it.
  return osr_delegate_ && osr_delegate_->GetRootScreenRect(browser, rect);
}

void ClientHandlerOsr::GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  // In the fallback below only the size is written, so a rect passed in at (7, 9) comes back as
  // (7, 9, 1, 1).
  if (osr_delegate_) {
    osr_delegate_->GetViewRect(browser, rect);
    return;
  }
  // CEF needs a view of some size.
  rect.width = 1;
  rect.height = 1;
}

bool ClientHandlerOsr::GetScreenPoint(CefRefPtr<CefBrowser> browser, int viewX, int viewY,
                                      int& screenX, int& screenY) {
  CEF_REQUIRE_UI_THREAD();
  return osr_delegate_ && osr_delegate_->GetScreenPoint(browser, viewX, viewY, screenX, screenY);
}

bool ClientHandlerOsr::GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) {
  CEF_REQUIRE_UI_THREAD();
  return osr_delegate_ && osr_delegate_->GetScreenInfo(browser, screen_info);
}

void ClientHandlerOsr::OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnPopupShow(browser, show);
}

void ClientHandlerOsr::OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnPopupSize(browser, rect);
}

void ClientHandlerOsr::OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type,
                               const RectList& dirtyRects, const void* buffer, int width,
                               int height) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnPaint(browser, type, dirtyRects, buffer, width, height);
}

void ClientHandlerOsr::OnAcceleratedPaint(CefRefPtr<CefBrowser> browser, PaintElementType type,
                                          const RectList& dirtyRects, void* share_handle) {
  CEF_REQUIRE_UI_THREAD();
  // OsrDelegate gives this method an empty default, so a delegate that does not override it drops
  // accelerated frames.
  if (osr_delegate_) osr_delegate_->OnAcceleratedPaint(browser, type, dirtyRects, share_handle);
}

void ClientHandlerOsr::OnCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor,
                                      CursorType type, const CefCursorInfo& custom_cursor_info) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnCursorChange(browser, cursor, type, custom_cursor_info);
}

bool ClientHandlerOsr::StartDragging(CefRefPtr<CefBrowser> browser,
                                     CefRefPtr<CefDragData> drag_data,
                                     CefRenderHandler::DragOperationsMask allowed_ops, int x, int y) {
  CEF_REQUIRE_UI_THREAD();
  return osr_delegate_ && osr_delegate_->StartDragging(browser, drag_data, allowed_ops, x, y);
}

void ClientHandlerOsr::UpdateDragCursor(CefRefPtr<CefBrowser> browser, CefRenderHandler::DragOperation operation) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->UpdateDragCursor(browser, operation);
}

void ClientHandlerOsr::OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser,
                                                    const CefRange& selection_range,
                                                    const RectList& character_bounds) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_)
    osr_delegate_->OnImeCompositionRangeChanged(browser, selection_range, character_bounds);
}

void ClientHandlerOsr::OnAccessibilityTreeChange(CefRefPtr<CefValue> value) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnAccessibilityTreeChange(value);
}

void ClientHandlerOsr::OnAccessibilityLocationChange(CefRefPtr<CefValue> value) {
  CEF_REQUIRE_UI_THREAD();
  if (osr_delegate_) osr_delegate_->OnAccessibilityLocationChange(value);
}

}  // namespace client
