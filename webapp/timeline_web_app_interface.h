// The native side's half of the start-up handshake with the web application,
// and the one way native code calls the page.
//
// The page is told "cef-to-js::CEF_CONTAINER_INIT_COMPLETE" once three things
// have happened, in any order: its script context exists (step 1), it has
// finished loading (step 2) and its script has reported its side of the
// bridge (step 3). The page answers "js-to-cef::WEB_FRONT_INIT_COMPLETE",
// which runs the registered load-complete callbacks, once. The flags are
// never cleared, so after a reload each of steps 1 to 3 tells the page again.
// UI thread.
#ifndef VX_WEBAPP_TIMELINE_WEB_APP_INTERFACE_H_
#define VX_WEBAPP_TIMELINE_WEB_APP_INTERFACE_H_

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "include/cef_frame.h"

namespace vexatimeline {

class TimelineWebAppInterface {
 public:
  TimelineWebAppInterface();
  virtual ~TimelineWebAppInterface();

  // Step 1: the process message "BROWSER_CONTEXT_CREATED".
  virtual void OnBrowserContextCreated();
  // Step 2: the page has finished loading.
  virtual void OnWebViewLoadComplete();
  // Step 3: "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE".
  virtual void OnInterfaceToWebAppReady();
  // Step 6, then step 4: "js-to-cef::WEB_FRONT_INIT_COMPLETE".
  virtual void OnWebAppInitComplete();
  // Logs only; the document data follows the page's own request.
  virtual void SendInitialBrowserData();
  // Step 5: tells the page that the native side is ready.
  virtual void OnWebViewInitComplete();

  // Runs window.nativeCommsReceiver(name, data, 'Native') in the main frame.
  // Both texts arrive exactly as given, whatever they hold. Nothing is sent
  // before the main frame is known. Always true.
  bool SendToWebApp(const std::string& name, const std::string& data);
  // SendToWebApp with the data "Current Working Directory,false".
  void SendWithBrowserData(const std::string& name);
  // Runs `callback` once the page has reported its initialisation: at once
  // when that has happened already, else with the others in registration
  // order.
  void AddWebViewLoadCompleteCallback(std::function<void()> callback);

 protected:
  // Steps 1 to 3: sets `step`, logs, and runs step 5 once all three are set.
  void CompleteStartupStep(std::atomic<bool>& step, const char* log_line);
  // Step 4: runs the callbacks the first time only.
  void PerformWebViewLoadCompleteCallbacks();

  std::atomic<bool> _browserContextCreated{false};
  std::atomic<bool> _webViewLoadComplete{false};
  std::atomic<bool> _interfaceToWebAppReady{false};
  std::atomic<bool> _loadCompleteCallbacksPerformed{false};
  std::vector<std::function<void()>> _loadCompleteCallbacks;
  // Set once, by the browser's creation; every call of the page goes here.
  CefRefPtr<CefFrame> _mainFrame;

 private:
  TimelineWebAppInterface(const TimelineWebAppInterface&) = delete;
  TimelineWebAppInterface& operator=(const TimelineWebAppInterface&) = delete;
};

// `text` as a single-quoted script string literal that gives back exactly
// `text`: backslash, quote, control characters, U+2028 and U+2029 escaped,
// everything else unchanged.
std::string ToSingleQuotedScriptLiteral(const std::string& text);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_TIMELINE_WEB_APP_INTERFACE_H_
