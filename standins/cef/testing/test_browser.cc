/*
 * Puts a browser inside a visible popup window and waits through RunUntil until OnAfterCreated
 * hands the browser to the Client. On destruction, the browser is force-closed and waited on until
 * OnBeforeClose, then the window is destroyed.
 */
#include "standins/cef/testing/test_browser.h"

#include "include/cef_browser_host.h"
#include "include/cef_life_span_handler.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace cefstandin {

// Acts as both client and life span handler by returning itself. The browser and closed fields are
// set by the callbacks and polled by the RunUntil predicates.
class TestBrowser::Client : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { closed = true; }

  CefRefPtr<CefBrowser> browser;
  bool closed = false;
  IMPLEMENT_REFCOUNTING(Client);
};

TestBrowser::TestBrowser(int width, int height) : client_(new Client()) {
  top_ = CreateWindowExW(0, L"STATIC", L"Test browser", WS_POPUP | WS_VISIBLE, 0, 0, width,
                         height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Without a window there is no browser, and browser() stays null.
  if (!top_)
    return;
  CefWindowInfo info;
  info.SetAsChild(top_, RECT{0, 0, width, height});
  // When CreateBrowser fails there is nothing to wait for, and browser() stays null.
  if (CefBrowserHost::CreateBrowser(info, client_.get(), "about:blank", CefBrowserSettings(),
                                    nullptr, nullptr))
    RunUntil([this] { return client_->browser != nullptr; });
}

TestBrowser::~TestBrowser() {
  if (client_->browser) {
    client_->browser->GetHost()->CloseBrowser(true);
    RunUntil([this] { return client_->closed; });
    // The reference is dropped before the parent window is destroyed.
    client_->browser = nullptr;
  }
  if (top_)
    DestroyWindow(top_);
}

CefRefPtr<CefBrowser> TestBrowser::browser() const { return client_->browser; }

}  // namespace cefstandin
