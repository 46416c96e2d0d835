// Frames of a windowless browser. The view is the page text a windowed
// browser paints (page_text.h), drawn by GDI into a 32-bit top-down DIB of
// the render handler's view rectangle times its screen scale, and handed to
// OnPaint as B, G, R, A rows; with shared textures OnAcceleratedPaint gets a
// null handle instead, as there is no GPU. The popup widget is a plain grey
// rectangle. Also the page events the test hooks simulate.

#include <cstdint>

#include "include/cef_parser.h"
#include "standins/cef/src/browser_impl.h"
#include "standins/cef/src/function_task.h"

namespace cefstandin {
namespace {

const COLORREF kPopupColor = RGB(0xE0, 0xE0, 0xE0);

// A DIB section selected into a memory DC for the duration of one paint.
class FrameBitmap {
 public:
  FrameBitmap(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_) old_bitmap_ = SelectObject(dc_, bitmap_);
  }
  ~FrameBitmap() {
    if (bitmap_) {
      SelectObject(dc_, old_bitmap_);
      DeleteObject(bitmap_);
    }
    DeleteDC(dc_);
  }

  bool valid() const { return bitmap_ && bits_; }
  HDC dc() const { return dc_; }
  const void* bits() const { return bits_; }

  void Fill(COLORREF color) {
    RECT all = {0, 0, width_, height_};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }

  // GDI leaves the alpha byte of every pixel it touches at 0.
  void SetAlpha(uint8_t alpha) {
    GdiFlush();
    uint8_t* pixel = static_cast<uint8_t*>(bits_);
    for (int i = 0; i < width_ * height_; ++i, pixel += 4) pixel[3] = alpha;
  }

 private:
  const int width_;
  const int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  void* bits_ = nullptr;
};

int ToPixels(int logical, float scale) { return static_cast<int>(logical * scale); }

}  // namespace

CefRefPtr<CefRenderHandler> BrowserImpl::RenderHandler() const {
  return client_ ? client_->GetRenderHandler() : nullptr;
}

void BrowserImpl::ScheduleViewPaint() {
  if (!windowless() || closed_) return;
  if (window_info_.external_begin_frame_enabled) {
    view_paint_awaits_begin_frame_ = true;
    return;
  }
  if (view_paint_posted_) return;
  view_paint_posted_ = true;
  CefRefPtr<BrowserImpl> self(this);
  PostFunction(TID_UI, [self] {
    self->view_paint_posted_ = false;
    self->PaintWindowless(PET_VIEW);
  });
}

void BrowserImpl::PaintWindowless(PaintElementType type) {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  if (closed_ || !render) return;

  CefRect view;
  render->GetViewRect(this, view);
  CefScreenInfo screen;
  float scale = 1.0f;
  if (render->GetScreenInfo(this, screen) && screen.device_scale_factor > 0)
    scale = screen.device_scale_factor;
  const CefRect logical = type == PET_POPUP ? popup_rect_ : CefRect(0, 0, view.width, view.height);
  const int width = ToPixels(logical.width, scale);
  const int height = ToPixels(logical.height, scale);
  if (width <= 0 || height <= 0) return;

  const std::vector<CefRect> dirty = {CefRect(0, 0, width, height)};
  if (window_info_.shared_texture_enabled) {
    render->OnAcceleratedPaint(this, type, dirty, nullptr);
    return;
  }

  FrameBitmap frame(width, height);
  if (!frame.valid()) return;
  // As in CEF, a windowless browser's background is transparent when its
  // alpha is 0 (an unset colour included).
  const cef_color_t background = settings_.background_color;
  const bool transparent = CefColorGetA(background) == 0;
  const COLORREF fill =
      RGB(CefColorGetR(background), CefColorGetG(background), CefColorGetB(background));
  if (type == PET_POPUP) {
    frame.Fill(kPopupColor);
    frame.SetAlpha(255);
  } else {
    frame.Fill(fill);
    RECT area = {0, 0, width, height};
    page_text_.Paint(frame.dc(), area, fill);
    frame.SetAlpha(transparent ? 0 : 255);
  }

  // A popup's frame may be asked for from within this call (Invalidate).
  const bool was_painting = painting_;
  painting_ = true;
  render->OnPaint(this, type, dirty, frame.bits(), width, height);
  painting_ = was_painting;
}

bool BrowserImpl::StartPageDrag(CefRefPtr<CefDragData> drag_data, DragOperationsMask allowed_ops,
                                int x, int y) {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  return render && render->StartDragging(this, drag_data, allowed_ops, x, y);
}

void BrowserImpl::ShowPopupWidget(const CefRect& rect) {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  if (!render) return;
  if (!popup_shown_) {
    popup_shown_ = true;
    render->OnPopupShow(this, true);
  }
  popup_rect_ = rect;
  render->OnPopupSize(this, rect);
  PaintWindowless(PET_POPUP);
}

void BrowserImpl::HidePopupWidget() {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  if (!render || !popup_shown_) return;
  popup_shown_ = false;
  render->OnPopupShow(this, false);
}

void BrowserImpl::ChangeCursor(CefCursorHandle cursor, cef_cursor_type_t type) {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  if (render) render->OnCursorChange(this, cursor, type, CefCursorInfo());
}

void BrowserImpl::ChangeImeCompositionRange(const CefRange& range,
                                            const std::vector<CefRect>& bounds) {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  if (render) render->OnImeCompositionRangeChanged(this, range, bounds);
}

bool BrowserImpl::SendAccessibilityValue(bool location_change, const std::string& json) {
  CefRefPtr<CefRenderHandler> render = RenderHandler();
  CefRefPtr<CefAccessibilityHandler> accessibility =
      render ? render->GetAccessibilityHandler() : nullptr;
  CefRefPtr<CefValue> value = CefParseJSON(json, JSON_PARSER_RFC);
  if (!accessibility || !value) return false;
  if (location_change)
    accessibility->OnAccessibilityLocationChange(value);
  else
    accessibility->OnAccessibilityTreeChange(value);
  return true;
}

}  // namespace cefstandin
