// The credentials the browser gives a proxy that asks for them: the generic
// credential "VexaTimeline/Proxy" of the user's Windows credential store,
// or the program's default account when none is stored. Never logged.

#ifndef CEF_CONTAINER_BROWSER_PROXY_CREDENTIALS_H_
#define CEF_CONTAINER_BROWSER_PROXY_CREDENTIALS_H_

#include <string>

namespace client {

extern const wchar_t kProxyCredentialTarget[];

struct ProxyCredentials {
  std::wstring user_name;
  std::wstring password;
};

ProxyCredentials ReadProxyCredentials();

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_PROXY_CREDENTIALS_H_
