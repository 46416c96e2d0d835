/*
 * Tests ClientHandlerOsr against a recording delegate that answers with fixed geometry and logs
 * each call it gets by name. The fixture builds a handler around both delegates. Each test calls
 * handler methods or drives a windowless browser, then reads the log with Take, which empties it.
 * The tests cover the handler serving as its own render and accessibility handler, forwarding
 * until detachment, a detach posted from a worker thread, and a full create, paint and close cycle
 * of a windowless browser in the test runtime.
 */
#include "CEF_Container/browser/client_handler_osr.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Runs during static initialization, before any fixture or test body.
const bool kRuntime = client::InstallShellTestRuntime();

// Answers a 640 x 480 view at scale 2 and writes down every call by name.
class RecordingOsrDelegate : public ClientHandlerOsr::OsrDelegate {
 public:
  void OnAfterCreated(CefRefPtr<CefBrowser> /*browser*/) override { Record("OnAfterCreated"); }
  void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) override { Record("OnBeforeClose"); }
  bool GetRootScreenRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& /*rect*/) override {
    Record("GetRootScreenRect");
    return true;
  }
  void GetViewRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& rect) override {
    Record("GetViewRect");
    // The view is 640 x 480 at the origin; the paint test expects twice this size because
    // GetScreenInfo reports scale 2.
    rect = CefRect(0, 0, 640, 480);
  }
  bool GetScreenPoint(CefRefPtr<CefBrowser> /*browser*/, int viewX, int viewY, int& screenX,
                      int& screenY) override {
    Record("GetScreenPoint");
    // The fixed offset of 100 lets a test see the delegate's answer: view point (1, 2) maps to
    // (101, 102).
    screenX = viewX + 100;
    screenY = viewY + 100;
    return true;
  }
  bool GetScreenInfo(CefRefPtr<CefBrowser> /*browser*/, CefScreenInfo& screen_info) override {
    Record("GetScreenInfo");
    screen_info.device_scale_factor = 2;
    return true;
  }
  void OnPopupShow(CefRefPtr<CefBrowser> /*browser*/, bool /*show*/) override {
    Record("OnPopupShow");
  }
  void OnPopupSize(CefRefPtr<CefBrowser> /*browser*/, const CefRect& /*rect*/) override {
    Record("OnPopupSize");
  }
  void OnPaint(CefRefPtr<CefBrowser> /*browser*/, CefRenderHandler::PaintElementType type,
               const CefRenderHandler::RectList& /*dirtyRects*/, const void* /*buffer*/,
               int width, int height) override {
    // Records the paint type as its integer value, then width x height, for example OnPaint 0
    // 1280x960, which the windowless test matches against.
    Record("OnPaint " + std::to_string(type) + " " + std::to_string(width) + "x" +
           std::to_string(height));
  }
  void OnCursorChange(CefRefPtr<CefBrowser> /*browser*/, CefCursorHandle /*cursor*/,
                      CefRenderHandler::CursorType /*type*/,
                      const CefCursorInfo& /*custom_cursor_info*/) override {
    Record("OnCursorChange");
  }
  bool StartDragging(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefDragData> /*drag_data*/,
                     CefRenderHandler::DragOperationsMask /*allowed_ops*/, int /*x*/,
                     int /*y*/) override {
    Record("StartDragging");
    return true;
  }
  void UpdateDragCursor(CefRefPtr<CefBrowser> /*browser*/,
                        CefRenderHandler::DragOperation operation) override {
    // The operation is logged as its integer value, so DRAG_OPERATION_MOVE appears as
    // UpdateDragCursor 16.
    Record("UpdateDragCursor " + std::to_string(operation));
  }
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> /*browser*/,
                                    const CefRange& /*selection_range*/,
                                    const CefRenderHandler::RectList& /*bounds*/) override {
    Record("OnImeCompositionRangeChanged");
  }
  void OnAccessibilityTreeChange(CefRefPtr<CefValue> /*value*/) override {
    Record("OnAccessibilityTreeChange");
  }
  void OnAccessibilityLocationChange(CefRefPtr<CefValue> /*value*/) override {
    Record("OnAccessibilityLocationChange");
  }

  // Swapping with an empty vector returns every call so far and leaves the log empty, so each
  // check sees only the calls made since the previous Take.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls_);
    return taken;
  }

 private:
  void Record(const std::string& call) { calls_.push_back(call); }
  std::vector<std::string> calls_;
};

class ClientHandlerOsrTest : public ::testing::Test {
 protected:
  ClientHandlerOsrTest() : handler_(new ClientHandlerOsr(&delegate_, &osr_delegate_, "")) {}

  // Members are destroyed in reverse order, so handler_ is released before the two delegates it
  // points to, and environment_ goes last.
  ShellTestEnvironment environment_;
  RecordingHandlerDelegate delegate_;
  RecordingOsrDelegate osr_delegate_;
  CefRefPtr<ClientHandlerOsr> handler_;
};

TEST_F(ClientHandlerOsrTest, IsItsOwnRenderAndAccessibilityHandler) {
  CefRefPtr<CefRenderHandler> render = handler_->GetRenderHandler();
  EXPECT_EQ(static_cast<CefRenderHandler*>(handler_.get()), render.get());
  EXPECT_EQ(static_cast<CefAccessibilityHandler*>(handler_.get()),
            render->GetAccessibilityHandler().get());
  // True because the constructor gives ClientHandler its off-screen flag.
  EXPECT_TRUE(handler_->is_osr());
}

TEST_F(ClientHandlerOsrTest, CallbacksReachTheDelegateUntilItIsDetached) {
  // The zero size at (7, 9) lets the detached fallback be told apart from the delegate's answer.
  CefRect view(7, 9, 0, 0);
  int screen_x = 0;
  int screen_y = 0;
  CefScreenInfo screen;
  handler_->GetViewRect(nullptr, view);
  EXPECT_EQ(CefRect(0, 0, 640, 480), view);
  EXPECT_TRUE(handler_->GetScreenPoint(nullptr, 1, 2, screen_x, screen_y));
  EXPECT_EQ(101, screen_x);
  EXPECT_TRUE(handler_->GetScreenInfo(nullptr, screen));
  EXPECT_TRUE(handler_->StartDragging(nullptr, nullptr, DRAG_OPERATION_COPY, 0, 0));
  handler_->UpdateDragCursor(nullptr, DRAG_OPERATION_MOVE);
  handler_->OnAccessibilityLocationChange(nullptr);
  EXPECT_EQ((std::vector<std::string>{"GetViewRect", "GetScreenPoint", "GetScreenInfo",
                                      "StartDragging", "UpdateDragCursor 16",
                                      "OnAccessibilityLocationChange"}),
            osr_delegate_.Take());

  // The test body runs on the thread that the runtime treats as the UI thread, so this detach
  // takes effect at once, as the next checks require.
  handler_->DetachOsrDelegate();
  view = CefRect(7, 9, 0, 0);
  handler_->GetViewRect(nullptr, view);
  // The position is kept and the size is forced to 1 x 1 by the fallback.
  EXPECT_EQ(CefRect(7, 9, 1, 1), view);
  EXPECT_FALSE(handler_->GetRootScreenRect(nullptr, view));
  EXPECT_FALSE(handler_->GetScreenPoint(nullptr, 1, 2, screen_x, screen_y));
  EXPECT_FALSE(handler_->GetScreenInfo(nullptr, screen));
  EXPECT_FALSE(handler_->StartDragging(nullptr, nullptr, DRAG_OPERATION_COPY, 0, 0));
  handler_->OnPaint(nullptr, PET_VIEW, {}, nullptr, 1, 1);
  handler_->OnAccessibilityTreeChange(nullptr);
  // The paint and tree-change calls after detaching reach nobody, so the log stays empty.
  EXPECT_TRUE(osr_delegate_.Take().empty());
}

TEST_F(ClientHandlerOsrTest, DetachingFromAnotherThreadTakesEffectOnTheUiThread) {
  // A worker thread is not the UI thread, so DetachOsrDelegate only posts a task there.
  std::thread worker([this] { handler_->DetachOsrDelegate(); });
  worker.join();

  // Posted, not run yet.
  CefRect view;
  handler_->GetViewRect(nullptr, view);
  EXPECT_EQ(640, view.width);

  // RunUntil keeps the runtime processing work until the check holds, so the posted detach runs
  // and the fallback width of 1 appears.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    CefRect rect;
    handler_->GetViewRect(nullptr, rect);
    return rect.width == 1;
  }));
}

TEST_F(ClientHandlerOsrTest, AWindowlessBrowserPaintsItsViewAndClosesThroughTheDelegate) {
  // A small popup STATIC window, never shown, serves as parent; the windowless browser must report
  // it as its window handle.
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  CefWindowInfo window_info;
  window_info.SetAsWindowless(parent);
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(window_info, handler_.get(),
                                            "data:text/html,<title>Windowless</title>",
                                            CefBrowserSettings(), nullptr, nullptr));
  // A title reaching the handler delegate shows that the page has loaded far enough to have a
  // browser to inspect.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !delegate_.titles.empty(); }));
  ASSERT_EQ(1u, delegate_.created.size());
  CefRefPtr<CefBrowser> browser = delegate_.created[0];
  EXPECT_EQ(parent, browser->GetHost()->GetWindowHandle());

  // The view frame is the view rectangle at the screen's scale. The title
  // reaches the delegate before the frame that shows it, and an earlier frame
  // (before the title) may already have been painted.
  std::string last_view_paint;
  // 640 x 480 at device scale 2 gives 1280 x 960. rfind from position 0 matches only a prefix, so
  // only view frames of type 0 count, and the latest one is kept across repeated Takes.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    for (const std::string& call : osr_delegate_.Take()) {
      if (call.rfind("OnPaint 0 ", 0) == 0) last_view_paint = call;
    }
    std::vector<std::string> lines = cefstandin::GetPaintedLines(browser);
    return last_view_paint == "OnPaint 0 1280x960" && !lines.empty() && lines[0] == "Windowless";
  })) << "no view frame of 1280x960 showing the title; last frame: \"" << last_view_paint
      << "\", its lines: " << ::testing::PrintToString(cefstandin::GetPaintedLines(browser));

  // false asks for a normal close, not a forced one.
  browser->GetHost()->CloseBrowser(false);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !delegate_.closed.empty(); }));
  EXPECT_EQ(1, delegate_.closing);
  std::vector<std::string> calls = osr_delegate_.Take();
  // OnBeforeClose reached the off-screen delegate as well, because the handler forwards it before
  // ClientHandler handles it.
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "OnBeforeClose"));
  // The parent is destroyed only after the browser has closed.
  DestroyWindow(parent);
}

}  // namespace
}  // namespace client
