// Windowless browsers: frames for the render handler, keys through the
// keyboard handler, drags answered through UpdateDragCursor, the popup
// widget, and closing without a window.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_keyboard_handler.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_render_handler.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace {

// Runs once as the file's statics are built, before any test: it selects the in-process renderer
// host and only then installs the test runtime.
const bool kRuntime = [] {
  cefstandin::SetRendererMode(cefstandin::RendererHost::kInProcess);
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

// A 100 x 50 view at scale 1.5; records what it is told, one line each.
class Client : public CefClient,
               public CefRenderHandler,
               public CefKeyboardHandler,
               public CefLifeSpanHandler {
 public:
  // One object is the client and all three handlers, so every callback appends to the same calls
  // list in the order the calls arrive.
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }

  // At scale 1.5 this 100 x 50 view becomes a 150 x 75 pixel frame, and the popup's 40 x 20
  // becomes 60 x 30, the sizes the tests expect.
  void GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override { rect = CefRect(0, 0, 100, 50); }
  bool GetScreenInfo(CefRefPtr<CefBrowser>, CefScreenInfo& info) override {
    info.device_scale_factor = 1.5f;
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser> browser, PaintElementType type, const RectList& dirty,
               const void* buffer, int width, int height) override {
    // Only the first pixel's fourth byte, its alpha, is read, so one value tells an opaque frame
    // from a transparent one; dirty.at(0) throws if the list is empty.
    const unsigned char* pixel = static_cast<const unsigned char*>(buffer);
    calls.push_back(std::string(type == PET_VIEW ? "view " : "popup ") + std::to_string(width) +
                    "x" + std::to_string(height) + " alpha " + std::to_string(pixel[3]) +
                    " dirty " + std::to_string(dirty.at(0).width));
    // The view asks for the popup from within its paint, as a renderer does.
    if (type == PET_VIEW && popup_shown) browser->GetHost()->Invalidate(PET_POPUP);
    // Pushed after any nested popup paint, so a popup line between the view line and this one
    // shows that the popup was painted inside the view's OnPaint.
    if (type == PET_VIEW) calls.push_back("view end");
  }
  void OnAcceleratedPaint(CefRefPtr<CefBrowser>, PaintElementType, const RectList&,
                          void* handle) override {
    // Records only whether a handle came, since a shared-texture frame carries no pixel buffer.
    calls.push_back(std::string("accelerated ") + (handle ? "handle" : "null"));
  }
  void OnPopupShow(CefRefPtr<CefBrowser>, bool show) override {
    // Kept so OnPaint knows whether to ask for the popup frame.
    popup_shown = show;
    calls.push_back(std::string("popup show ") + (show ? "1" : "0"));
  }
  void OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) override {
    calls.push_back("popup size " + std::to_string(rect.width));
  }
  void UpdateDragCursor(CefRefPtr<CefBrowser>, DragOperation operation) override {
    calls.push_back("drag cursor " + std::to_string(operation));
  }
  bool OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle,
                     bool*) override {
    calls.push_back("pre key " + std::to_string(event.windows_key_code));
    // Returning true for F5 alone marks that key handled before the page, so OnKeyEvent is not
    // expected for it: the test expects "pre key 116" with no "key 116".
    return event.windows_key_code == VK_F5;
  }
  bool OnKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, CefEventHandle) override {
    calls.push_back("key " + std::to_string(event.windows_key_code));
    return true;
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  bool DoClose(CefRefPtr<CefBrowser>) override {
    calls.push_back("do close");
    // True keeps the browser open; TearDown resets it so the final close can finish.
    return refuse_close;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { calls.push_back("before close"); }

  CefRefPtr<CefBrowser> browser;
  std::vector<std::string> calls;
  bool popup_shown = false;
  bool refuse_close = false;

  IMPLEMENT_REFCOUNTING(Client);
};

class BrowserWindowlessTest : public ::testing::Test {
 protected:
  // Creates a windowless browser parented to the desktop and waits until OnAfterCreated has stored
  // it. An ASSERT inside this helper returns only from the helper, leaving client_->browser null
  // so that TearDown skips closing.
  void Open(bool shared_textures, bool external_begin_frames, cef_color_t background) {
    CefWindowInfo info;
    info.SetAsWindowless(GetDesktopWindow());
    info.shared_texture_enabled = shared_textures;
    info.external_begin_frame_enabled = external_begin_frames;
    CefBrowserSettings settings;
    settings.background_color = background;
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), "data:text/html,<title>W</title>",
                                              settings, nullptr, nullptr));
    ASSERT_TRUE(cefstandin::RunUntil([&] { return client_->browser != nullptr; }));
  }
  bool Seen(const std::string& call) {
    return std::find(client_->calls.begin(), client_->calls.end(), call) != client_->calls.end();
  }
  // Force-closes any browser still open and waits for OnBeforeClose, so a browser does not outlive
  // its test.
  void TearDown() override {
    if (!client_->browser) return;
    client_->refuse_close = false;
    client_->browser->GetHost()->CloseBrowser(true);
    cefstandin::RunUntil([&] { return Seen("before close"); });
  }

  // gtest builds a fresh fixture for each test, so each test gets its own Client and an empty
  // calls list.
  CefRefPtr<Client> client_ = new Client();
};

TEST_F(BrowserWindowlessTest, ViewFramesAreTheViewAtTheScreenScaleAndOpaque) {
  Open(false, false, CefColorSetARGB(255, 10, 20, 30));
  EXPECT_EQ(GetDesktopWindow(), client_->browser->GetHost()->GetWindowHandle());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("view 150x75 alpha 255 dirty 150"); }));
  // Clearing first means the second wait can only be met by a frame painted after the resize.
  client_->calls.clear();
  client_->browser->GetHost()->WasResized();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("view 150x75 alpha 255 dirty 150"); }));
}

TEST_F(BrowserWindowlessTest, ATransparentBackgroundKeepsAlphaZero) {
  // A background of 0 has alpha 0, so the frame's alpha stays 0.
  Open(false, false, 0);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("view 150x75 alpha 0 dirty 150"); }));
}

TEST_F(BrowserWindowlessTest, SharedTexturesComeWithoutAHandle) {
  Open(true, false, 0);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("accelerated null"); }));
  // With shared textures no software frame comes at all.
  EXPECT_FALSE(Seen("view 150x75 alpha 0 dirty 150"));
}

TEST_F(BrowserWindowlessTest, ExternalBeginFramesAloneBringFrames) {
  Open(false, true, 0);
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return client_->browser->HasDocument() && !client_->browser->IsLoading();
  }));
  // A predicate that is never true makes RunUntil run for its whole limit, giving any stray paint
  // time to arrive.
  cefstandin::RunUntil([] { return false; }, 100);
  EXPECT_TRUE(client_->calls.empty());
  // Only this call releases the paint held back while a begin frame is awaited.
  client_->browser->GetHost()->SendExternalBeginFrame();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("view 150x75 alpha 0 dirty 150"); }));
  client_->calls.clear();
  // Nothing changed since: a begin frame brings nothing.
  client_->browser->GetHost()->SendExternalBeginFrame();
  cefstandin::RunUntil([] { return false; }, 200);
  EXPECT_TRUE(client_->calls.empty());
}

TEST_F(BrowserWindowlessTest, APopupWidgetPaintsInsideTheViewPaintThatAsksForIt) {
  Open(false, false, CefColorSetARGB(255, 255, 255, 255));
  // The page paints as it commits and again as it finishes loading; one more
  // asked for after that is the last until the popup comes.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !client_->browser->IsLoading(); }));
  // Waiting for the "view end" of one more paint drains those queued so far, so the sequences
  // checked below start clean.
  client_->browser->GetHost()->Invalidate(PET_VIEW);
  client_->calls.clear();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("view end"); }));
  client_->calls.clear();
  cefstandin::SimulatePopupShown(client_->browser, CefRect(10, 10, 40, 20));
  // The show, size and popup paint happen within SimulatePopupShown, so they are checked at once
  // without pumping.
  EXPECT_EQ((std::vector<std::string>{"popup show 1", "popup size 40",
                                      "popup 60x30 alpha 255 dirty 60"}),
            client_->calls);
  client_->calls.clear();
  client_->browser->GetHost()->Invalidate(PET_VIEW);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("view end"); }));
  // The popup frame sits between the view line and "view end", so it was painted during the view's
  // OnPaint.
  EXPECT_EQ((std::vector<std::string>{"view 150x75 alpha 255 dirty 150",
                                      "popup 60x30 alpha 255 dirty 60", "view end"}),
            client_->calls);
  client_->calls.clear();
  cefstandin::SimulatePopupHidden(client_->browser);
  EXPECT_EQ((std::vector<std::string>{"popup show 0"}), client_->calls);
}

TEST_F(BrowserWindowlessTest, KeysPassTheKeyboardHandlerAndDragsAnswerTheSetOperation) {
  Open(false, false, 0);
  client_->calls.clear();
  CefKeyEvent key;
  key.windows_key_code = VK_F5;
  client_->browser->GetHost()->SendKeyEvent(key);
  key.windows_key_code = 'A';
  client_->browser->GetHost()->SendKeyEvent(key);
  CefMouseEvent mouse;
  // With no operation set, drag over answers 0; after SetDragOverOperation sets COPY it answers 1.
  client_->browser->GetHost()->DragTargetDragOver(mouse, DRAG_OPERATION_EVERY);
  cefstandin::SetDragOverOperation(client_->browser, DRAG_OPERATION_COPY);
  client_->browser->GetHost()->DragTargetDragOver(mouse, DRAG_OPERATION_EVERY);
  // 116 is VK_F5 and 65 is 'A'; only 'A' gets past the pre-key handler.
  EXPECT_EQ((std::vector<std::string>{"pre key 116", "pre key 65", "key 65", "drag cursor 0",
                                      "drag cursor 1"}),
            client_->calls);
}

TEST_F(BrowserWindowlessTest, ClosesAsSoonAsDoCloseLetsIt) {
  Open(false, false, 0);
  client_->refuse_close = true;
  // A refused DoClose leaves the browser open, so no OnBeforeClose comes.
  client_->browser->GetHost()->CloseBrowser(false);
  cefstandin::RunUntil([] { return false; }, 100);
  EXPECT_TRUE(Seen("do close"));
  EXPECT_FALSE(Seen("before close"));
  client_->refuse_close = false;
  client_->browser->GetHost()->CloseBrowser(false);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Seen("before close"); }));
  // OnBeforeClose arrives once even though DoClose ran twice.
  EXPECT_EQ(1, std::count(client_->calls.begin(), client_->calls.end(), "before close"));
  // Null makes TearDown skip closing a browser that is already closed.
  client_->browser = nullptr;
}

}  // namespace
