// The CEF client of every main window's browser: the window's timeline
// controller, with the CEF callbacks a main window handles itself. It keeps
// the browser, routes messages from the program's own pages to the
// controller, keeps the page inside the program, serves attachments, shows
// the page's script dialogs as native message boxes and drives the start-up
// handshake. UI thread, except GetResourceHandler (IO).
#ifndef VX_WEBAPP_TIMELINE_BROWSER_HANDLER_WIN_H_
#define VX_WEBAPP_TIMELINE_BROWSER_HANDLER_WIN_H_

#include <string>

#include "webapp/timeline_controller.h"

namespace vexatimeline {

// The main window's own context-menu commands, in the range CEF leaves to
// programs. The page's menus are emptied, so no menu of the page offers
// them.
enum TimelineContextMenuCommand {
  kShowDeveloperToolsCommand = MENU_ID_USER_FIRST,
  kCloseDeveloperToolsCommand,
};

class TimelineBrowserHandlerWin : public TimelineController {
 public:
  TimelineBrowserHandlerWin(client::ClientHandler::Delegate* delegate,
                            const std::string& startup_url);

  // CefClient: what the shell leaves, from the program's own pages only.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;
  CefRefPtr<CefBrowser> GetBrowser() override;

  // CefContextMenuHandler: a page shows no context menu.
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  // The developer-tools commands; true for the window's own commands,
  // false for CEF's, which CEF carries out.
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            EventFlags event_flags) override;
  // CefDisplayHandler: the page's console is not logged.
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level,
                        const CefString& message, const CefString& source, int line) override;
  // CefLifeSpanHandler
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  // A forced close skips DoClose: the controller closes here at the latest,
  // and lets the browser go, which holds this handler in turn.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;
  // CefLoadHandler: a finished load is step 2 of the handshake.
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  // CefRequestHandler: a link the user clicks opens in the system's program
  // when it is a web or mail address; the window itself shows only the
  // program's pages.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request, bool user_gesture,
                      bool is_redirect) override;
  // CefResourceRequestHandler (IO thread): "vexaembedded" URLs are the
  // document's attachments.
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                   CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request) override;
  // CefJSDialogHandler: alert and confirm as native boxes; prompt is CEF's.
  bool OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                  JSDialogType dialog_type, const CefString& message_text,
                  const CefString& default_prompt_text, CefRefPtr<CefJSDialogCallback> callback,
                  bool& suppress_message) override;

 private:
  ~TimelineBrowserHandlerWin() override;

  CefRefPtr<CefBrowser> _browser;

  IMPLEMENT_REFCOUNTING(TimelineBrowserHandlerWin);
  DISALLOW_COPY_AND_ASSIGN(TimelineBrowserHandlerWin);
};

}  // namespace vexatimeline

#endif  // VX_WEBAPP_TIMELINE_BROWSER_HANDLER_WIN_H_
