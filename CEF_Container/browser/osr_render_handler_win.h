// The frame renderer of an off-screen (windowless) browser window: the
// window hands it the browser's paints and popup notifications and asks it
// where the popup is drawn. The base keeps the settings, the window drawn
// into, the browser, and a begin-frame timer; the Direct3D 11 and OpenGL
// renderers derive from it. CEF UI thread only.

#ifndef CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_H_

#include <windows.h>

#include <cstdint>

#include "CEF_Container/browser/osr_render_settings.h"
#include "include/base/cef_weak_ptr.h"
#include "include/cef_render_handler.h"

namespace client {

// Where a popup that asks for `rect` is drawn in a frame of the given size:
// moved right or down onto the frame's left and top edges, left or up so it
// ends at the right and bottom edges, but never to a negative position. Its
// size is kept, so a popup larger than the frame sticks out right or below.
CefRect PlacePopupInFrame(const CefRect& rect, int frame_width, int frame_height);

// Whether (x, y) lies in `rect`: left and top edges in, right and bottom out.
bool RectContainsPoint(const CefRect& rect, int x, int y);

class OsrRenderHandlerWin {
 public:
  virtual ~OsrRenderHandlerWin();

  // Takes the new browser before releasing the old one. With external begin
  // frames, a browser starts the begin-frame timer (once: it then runs for
  // the handler's life, sending frames only while a browser is held).
  void SetBrowser(CefRefPtr<CefBrowser> browser);

  // Rotation of the drawn page in degrees (OpenGL only).
  virtual void SetRotation(float angle_x, float angle_y) = 0;
  virtual void AdjustRotation(float delta_x, float delta_y) = 0;

  // Where the popup is drawn, in view pixels: left and top edges inside,
  // right and bottom edges outside; false while no popup is shown.
  virtual bool IsOverPopup(int x, int y) = 0;
  // The popup's requested position minus where it is drawn; 0 without popup.
  virtual int GetPopupOffsetX() = 0;
  virtual int GetPopupOffsetY() = 0;

  virtual void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) = 0;
  virtual void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) = 0;
  // A frame in memory: width x height pixels of B, G, R, A, rows packed.
  virtual void OnPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
                       const CefRenderHandler::RectList& dirty_rects, const void* buffer,
                       int width, int height) = 0;
  // A frame in a texture shared by the browser's GPU process.
  virtual void OnAcceleratedPaint(CefRefPtr<CefBrowser> browser,
                                  CefRenderHandler::PaintElementType type,
                                  const CefRenderHandler::RectList& dirty_rects,
                                  void* share_handle) = 0;

  bool send_begin_frame() const { return settings_.external_begin_frame_enabled; }
  HWND hwnd() const { return hwnd_; }

 protected:
  // `settings.begin_frame_rate` must be at least 1.
  OsrRenderHandlerWin(const OsrRenderSettings& settings, HWND hwnd);

  // Asks for a frame: one Render about one frame period later, however many
  // requests come in between. Does nothing while the external begin-frame
  // timer runs.
  void Invalidate();

  // Draws the current frame into the window.
  virtual void Render() = 0;

  CefRefPtr<CefBrowser> browser() const { return browser_; }
  const OsrRenderSettings& settings() const { return settings_; }

 private:
  void BeginFrameTick(uint64_t last_time_us, float delay_us);

  const OsrRenderSettings settings_;
  const HWND hwnd_;
  bool begin_frame_pending_ = false;
  CefRefPtr<CefBrowser> browser_;

  // Last, so that posted ticks are disarmed before anything else goes.
  base::WeakPtrFactory<OsrRenderHandlerWin> weak_factory_;

  OsrRenderHandlerWin(const OsrRenderHandlerWin&) = delete;
  void operator=(const OsrRenderHandlerWin&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_H_
