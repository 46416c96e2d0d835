// The off-screen window's renderer for frames in memory, and its fallback
// when Direct3D 11 cannot start: a legacy WGL context on the window, made on
// the first paint or render and current only while one runs. CEF UI thread
// only.

#ifndef CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_GL_H_
#define CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_GL_H_

#include <windows.h>

#include "CEF_Container/browser/osr_gl_renderer.h"
#include "CEF_Container/browser/osr_render_handler_win.h"

namespace client {

// Makes a GL context current for its own life; on leaving, swaps the
// window's buffers when asked, then releases the context.
class GLContextScope {
 public:
  GLContextScope(HDC dc, HGLRC context, bool swap_buffers);
  ~GLContextScope();

 private:
  const HDC dc_;
  const bool swap_buffers_;

  GLContextScope(const GLContextScope&) = delete;
  void operator=(const GLContextScope&) = delete;
};

class OsrRenderHandlerWinGL : public OsrRenderHandlerWin {
 public:
  // A null window, or one that is gone by the first paint, is never drawn
  // into: no context is made and paints draw nothing.
  OsrRenderHandlerWinGL(const OsrRenderSettings& settings, HWND hwnd);
  ~OsrRenderHandlerWinGL() override;

  void SetRotation(float angle_x, float angle_y) override;
  void AdjustRotation(float delta_x, float delta_y) override;
  bool IsOverPopup(int x, int y) override;
  int GetPopupOffsetX() override;
  int GetPopupOffsetY() override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  // Uploads the frame and draws at once; a view paint first has the browser
  // repaint an open popup into the same texture.
  void OnPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
               const CefRenderHandler::RectList& dirty_rects, const void* buffer, int width,
               int height) override;
  void OnAcceleratedPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
                          const CefRenderHandler::RectList& dirty_rects,
                          void* share_handle) override;

  // Whether the window's GL context exists.
  bool has_gl_context() const { return gl_context_ != nullptr; }

 protected:
  void Render() override;

 private:
  // Makes the device context, the GL context and the texture, unless the
  // window is null or gone; GetDC of a null window would be the screen's.
  void CreateGLContext();
  void DestroyGLContext();

  OsrGLRenderer renderer_;
  HDC dc_ = nullptr;
  HGLRC gl_context_ = nullptr;
  // Set while a view paint asks the browser for the popup, whose paint then
  // arrives inside it.
  bool painting_popup_ = false;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_GL_H_
