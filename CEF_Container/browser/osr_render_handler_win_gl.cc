/*
 * Draws browser frames from memory through a legacy WGL OpenGL context on the window, and leaves
 * the uploads and drawing to an OsrGLRenderer. The device context and GL context are made lazily
 * on the first OnPaint or Render. Every use is wrapped in a GLContextScope that makes the context
 * current and, when drawing, swaps the buffers as the scope ends. A view paint asks the browser to
 * repaint an open popup; painting_popup_ lets that nested OnPaint upload inside the outer scope.
 * Rotation changes the renderer's spin and then calls Invalidate.
 */
#include "CEF_Container/browser/osr_render_handler_win_gl.h"

#include "include/cef_browser_host.h"

namespace client {

// Only the device context is kept, because the release at the end makes no context current rather
// than naming this one.
GLContextScope::GLContextScope(HDC dc, HGLRC context, bool swap_buffers)
    : dc_(dc), swap_buffers_(swap_buffers) {
  wglMakeCurrent(dc_, context);
}

GLContextScope::~GLContextScope() {
  // Swapped while the context is still current: Wine ignores a swap of a
  // window whose context has been released.
  if (swap_buffers_)
    SwapBuffers(dc_);
  // No context stays current between paints, so each paint or render must open its own scope.
  wglMakeCurrent(nullptr, nullptr);
}

OsrRenderHandlerWinGL::OsrRenderHandlerWinGL(const OsrRenderSettings& settings, HWND hwnd)
    : OsrRenderHandlerWin(settings, hwnd), renderer_(settings) {}

OsrRenderHandlerWinGL::~OsrRenderHandlerWinGL() {
  // Renderer cleanup needs the context current, which DestroyGLContext arranges before deleting
  // it.
  DestroyGLContext();
}

void OsrRenderHandlerWinGL::SetRotation(float angle_x, float angle_y) {
  renderer_.SetSpin(angle_x, angle_y);
  Invalidate();
}

void OsrRenderHandlerWinGL::AdjustRotation(float delta_x, float delta_y) {
  // The deltas are subtracted: AdjustRotation(0, -180) from a spin of 0 gives a y spin of 180.
  renderer_.SetSpin(renderer_.spin_x() - delta_x, renderer_.spin_y() - delta_y);
  Invalidate();
}

bool OsrRenderHandlerWinGL::IsOverPopup(int x, int y) {
  return RectContainsPoint(renderer_.popup_rect(), x, y);
}

int OsrRenderHandlerWinGL::GetPopupOffsetX() {
  // The original rectangle is the requested one and popup_rect the placed one: a request at x 150,
  // 100 wide, in a 200-wide view is placed at 100, an offset of 50.
  return renderer_.original_popup_rect().x - renderer_.popup_rect().x;
}

int OsrRenderHandlerWinGL::GetPopupOffsetY() {
  return renderer_.original_popup_rect().y - renderer_.popup_rect().y;
}

void OsrRenderHandlerWinGL::OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) {
  if (!show) {
    // The rectangles are cleared before the renderer hears of the hide, so hit tests and offsets
    // fall back to false and 0 at once.
    renderer_.ClearPopupRects();
    // The view repaints the area the popup covered.
    browser->GetHost()->Invalidate(PET_VIEW);
  }
  renderer_.OnPopupShow(show);
}

void OsrRenderHandlerWinGL::OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) {
  renderer_.OnPopupSize(rect);
}

void OsrRenderHandlerWinGL::OnPaint(CefRefPtr<CefBrowser> browser,
                                    CefRenderHandler::PaintElementType type,
                                    const CefRenderHandler::RectList& dirty_rects,
                                    const void* buffer, int width, int height) {
  // This branch runs during the Invalidate(PET_POPUP) call below: the outer scope already made the
  // context current, so it only uploads, and the outer call draws and swaps once.
  if (painting_popup_) {
    // Inside the view paint below, in the context it made current.
    renderer_.OnPaint(type, dirty_rects, buffer, width, height);
    return;
  }
  // With a null or gone window dc_ stays null and creation is tried again on each paint; once dc_
  // is set it is not tried again, even when no GL context was made.
  if (!dc_)
    CreateGLContext();
  if (!gl_context_)
    return;

  GLContextScope scope(dc_, gl_context_, true);
  renderer_.OnPaint(type, dirty_rects, buffer, width, height);
  const CefRect& popup = renderer_.popup_rect();
  // Only a view paint with a popup that has an area asks for the popup, so a popup paint never
  // asks for itself.
  if (type == PET_VIEW && popup.width > 0 && popup.height > 0) {
    painting_popup_ = true;
    browser->GetHost()->Invalidate(PET_POPUP);
    painting_popup_ = false;
  }
  // Drawn after the popup upload so that one swap shows both.
  renderer_.Render();
}

void OsrRenderHandlerWinGL::OnAcceleratedPaint(CefRefPtr<CefBrowser>,
                                               CefRenderHandler::PaintElementType,
                                               const CefRenderHandler::RectList&, void*) {}

void OsrRenderHandlerWinGL::Render() {
  if (!dc_)
    CreateGLContext();
  if (!gl_context_)
    return;
  // The scope swaps even when no frame has been uploaded yet.
  GLContextScope scope(dc_, gl_context_, true);
  renderer_.Render();
}

void OsrRenderHandlerWinGL::CreateGLContext() {
  if (!hwnd() || !IsWindow(hwnd()))
    return;
  dc_ = GetDC(hwnd());

  // The format asks for a double-buffered RGBA window surface with 24 colour bits and 16 depth
  // bits; ChoosePixelFormat picks the closest format the device supports.
  PIXELFORMATDESCRIPTOR format = {};
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 24;
  format.cDepthBits = 16;
  format.iLayerType = PFD_MAIN_PLANE;
  SetPixelFormat(dc_, ChoosePixelFormat(dc_, &format), &format);

  gl_context_ = wglCreateContext(dc_);
  if (!gl_context_)
    return;
  // Setup draws nothing, so the scope does not swap.
  GLContextScope scope(dc_, gl_context_, false);
  renderer_.Initialize();
}

void OsrRenderHandlerWinGL::DestroyGLContext() {
  // Nothing was made, so there is nothing to release.
  if (!dc_)
    return;
  if (gl_context_) {
    GLContextScope scope(dc_, gl_context_, false);
    renderer_.Cleanup();
  }
  // A window that is already gone took its device context with it.
  if (IsWindow(hwnd())) {
    wglDeleteContext(gl_context_);
    ReleaseDC(hwnd(), dc_);
  }
  // Cleared so that a later call finds nothing to release.
  dc_ = nullptr;
  gl_context_ = nullptr;
}

}  // namespace client
