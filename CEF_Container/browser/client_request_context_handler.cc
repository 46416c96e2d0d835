/*
 * Handles the shared request context's events: loading the extensions named on the command line,
 * allowing particular plug-ins, and forwarding extension events to the current RootWindowManager.
 * Extension loading passes this same object as the extension handler, so each loaded extension
 * comes back through OnExtensionLoaded. When no manager exists, extension events are dropped and
 * no active browser is returned. Except for plug-in checks, every method asserts it runs on the UI
 * thread.
 */
#include "CEF_Container/browser/client_request_context_handler.h"

#include <string>

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/shared/browser/extension_util.h"
#include "include/cef_command_line.h"
#include "include/wrapper/cef_helpers.h"
#include "platform/diagnostics.h"

namespace client {

void ClientRequestContextHandler::OnRequestContextInitialized(
    CefRefPtr<CefRequestContext> request_context) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  // With no global command line or no --load-extension switch, nothing is loaded.
  if (!command_line || !command_line->HasSwitch("load-extension")) return;
  // Logs and loads nothing when both switches are present.
  if (command_line->HasSwitch("request-context-per-browser")) {
    LogLine("Cannot mix --load-extension and --request-context-per-browser");
    return;
  }
  const std::string value = command_line->GetSwitchValue("load-extension").ToString();
  // Splits the value on ';' and skips empty pieces, so "a;;b;" loads "a" and "b"; `start <= size`
  // also visits the piece after the last ';'.
  std::string::size_type start = 0;
  while (start <= value.size()) {
    std::string::size_type end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    const std::string path = value.substr(start, end - start);
    if (!path.empty()) extension_util::LoadExtensionFromPath(request_context, path, this);
    start = end + 1;
  }
}

bool ClientRequestContextHandler::OnBeforePluginLoad(const CefString& mime_type,
                                                     const CefString& plugin_url,
                                                     bool /*is_main_frame*/,
                                                     const CefString& /*top_origin_url*/,
                                                     CefRefPtr<CefWebPluginInfo> /*plugin_info*/,
                                                     PluginPolicy* plugin_policy) {
  // A PDF plug-in that is not already allowed becomes allowed and returns true to report the
  // change; already allowed, it falls through.
  if (*plugin_policy != PLUGIN_POLICY_ALLOW && mime_type == "application/pdf") {
    *plugin_policy = PLUGIN_POLICY_ALLOW;
    return true;
  }
  // A plug-in whose URL contains that file name and has that MIME type is allowed whatever the
  // incoming policy.
  if (plugin_url.ToString().find("VideoRenderer_NaCl.dll") != std::string::npos &&
      mime_type == "application/x-ppapi-release") {
    *plugin_policy = PLUGIN_POLICY_ALLOW;
    return true;
  }
  // False leaves the policy unchanged.
  return false;
}

void ClientRequestContextHandler::OnExtensionLoaded(CefRefPtr<CefExtension> extension) {
  CEF_REQUIRE_UI_THREAD();
  // With no manager, the extension is not registered anywhere.
  if (RootWindowManager* manager = CurrentRootWindowManager())
    manager->RegisterExtension(extension);
}

// The extension and incognito flags are ignored; the answer is the manager's active browser, or
// null when there is no manager or no active browser.
CefRefPtr<CefBrowser> ClientRequestContextHandler::GetActiveBrowser(
    CefRefPtr<CefExtension> /*extension*/, CefRefPtr<CefBrowser> browser,
    bool /*include_incognito*/) {
  CEF_REQUIRE_UI_THREAD();
  RootWindowManager* manager = CurrentRootWindowManager();
  CefRefPtr<CefBrowser> active_browser = manager ? manager->ActiveBrowser() : nullptr;
  if (!active_browser) {
    // The log names the extension hosted by the requesting browser, or ends empty when there is no
    // browser or no extension.
    CefRefPtr<CefExtension> hosted = browser ? browser->GetHost()->GetExtension() : nullptr;
    LogLine("No active browser available for extension " +
            (hosted ? hosted->GetIdentifier().ToString() : std::string()));
  }
  return active_browser;
}

}  // namespace client
