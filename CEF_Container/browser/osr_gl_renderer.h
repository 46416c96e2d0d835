// Draws a windowless browser's frames with legacy OpenGL: each paint is
// uploaded into one texture, the popup into its own rectangle of it, and the
// texture is drawn as one quad over a red-to-blue gradient, optionally
// rotated and with the last update rectangle outlined. Every call needs the
// caller's GL context to be current. CEF UI thread only.

#ifndef CEF_CONTAINER_BROWSER_OSR_GL_RENDERER_H_
#define CEF_CONTAINER_BROWSER_OSR_GL_RENDERER_H_

#include <array>
#include <vector>

#include "CEF_Container/browser/osr_render_settings.h"
#include "include/cef_render_handler.h"

namespace client {

// One upload into the texture: the texture rectangle it writes, and where in
// the source buffer its pixels start (`row_length` pixels per source row).
// `whole` replaces the texture with a new one of the rectangle's size.
struct GLTextureUpload {
  bool whole;
  int x, y, width, height;
  int row_length, skip_pixels, skip_rows;
};

// The uploads of a view frame of `width` x `height` whose previous frame was
// `old_width` x `old_height`: the whole frame when the size changed or the one
// dirty rectangle covers it, else each dirty rectangle.
std::vector<GLTextureUpload> PlanViewUpload(int old_width, int old_height, int width, int height,
                                            const CefRenderHandler::RectList& dirty_rects);

// The upload of a popup frame of `width` x `height` drawn at `placed`,
// clipped to the view; false when nothing of it is in the view.
bool PlanPopupUpload(const CefRect& placed, int width, int height, int view_width,
                     int view_height, GLTextureUpload* upload);

// The corners of the outline of an update rectangle, in view pixels, in
// drawing order back to the start: one pixel in from the left and one pixel
// short of the bottom.
std::array<CefPoint, 5> UpdateRectOutline(const CefRect& rect);

// Red, green, blue, alpha of the colour frames are cleared to: transparent
// black for a background with alpha 0, else the background, opaque.
std::array<float, 4> ClearColorOf(cef_color_t background);

class OsrGLRenderer {
 public:
  explicit OsrGLRenderer(const OsrRenderSettings& settings);

  // GL state and the texture, once.
  void Initialize();
  // Deletes the texture.
  void Cleanup();

  // Draws the current frame; nothing before the first view frame.
  void Render();
  // Uploads a view frame, or a popup frame into the popup's rectangle:
  // `width` x `height` pixels of B, G, R, A, rows packed.
  void OnPaint(CefRenderHandler::PaintElementType type,
               const CefRenderHandler::RectList& dirty_rects, const void* buffer, int width,
               int height);

  void OnPopupShow(bool show);
  // `rect` as the browser asks for it, in view pixels; placed inside the view.
  void OnPopupSize(const CefRect& rect);
  void ClearPopupRects();
  CefRect PopupRectInView(const CefRect& rect) const;

  // Where the popup is drawn and where the browser asked for it.
  const CefRect& popup_rect() const { return popup_rect_; }
  const CefRect& original_popup_rect() const { return original_popup_rect_; }

  // Rotation of the drawn page, degrees.
  float spin_x() const { return spin_x_; }
  float spin_y() const { return spin_y_; }
  void SetSpin(float x, float y);

 private:
  bool IsTransparent() const;

  const OsrRenderSettings settings_;
  bool initialized_ = false;
  unsigned int texture_id_ = 0;
  int view_width_ = 0;
  int view_height_ = 0;
  CefRect popup_rect_;
  CefRect original_popup_rect_;
  float spin_x_ = 0.0f;
  float spin_y_ = 0.0f;
  CefRect update_rect_;

  OsrGLRenderer(const OsrGLRenderer&) = delete;
  void operator=(const OsrGLRenderer&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_GL_RENDERER_H_
