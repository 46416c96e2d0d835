/*
 * Hands addresses with one scheme prefix to the operating system, but only after the user agrees.
 * OfferExternalProtocolUrl filters the address, moves to the UI thread and runs AskAndOpen.
 * AskAndOpen goes through the replaceable g_hooks pair of ask and open functions.
 */
#include "CEF_Container/browser/external_protocol.h"

#include <windows.h>
#include <shellapi.h>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/encoding_utilities.h"

namespace client {

namespace {

bool AskUserWithMessageBox(const std::wstring& url) {
  const std::wstring text = L"A page wants to open this address in another program:\n\n" + url +
                            L"\n\nDo you want to open it?";
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter declines.
  return MessageBoxW(GetActiveWindow(), text.c_str(), L"Vexa Timeline",
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void OpenWithShell(const std::wstring& url) {
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The default hooks. SetExternalProtocolHooks swaps them and returns the old pair, so it can be
// put back.
ExternalProtocolHooks g_hooks = {&AskUserWithMessageBox, &OpenWithShell};

void AskAndOpen(const std::string& url) {
  const std::wstring wide_url = Utf8ToWide(url);
  if (g_hooks.ask_user(wide_url)) g_hooks.open(wide_url);
}

}  // namespace

bool IsExternalProtocolUrl(const std::string& url) {
  // A case-sensitive test of the first eight characters. Shorter or differently cased addresses do
  // not match.
  return url.compare(0, 8, "spotify:") == 0;
}

void OfferExternalProtocolUrl(const std::string& url) {
  if (!IsExternalProtocolUrl(url)) return;
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&AskAndOpen, url)));
    return;
  }
  AskAndOpen(url);
}

ExternalProtocolHooks SetExternalProtocolHooks(const ExternalProtocolHooks& hooks) {
  const ExternalProtocolHooks previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

}  // namespace client
