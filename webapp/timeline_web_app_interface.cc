/*
 * Tracks three start-up events in atomic flags. At whichever event completes the set, it sends the
 * page CEF_CONTAINER_INIT_COMPLETE through SendToWebApp, which turns a name and its data into a
 * call of window.nativeCommsReceiver, with both quoted by ToSingleQuotedScriptLiteral. The page's
 * own init-complete report then runs the queued load-complete callbacks, once; callbacks added
 * after that run immediately.
 */
#include "webapp/timeline_web_app_interface.h"
#include "platform/diagnostics.h"

#include <cstdio>
#include <utility>

namespace vexatimeline {

TimelineWebAppInterface::TimelineWebAppInterface() = default;

TimelineWebAppInterface::~TimelineWebAppInterface() = default;

void TimelineWebAppInterface::OnBrowserContextCreated() {
  CompleteStartupStep(_browserContextCreated,
                      "(1) WebViewControllerBase::OnBrowserContextCreated() Browser Context "
                      "created successfully");
}

void TimelineWebAppInterface::OnWebViewLoadComplete() {
  CompleteStartupStep(_webViewLoadComplete,
                      "(2) WebViewControllerBase::OnWebViewLoadComplete() Web View loading "
                      "complete");
}

void TimelineWebAppInterface::OnInterfaceToWebAppReady() {
  CompleteStartupStep(_interfaceToWebAppReady,
                      "(3) WebViewControllerBase::OnInterfaceToWebAppReady() Web App CEF-to-JS "
                      "interface initialized and available");
}

void TimelineWebAppInterface::CompleteStartupStep(std::atomic<bool>& step, const char* log_line) {
  // The flag is set whether or not it was set before, and the check below runs either way. So a
  // repeated event sends again, which is how a reloaded page is told again.
  step.exchange(true);
  LogLine(log_line);
  // Whichever step comes last tells the page.
  if (_browserContextCreated.load() && _webViewLoadComplete.load() &&
      _interfaceToWebAppReady.load()) {
    OnWebViewInitComplete();
  }
}

void TimelineWebAppInterface::OnWebAppInitComplete() {
  LogLine("(6) WebViewControllerBase::OnWebAppInitComplete() Web App initialization complete");
  // Logging and the callback step happen on every call, but the callbacks themselves run only the
  // first time.
  SendInitialBrowserData();
  PerformWebViewLoadCompleteCallbacks();
}

void TimelineWebAppInterface::SendInitialBrowserData() {
  LogLine("Sending Initial Browser Data (to web app)");
}

void TimelineWebAppInterface::OnWebViewInitComplete() {
  LogLine(
      "(5) WebViewControllerBase::OnWebViewInitComplete(): sending init complete msg to web app");
  SendWithBrowserData("cef-to-js::CEF_CONTAINER_INIT_COMPLETE");
}

void TimelineWebAppInterface::PerformWebViewLoadCompleteCallbacks() {
  LogLine(
      "(4) WebViewControllerBase::PerformWebViewLoadCompleteCallbacks() performing registered "
      "callbacks");
  // The exchange returns the old value, so the first call sets the flag and runs on, while every
  // later call returns here.
  if (_loadCompleteCallbacksPerformed.exchange(true)) return;
  // By index: a callback may register another, which then runs at once
  // instead of joining the vector.
  for (size_t i = 0; i < _loadCompleteCallbacks.size(); ++i) _loadCompleteCallbacks[i]();
}

void TimelineWebAppInterface::AddWebViewLoadCompleteCallback(std::function<void()> callback) {
  // Once the callbacks have been performed, a queued callback would never run, so it runs now.
  if (_loadCompleteCallbacksPerformed.load()) {
    callback();
    return;
  }
  _loadCompleteCallbacks.push_back(std::move(callback));
}

bool TimelineWebAppInterface::SendToWebApp(const std::string& name, const std::string& data) {
  // Before the main frame is set, the call is dropped and still answers true.
  if (!_mainFrame) return true;
  // Both texts become quoted literals, so quotes, backslashes or script inside them stay data; for
  // example, the name it's becomes 'it\'s'.
  std::string code = "window.nativeCommsReceiver(" + ToSingleQuotedScriptLiteral(name) + ", " +
                     ToSingleQuotedScriptLiteral(data) + ", 'Native');";
  // The frame's own URL is passed as the script's URL, and 0 as its start line.
  _mainFrame->ExecuteJavaScript(code, _mainFrame->GetURL(), 0);
  return true;
}

void TimelineWebAppInterface::SendWithBrowserData(const std::string& name) {
  std::string data;
  // Each item is followed by a comma and the last comma is removed, giving "Current Working
  // Directory,false".
  for (const char* item : {"Current Working Directory", "false"}) {
    data += item;
    data += ",";
  }
  data.pop_back();
  SendToWebApp(name, data);
}

std::string ToSingleQuotedScriptLiteral(const std::string& text) {
  std::string literal = "'";
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes are read as unsigned, so the UTF-8 lead byte 0xE2 and other bytes above 0x7F compare
    // as positive values.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '\'') {
      literal += '\\';
      literal += static_cast<char>(c);
    } else if (c == '\n') {
      literal += "\\n";
    } else if (c == '\r') {
      literal += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\x%02X", c);
      literal += escape;
    } else if (c == 0xe2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
               (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
      // U+2028 and U+2029 end a line inside a script literal.
      literal += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      // Skips the two continuation bytes already covered by the escape.
      i += 2;
    } else {
      // Every other byte, including the bytes of other multi-byte characters, is copied unchanged,
      // so UTF-8 passes through.
      literal += static_cast<char>(c);
    }
  }
  literal += "'";
  return literal;
}

}  // namespace vexatimeline
