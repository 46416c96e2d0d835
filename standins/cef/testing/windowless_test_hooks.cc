/*
 * Routes test simulations to the BrowserImpl found by the browser's identifier, so a CefBrowser
 * whose id no longer resolves is ignored. Host call records can be taken for any browser found
 * this way. Page simulations also require a windowless browser and otherwise give false or null,
 * or do nothing.
 */
#include "standins/cef/testing/windowless_test_hooks.h"

#include "standins/cef/src/browser_impl.h"

namespace cefstandin {

namespace {

// A null browser or an unknown identifier gives null.
BrowserImpl* Impl(CefRefPtr<CefBrowser> browser) {
  return browser ? FindBrowser(browser->GetIdentifier()) : nullptr;
}

// Adds the windowless check, so windowed browsers are filtered out here too.
BrowserImpl* Windowless(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl && impl->windowless() ? impl : nullptr;
}

}  // namespace

// An unknown browser gives an empty list.
std::vector<std::string> TakeWindowlessHostCalls(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->TakeWindowlessCalls() : std::vector<std::string>();
}

bool SimulatePageDrag(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> drag_data,
                      cef_drag_operations_mask_t allowed_ops, int x, int y) {
  BrowserImpl* impl = Windowless(browser);
  // False when the browser is gone or not windowless; otherwise StartPageDrag's answer.
  return impl && impl->StartPageDrag(drag_data, allowed_ops, x, y);
}

void SetDragOverOperation(CefRefPtr<CefBrowser> browser, cef_drag_operations_mask_t operation) {
  if (BrowserImpl* impl = Windowless(browser)) impl->SetDragOverOperation(operation);
}

// Null unless the browser is windowless and a drag target has received data.
CefRefPtr<CefDragData> GetDragTargetData(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Windowless(browser);
  return impl ? impl->drag_target_data() : nullptr;
}

void SimulatePopupShown(CefRefPtr<CefBrowser> browser, const CefRect& rect) {
  if (BrowserImpl* impl = Windowless(browser)) impl->ShowPopupWidget(rect);
}

void SimulatePopupHidden(CefRefPtr<CefBrowser> browser) {
  if (BrowserImpl* impl = Windowless(browser)) impl->HidePopupWidget();
}

void SimulateCursorChange(CefRefPtr<CefBrowser> browser, CefCursorHandle cursor,
                          cef_cursor_type_t type) {
  if (BrowserImpl* impl = Windowless(browser)) impl->ChangeCursor(cursor, type);
}

void SimulateImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& range,
                                        const std::vector<CefRect>& character_bounds) {
  if (BrowserImpl* impl = Windowless(browser))
    impl->ChangeImeCompositionRange(range, character_bounds);
}

// The first argument of SendAccessibilityValue picks the handler call: false for a tree change,
// true for a location change.
bool SimulateAccessibilityTreeChange(CefRefPtr<CefBrowser> browser, const std::string& json) {
  BrowserImpl* impl = Windowless(browser);
  return impl && impl->SendAccessibilityValue(false, json);
}

// Same path as the tree change, with true selecting the location handler.
bool SimulateAccessibilityLocationChange(CefRefPtr<CefBrowser> browser, const std::string& json) {
  BrowserImpl* impl = Windowless(browser);
  return impl && impl->SendAccessibilityValue(true, json);
}

}  // namespace cefstandin
