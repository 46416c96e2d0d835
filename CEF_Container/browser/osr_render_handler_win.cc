/*
 * Places popups, hit-tests rectangles and drives the begin-frame timer shared by the window's
 * renderers. Invalidate starts BeginFrameTick, which reposts itself on the UI thread through a
 * weak pointer. Without external begin frames the second tick renders and stops; with them, every
 * tick asks the browser for a frame and the chain never ends.
 */
#include "CEF_Container/browser/osr_render_handler_win.h"

#include <algorithm>

#include "CEF_Container/shared/browser/util_win.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {

// Example: a 200x150 popup at (700, 500) in an 800x600 frame moves to (600, 450). A 900-wide popup
// in that frame gets x -100, which becomes 0.
CefRect PlacePopupInFrame(const CefRect& rect, int frame_width, int frame_height) {
  CefRect placed = rect;
  placed.x = std::max(placed.x, 0);
  placed.y = std::max(placed.y, 0);
  if (placed.x + placed.width > frame_width)
    placed.x = frame_width - placed.width;
  if (placed.y + placed.height > frame_height)
    placed.y = frame_height - placed.height;
  // This second clamp undoes the negative positions that popups larger than the frame get.
  placed.x = std::max(placed.x, 0);
  placed.y = std::max(placed.y, 0);
  return placed;
}

bool RectContainsPoint(const CefRect& rect, int x, int y) {
  return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

OsrRenderHandlerWin::OsrRenderHandlerWin(const OsrRenderSettings& settings, HWND hwnd)
    : settings_(settings), hwnd_(hwnd), weak_factory_(this) {}

OsrRenderHandlerWin::~OsrRenderHandlerWin() {
  // Posted ticks hold weak pointers, so invalidating them first turns every pending tick into a
  // no-op.
  weak_factory_.InvalidateWeakPtrs();
  browser_ = nullptr;
}

void OsrRenderHandlerWin::SetBrowser(CefRefPtr<CefBrowser> browser) {
  browser_ = browser;
  if (browser_ && settings_.external_begin_frame_enabled)
    Invalidate();
}

void OsrRenderHandlerWin::Invalidate() {
  if (begin_frame_pending_)
    return;
  CHECK(settings_.begin_frame_rate > 0);
  const float period_us =
      static_cast<float>((1.0 / settings_.begin_frame_rate) * 1000000.0);
  // A last time of 0 makes the first offset exceed the period, so the first tick comes one full
  // period later.
  BeginFrameTick(0, period_us);
}

void OsrRenderHandlerWin::BeginFrameTick(uint64_t last_time_us, float delay_us) {
  if (begin_frame_pending_ && !settings_.external_begin_frame_enabled) {
    begin_frame_pending_ = false;
    Render();
    return;
  }

  const uint64_t now = GetTimeNowMicroseconds();
  // A tick that came late is followed by a full period, an early one by the
  // time that really passed.
  float offset = static_cast<float>(now - last_time_us);
  if (offset > delay_us)
    offset = delay_us;

  begin_frame_pending_ = true;
  CefPostDelayedTask(TID_UI,
                     base::Bind(&OsrRenderHandlerWin::BeginFrameTick,
                                weak_factory_.GetWeakPtr(), now, delay_us),
                     static_cast<int64>(offset / 1000.0));

  if (settings_.external_begin_frame_enabled && browser_)
    browser_->GetHost()->SendExternalBeginFrame();
}

}  // namespace client
