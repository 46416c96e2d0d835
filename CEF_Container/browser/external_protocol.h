// Addresses the browser cannot load but the operating system can open.
// Only "spotify:" addresses are offered, and only after the user agrees in
// a message box; the page never opens anything by itself.

#ifndef CEF_CONTAINER_BROWSER_EXTERNAL_PROTOCOL_H_
#define CEF_CONTAINER_BROWSER_EXTERNAL_PROTOCOL_H_

#include <string>

namespace client {

// True for the addresses that may be handed to the operating system.
bool IsExternalProtocolUrl(const std::string& url);

// Any thread. For an external-protocol `url`, asks the user on the UI
// thread and opens it with the operating system after a Yes; otherwise
// nothing.
void OfferExternalProtocolUrl(const std::string& url);

// How the user is asked and the address opened; tests replace them.
struct ExternalProtocolHooks {
  bool (*ask_user)(const std::wstring& url);
  void (*open)(const std::wstring& url);
};
// Returns the hooks in use before.
ExternalProtocolHooks SetExternalProtocolHooks(const ExternalProtocolHooks& hooks);

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_EXTERNAL_PROTOCOL_H_
