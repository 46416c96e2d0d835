/*
 * Turns a windowless browser's B, G, R, A frames into one OpenGL texture and draws it. Free
 * helpers plan the work: PlanViewUpload and PlanPopupUpload turn a paint into texture uploads that
 * Upload performs, and UpdateRectOutline and ClearColorOf give drawing values. OsrGLRenderer owns
 * the texture and the view size. OnPaint creates the GL state on its first call, stores the frame
 * size and uploads; Render later draws the texture as a quad. Popup paints are clipped to the last
 * view frame's size, so no popup reaches the texture before a view frame has set that size.
 */
#include "CEF_Container/browser/osr_gl_renderer.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "CEF_Container/browser/osr_render_handler_win.h"

namespace client {

namespace {

// Texture u, v, then position x, y, z: the texture's first row at the top.
const GLfloat kQuadVertices[] = {
    0.0f, 1.0f, -1.0f, -1.0f, 0.0f,  //
    1.0f, 1.0f, 1.0f,  -1.0f, 0.0f,  //
    1.0f, 0.0f, 1.0f,  1.0f,  0.0f,  //
    0.0f, 0.0f, -1.0f, 1.0f,  0.0f,  //
};

const GLbitfield kAllAttributes = 0xFFFFF;

void Upload(const GLTextureUpload& upload, const void* buffer) {
  // Unpack state persists in the context, so every upload sets all three values; otherwise a
  // popup's skips would leak into a later view upload.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, upload.row_length);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, upload.skip_pixels);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, upload.skip_rows);
  // A whole upload reallocates the texture at the new size, while a sub-image upload needs a
  // texture that is already large enough.
  if (upload.whole) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, upload.width, upload.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, buffer);
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, upload.x, upload.y, upload.width, upload.height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, buffer);
  }
}

}  // namespace

// Example: an 800x600 frame after an 800x600 frame, with the single dirty rectangle (0, 0, 800,
// 600), gives one whole upload. With rectangles (10, 10, 50, 20) and (0, 300, 800, 5) it gives two
// partial uploads whose skips equal their own positions.
std::vector<GLTextureUpload> PlanViewUpload(int old_width, int old_height, int width, int height,
                                            const CefRenderHandler::RectList& dirty_rects) {
  const bool size_changed = old_width != width || old_height != height;
  // A size change needs a whole upload even when the dirty rectangles are small, since
  // glTexSubImage2D cannot grow the texture.
  if (size_changed ||
      (dirty_rects.size() == 1 && dirty_rects[0] == CefRect(0, 0, width, height)))
    return {{true, 0, 0, width, height, width, 0, 0}};
  // Each rectangle is read straight out of the whole frame.
  std::vector<GLTextureUpload> uploads;
  // An empty list with an unchanged size gives no uploads, so the texture keeps the last frame.
  for (const CefRect& rect : dirty_rects)
    uploads.push_back({false, rect.x, rect.y, rect.width, rect.height, width, rect.x, rect.y});
  return uploads;
}

// Example: a 100x50 popup placed at (-10, 5) in an 80x40 view gives x 0, y 5, skip_pixels 10,
// width 80 (cut at the right edge), height 35 and row_length 100.
bool PlanPopupUpload(const CefRect& placed, int width, int height, int view_width,
                     int view_height, GLTextureUpload* upload) {
  int x = placed.x;
  int y = placed.y;
  int skip_pixels = 0;
  int skip_rows = 0;
  if (x < 0) {
    skip_pixels = -x;
    x = 0;
  }
  if (y < 0) {
    skip_rows = -y;
    y = 0;
  }
  int w = width;
  int h = height;
  if (x + w > view_width)
    w = view_width - x;
  if (y + h > view_height)
    h = view_height - y;
  // A popup wholly outside the view ends with a width or height of zero or less and is not
  // uploaded.
  if (w <= 0 || h <= 0)
    return false;
  *upload = {false, x, y, w, h, width, skip_pixels, skip_rows};
  return true;
}

// Example: the rectangle (10, 20, 30, 40) gives (11, 20), (40, 20), (40, 59), (11, 59) and back to
// (11, 20).
std::array<CefPoint, 5> UpdateRectOutline(const CefRect& rect) {
  const int left = rect.x + 1;
  const int right = rect.x + rect.width;
  const int top = rect.y;
  const int bottom = rect.y + rect.height - 1;
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
}

// Example: alpha 255, red 255, green 0, blue 51 gives 1.0, 0.0, 0.2, 1.0. Any colour with alpha 0
// gives all zeros, whatever its red, green and blue.
std::array<float, 4> ClearColorOf(cef_color_t background) {
  if (CefColorGetA(background) == 0)
    return {{0.0f, 0.0f, 0.0f, 0.0f}};
  return {{static_cast<float>(CefColorGetR(background)) / 255.0f,
           static_cast<float>(CefColorGetG(background)) / 255.0f,
           static_cast<float>(CefColorGetB(background)) / 255.0f, 1.0f}};
}

OsrGLRenderer::OsrGLRenderer(const OsrRenderSettings& settings) : settings_(settings) {}

bool OsrGLRenderer::IsTransparent() const {
  return CefColorGetA(settings_.background_color) == 0;
}

// Runs on every OnPaint, but sets state and creates the texture only on the first call; the GL
// context must be current.
void OsrGLRenderer::Initialize() {
  if (initialized_)
    return;
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  const std::array<float, 4> clear = ClearColorOf(settings_.background_color);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  // Frames arrive with rows packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  texture_id_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture_id_);
  // The unrotated quad fills a viewport of the frame's own size, one texel per pixel, so nearest
  // filtering suffices.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  initialized_ = true;
}

void OsrGLRenderer::Cleanup() {
  if (texture_id_ != 0) {
    GLuint texture = texture_id_;
    glDeleteTextures(1, &texture);
    texture_id_ = 0;
  }
}

void OsrGLRenderer::Render() {
  // Before the first view frame there is neither texture content nor a viewport size.
  if (view_width_ == 0 || view_height_ == 0)
    return;

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, view_width_, view_height_);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();

  // Red at the bottom, blue at the top: it shows through transparent pages.
  glPushAttrib(kAllAttributes);
  glBegin(GL_QUADS);
  glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(1.0f, -1.0f);
  glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
  glVertex2f(1.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  glPopAttrib();

  // Applied after the gradient, to the projection matrix left current above, so only the page quad
  // turns.
  if (spin_x_ != 0.0f)
    glRotatef(-spin_x_, 1.0f, 0.0f, 0.0f);
  if (spin_y_ != 0.0f)
    glRotatef(-spin_y_, 0.0f, 1.0f, 0.0f);

  const bool transparent = IsTransparent();
  if (transparent) {
    // The browser's pixels are premultiplied.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_id_);
  // With identity matrices the vertices span the whole clip space, so the page fills the viewport.
  glInterleavedArrays(GL_T2F_V3F, 0, kQuadVertices);
  glDrawArrays(GL_QUADS, 0, 4);
  glDisable(GL_TEXTURE_2D);
  if (transparent)
    glDisable(GL_BLEND);

  // update_rect_ starts empty, so no outline is drawn until a dirty rectangle has been stored.
  if (settings_.show_update_rect && update_rect_.width > 0 && update_rect_.height > 0) {
    glPushAttrib(kAllAttributes);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Pixels, y growing downwards.
    glOrtho(0, view_width_, view_height_, 0, 0, 1);
    glLineWidth(1);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINE_STRIP);
    for (const CefPoint& corner : UpdateRectOutline(update_rect_))
      glVertex2i(corner.x, corner.y);
    glEnd();
    glPopMatrix();
    glPopAttrib();
  }
}

void OsrGLRenderer::OnPaint(CefRenderHandler::PaintElementType type,
                            const CefRenderHandler::RectList& dirty_rects, const void* buffer,
                            int width, int height) {
  // The first paint creates the texture, so the texture bound below exists.
  Initialize();
  const bool transparent = IsTransparent();
  if (transparent)
    glEnable(GL_BLEND);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture_id_);

  if (type == PET_VIEW) {
    const int old_width = view_width_;
    const int old_height = view_height_;
    // The size is stored before planning, so PlanViewUpload compares against the previous frame
    // and later popup paints clip to this one.
    view_width_ = width;
    view_height_ = height;
    // A frame without dirty rectangles keeps the last outline.
    if (settings_.show_update_rect && !dirty_rects.empty())
      update_rect_ = dirty_rects[0];
    for (const GLTextureUpload& upload :
         PlanViewUpload(old_width, old_height, width, height, dirty_rects))
      Upload(upload, buffer);
  } else if (type == PET_POPUP && popup_rect_.width > 0 && popup_rect_.height > 0) {
    // The popup overwrites its rectangle of the view until the view's next
    // upload of that area.
    GLTextureUpload upload;
    // The popup was placed in OnPopupSize against the view size at that moment; clipping here uses
    // the latest view size.
    if (PlanPopupUpload(popup_rect_, width, height, view_width_, view_height_, &upload))
      Upload(upload, buffer);
  }

  glDisable(GL_TEXTURE_2D);
  if (transparent)
    glDisable(GL_BLEND);
}

void OsrGLRenderer::OnPopupShow(bool show) {
  if (!show)
    ClearPopupRects();
}

void OsrGLRenderer::OnPopupSize(const CefRect& rect) {
  // Empty sizes are ignored, so the previous popup rectangles stay.
  if (rect.width <= 0 || rect.height <= 0)
    return;
  original_popup_rect_ = rect;
  popup_rect_ = PopupRectInView(rect);
}

void OsrGLRenderer::ClearPopupRects() {
  popup_rect_ = CefRect();
  original_popup_rect_ = CefRect();
}

// Example: a 200x150 request at (700, 500) in an 800x600 view is drawn at (600, 450); before any
// view frame the view is 0x0 and the popup goes to (0, 0).
CefRect OsrGLRenderer::PopupRectInView(const CefRect& rect) const {
  return PlacePopupInFrame(rect, view_width_, view_height_);
}

void OsrGLRenderer::SetSpin(float x, float y) {
  spin_x_ = x;
  spin_y_ = y;
}

}  // namespace client
