#include "standins/cef/testing/browser_test_hooks.h"

#include "standins/cef/src/browser_impl.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/renderer_link.h"

namespace cefstandin {

void SetRendererMode(RendererHost::Mode mode) { RendererLink::SetMode(mode); }

std::vector<CefRefPtr<CefBrowser>> GetLiveBrowsers() {
  std::vector<CefRefPtr<CefBrowser>> browsers;
  for (const auto& browser : LiveBrowsers()) browsers.push_back(browser.get());
  return browsers;
}

namespace {

// The lookup goes through the identifier, not a cast, so a closed or foreign browser yields null.
BrowserImpl* Impl(CefRefPtr<CefBrowser> browser) {
  return browser ? FindBrowser(browser->GetIdentifier()) : nullptr;
}

}  // namespace

DWORD GetRendererProcessId(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->RendererProcessId() : 0;
}

std::vector<std::string> GetEditingCommands(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->main_frame()->editing_commands() : std::vector<std::string>();
}

CefBrowserSettings GetBrowserSettings(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->settings() : CefBrowserSettings();
}

CefWindowInfo GetBrowserWindowInfo(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->window_info() : CefWindowInfo();
}

void EvaluateInPage(CefRefPtr<CefBrowser> browser, const std::string& expression,
                    std::function<void(bool ok, const std::string& value)> done) {
  BrowserImpl* impl = Impl(browser);
  if (!impl) {
    done(false, "No such browser");
    return;
  }
  impl->Evaluate(expression, std::move(done));
}

std::vector<std::string> GetPaintedLines(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  // A windowless browser's lines are those of its last view frame.
  if (impl && impl->windowless()) return impl->page_text().LastPainted();
  // A windowed browser's lines are recorded as its window procedure paints, so the client area is
  // printed into a throwaway memory bitmap and only the recorded lines are read.
  HWND hwnd = impl ? impl->GetWindowHandle() : nullptr;
  if (!hwnd) return {};
  RECT rect;
  GetClientRect(hwnd, &rect);
  HDC window_dc = GetDC(hwnd);
  HDC dc = CreateCompatibleDC(window_dc);
  HBITMAP bitmap = CreateCompatibleBitmap(window_dc, rect.right, rect.bottom);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  // The old bitmap is put back before the bitmap is deleted, and the DCs are released in reverse
  // order of creation.
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(hwnd, window_dc);
  return impl->page_text().LastPainted();
}

void SimulateUserNavigation(CefRefPtr<CefBrowser> browser, const std::string& url) {
  BrowserImpl* impl = Impl(browser);
  // True marks the navigation as user-initiated.
  if (impl) impl->Navigate(url, true);
}

void SimulateDraggableRegions(CefRefPtr<CefBrowser> browser,
                              const std::vector<CefDraggableRegion>& regions) {
  BrowserImpl* impl = Impl(browser);
  CefRefPtr<CefDragHandler> handler =
      impl && impl->client() ? impl->client()->GetDragHandler() : nullptr;
  if (handler) handler->OnDraggableRegionsChanged(impl, impl->GetMainFrame(), regions);
}

void SimulateTakeFocus(CefRefPtr<CefBrowser> browser, bool next) {
  BrowserImpl* impl = Impl(browser);
  CefRefPtr<CefFocusHandler> handler =
      impl && impl->client() ? impl->client()->GetFocusHandler() : nullptr;
  if (handler) handler->OnTakeFocus(impl, next);
}

void SimulateGotFocus(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  if (impl) impl->OnGotFocus();
}

void SimulateRendererCrash(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  if (!impl) return;
  // The context release is sent to the renderer before the handler is told of the crash.
  impl->SendToRenderer(command::ReleaseContext{impl->GetIdentifier(), impl->GetIdentifier()});
  CefRefPtr<CefRequestHandler> handler =
      impl->client() ? impl->client()->GetRequestHandler() : nullptr;
  if (handler) handler->OnRenderProcessTerminated(impl, TS_PROCESS_CRASHED);
}

}  // namespace cefstandin
