/*
 * Implements SimulateContextMenu. It fills a menu model the way CEF fills the page menu, wraps the
 * position and flags in a params object with fixed values, and calls the client's handler with
 * OnBeforeContextMenu, then OnContextMenuDismissed, then returns how many entries the model holds.
 */
#include <string>
#include <utility>
#include <vector>

#include "include/cef_context_menu_handler.h"
#include "standins/cef/testing/browser_test_hooks.h"

namespace cefstandin {
namespace {

// Link and selection text are always empty, the frame URL is the page URL, and IsEditable is read
// from the given flags.
class ContextMenuParamsImpl : public CefContextMenuParams {
 public:
  ContextMenuParamsImpl(int x, int y, int type_flags, const CefString& page_url)
      : x_(x), y_(y), type_flags_(type_flags), page_url_(page_url) {}

  int GetXCoord() override { return x_; }
  int GetYCoord() override { return y_; }
  TypeFlags GetTypeFlags() override { return static_cast<TypeFlags>(type_flags_); }
  CefString GetLinkUrl() override { return CefString(); }
  CefString GetPageUrl() override { return page_url_; }
  CefString GetFrameUrl() override { return page_url_; }
  CefString GetSelectionText() override { return CefString(); }
  bool IsEditable() override { return (type_flags_ & CM_TYPEFLAG_EDITABLE) != 0; }

 private:
  const int x_;
  const int y_;
  const int type_flags_;
  const CefString page_url_;

  IMPLEMENT_REFCOUNTING(ContextMenuParamsImpl);
};

}  // namespace

int SimulateContextMenu(CefRefPtr<CefBrowser> browser, int x, int y, int type_flags) {
  // A missing browser, client or handler gives 0, the same as a model with no entries.
  if (!browser) return 0;
  CefRefPtr<CefClient> client = browser->GetHost()->GetClient();
  CefRefPtr<CefContextMenuHandler> handler = client ? client->GetContextMenuHandler() : nullptr;
  if (!handler) return 0;
  CefRefPtr<CefMenuModel> model = CefMenuModel::CreateMenuModel(nullptr);
  // With CM_TYPEFLAG_PAGE and a handler that changes nothing, the result is 5: four items and one
  // separator.
  if (type_flags & CM_TYPEFLAG_PAGE) {
    model->AddItem(MENU_ID_BACK, "Back");
    model->AddItem(MENU_ID_FORWARD, "Forward");
    model->AddSeparator();
    model->AddItem(MENU_ID_PRINT, "Print...");
    model->AddItem(MENU_ID_VIEW_SOURCE, "View Source");
  }
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  CefRefPtr<CefContextMenuParams> params(
      new ContextMenuParamsImpl(x, y, type_flags, frame->GetURL()));
  handler->OnBeforeContextMenu(browser, frame, params, model.get());
  // No menu is actually shown, so the dismissal follows straight after.
  handler->OnContextMenuDismissed(browser, frame);
  return model->GetCount();
}

}  // namespace cefstandin
