#include "standins/cef/testing/windowless_test_hooks.h"

#include "standins/cef/src/browser_impl.h"

namespace cefstandin {

std::vector<std::string> TakeWindowlessHostCalls(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = browser ? FindBrowser(browser->GetIdentifier()) : nullptr;
  return impl ? impl->TakeWindowlessCalls() : std::vector<std::string>();
}

}  // namespace cefstandin
