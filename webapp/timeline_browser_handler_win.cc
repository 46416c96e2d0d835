/*
 * Adds the main window's own CEF callbacks on top of TimelineController and the shell's
 * ClientHandler; most callbacks check their thread, do the window's part and then call the
 * ClientHandler version. OnAfterCreated stores the browser in _browser and starts the controller's
 * work, and OnBeforeClose lets it go; DoClose and OnBeforeClose both call the controller's Close.
 * Process messages reach RouteProcessMessage only when the shell leaves them and they come from a
 * frame whose URL IsWebAppUrl admits. Navigation follows the navigation_policy tests, and
 * vexaembedded requests are served by EmbeddedResourceHandler on the IO thread.
 */
#include "webapp/timeline_browser_handler_win.h"

#include "include/wrapper/cef_helpers.h"
#include "platform/diagnostics.h"
#include "platform/text_utilities.h"
#include "webapp/embedded_resource_handler.h"
#include "webapp/navigation_policy.h"
#include "webapp/open_with_shell.h"
#include "webapp/render_delegate.h"

namespace vexatimeline {

namespace {

// Caption of every message box OnJSDialog shows.
const char kProgramTitle[] = "Vexa Timeline";

}  // namespace

TimelineBrowserHandlerWin::TimelineBrowserHandlerWin(client::ClientHandler::Delegate* delegate,
                                                     const std::string& startup_url)
    : TimelineController(delegate, startup_url) {}

TimelineBrowserHandlerWin::~TimelineBrowserHandlerWin() { _browser = nullptr; }

bool TimelineBrowserHandlerWin::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                                         CefRefPtr<CefFrame> frame,
                                                         CefProcessId source_process,
                                                         CefRefPtr<CefProcessMessage> message) {
  CEF_REQUIRE_UI_THREAD();
  // The shell's handler sees the message first, and whatever it claims never reaches the origin
  // check. A null frame gives an empty URL, which is checked like any other.
  if (client::ClientHandler::OnProcessMessageReceived(browser, frame, source_process, message))
    return true;
  const std::string frame_url = frame ? frame->GetURL().ToString() : std::string();
  if (!renderer::IsWebAppUrl(frame_url)) {
    LogLine("Message " + message->GetName().ToString() +
            " from a page that is not the program's dropped");
    return false;
  }
  return RouteProcessMessage(browser, message);
}

CefRefPtr<CefBrowser> TimelineBrowserHandlerWin::GetBrowser() { return _browser; }

void TimelineBrowserHandlerWin::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser,
                                                    CefRefPtr<CefFrame> frame,
                                                    CefRefPtr<CefContextMenuParams> params,
                                                    CefRefPtr<CefMenuModel> model) {
  CEF_REQUIRE_UI_THREAD();
  // Only a menu whose type flags include page or frame is emptied; every menu, emptied or not,
  // still goes on to the shell's handler, which sees the model as it stands now.
  if ((params->GetTypeFlags() & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) != 0 &&
      model->GetCount() > 0) {
    model->Clear();
  }
  client::ClientHandler::OnBeforeContextMenu(browser, frame, params, model);
}

bool TimelineBrowserHandlerWin::OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                                                     CefRefPtr<CefFrame> /*frame*/,
                                                     CefRefPtr<CefContextMenuParams> /*params*/,
                                                     int command_id, EventFlags /*event_flags*/) {
  CEF_REQUIRE_UI_THREAD();
  switch (command_id) {
    case kShowDeveloperToolsCommand:
      ShowDevTools(browser, CefPoint());
      return true;
    case kCloseDeveloperToolsCommand:
      CloseDevTools(browser);
      return true;
    default:
      return false;
  }
}

// Returns false without calling the shell's handler, so the shell does nothing with the message
// and CEF carries on with its own default handling.
bool TimelineBrowserHandlerWin::OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/,
                                                 cef_log_severity_t /*level*/,
                                                 const CefString& /*message*/,
                                                 const CefString& /*source*/, int /*line*/) {
  return false;
}

void TimelineBrowserHandlerWin::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // _mainFrame is taken only on the first call. _browser and its identifier are set before the
  // shell's handler, OpenPendingDocument and LoadWebApp run, so GetBrowser already returns this
  // browser while they run.
  if (!_mainFrame) _mainFrame = browser->GetMainFrame();
  _browser = browser;
  _browserIdentifier = browser->GetIdentifier();
  client::ClientHandler::OnAfterCreated(browser);
  OpenPendingDocument();
  LoadWebApp(false);
}

bool TimelineBrowserHandlerWin::DoClose(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  // On a normal close Close runs here and again in OnBeforeClose.
  Close();
  return client::ClientHandler::DoClose(browser);
}

void TimelineBrowserHandlerWin::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  Close();
  _browser = nullptr;
  client::ClientHandler::OnBeforeClose(browser);
}

void TimelineBrowserHandlerWin::OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                                     bool isLoading, bool canGoBack,
                                                     bool canGoForward) {
  CEF_REQUIRE_UI_THREAD();
  client::ClientHandler::OnLoadingStateChange(browser, isLoading, canGoBack, canGoForward);
  // Logs "(to: loading)" when loading starts and "(to: loading complete)" when it stops; only a
  // stop goes on to OnWebViewLoadComplete.
  LogLine(std::string("CEF browser loading state changed (to: loading") +
          (isLoading ? "" : " complete") + ")");
  if (!isLoading) OnWebViewLoadComplete();
}

bool TimelineBrowserHandlerWin::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                               CefRefPtr<CefFrame> frame,
                                               CefRefPtr<CefRequest> request, bool user_gesture,
                                               bool is_redirect) {
  CEF_REQUIRE_UI_THREAD();
  const std::string url = request->GetURL().ToString();
  if (user_gesture) {
    if (IsShellOpenableUrl(url)) {
      OpenWithShell(url);
    } else {
      LogLine("A link to " + url + " was not opened");
    }
    return true;
  }
  if (!IsMainWindowUrl(url)) {
    LogLine("Navigation to " + url + " cancelled");
    return true;
  }
  return client::ClientHandler::OnBeforeBrowse(browser, frame, request, user_gesture,
                                               is_redirect);
}

CefRefPtr<CefResourceHandler> TimelineBrowserHandlerWin::GetResourceHandler(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request) {
  CEF_REQUIRE_IO_THREAD();
  const std::string url = request->GetURL().ToString();
  if (StartsWithIgnoreCase(url, "vexaembedded")) {
    return new EmbeddedResourceHandler(browser ? browser->GetIdentifier() : 0, url);
  }
  return client::ClientHandler::GetResourceHandler(browser, frame, request);
}

bool TimelineBrowserHandlerWin::OnJSDialog(CefRefPtr<CefBrowser> /*browser*/,
                                           const CefString& /*origin_url*/,
                                           JSDialogType dialog_type,
                                           const CefString& message_text,
                                           const CefString& /*default_prompt_text*/,
                                           CefRefPtr<CefJSDialogCallback> callback,
                                           bool& /*suppress_message*/) {
  CEF_REQUIRE_UI_THREAD();
  // An alert is acknowledged with true once its box closes, and a confirm passes on the box's OK
  // or Cancel. Any other type, such as prompt, returns false and leaves the dialog to CEF.
  if (dialog_type == JSDIALOGTYPE_ALERT) {
    ShowAlert(kProgramTitle, message_text.ToString());
    callback->Continue(true, CefString());
    return true;
  }
  if (dialog_type == JSDIALOGTYPE_CONFIRM) {
    const bool ok = ShowOkCancel(kProgramTitle, message_text.ToString());
    callback->Continue(ok, CefString());
    return true;
  }
  return false;
}

}  // namespace vexatimeline
