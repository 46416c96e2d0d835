/*
 * Adds the touch-events switch before command-line processing when the main context enables touch,
 * and once the context is initialized sets crash keys and loads the CRL sets file named by a
 * switch.
 */
#include "CEF_Container/browser/client_browser.h"

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/shared/common/client_switches.h"
#include "CEF_Container/shared/common/test_crash_keys.h"
#include "include/cef_file_util.h"

namespace client {
namespace browser {

void ClientBrowserDelegate::OnBeforeCommandLineProcessing(
    CefRefPtr<ClientAppBrowser> /*app*/, CefRefPtr<CefCommandLine> command_line) {
  if (MainContext::Get()->TouchEventsEnabled())
    command_line->AppendSwitchWithValue(switches::kTouchEvents, "enabled");
}

void ClientBrowserDelegate::OnContextInitialized(CefRefPtr<ClientAppBrowser> /*app*/) {
  SetTestCrashKeys("browser");

  const CefString crl_sets_path =
      CefCommandLine::GetGlobalCommandLine()->GetSwitchValue(switches::kCrlSetsPath);
  // An absent switch gives an empty value, so nothing is loaded.
  if (!crl_sets_path.empty())
    CefLoadCRLSetsFile(crl_sets_path);
}

}  // namespace browser
}  // namespace client
