/*
 * Reads the proxy account from the Windows credential store, falling back to the built-in default
 * account when CredReadW finds no generic credential under kProxyCredentialTarget.
 */
#include "CEF_Container/browser/proxy_credentials.h"

#include <windows.h>
#include <wincred.h>

namespace client {

const wchar_t kProxyCredentialTarget[] = L"VexaTimeline/Proxy";

ProxyCredentials ReadProxyCredentials() {
  ProxyCredentials credentials = {L"molva", L"molva"};
  PCREDENTIALW stored = nullptr;
  if (!CredReadW(kProxyCredentialTarget, CRED_TYPE_GENERIC, 0, &stored)) return credentials;
  // A stored credential with no user name keeps the default name but still supplies its own
  // password.
  if (stored->UserName) credentials.user_name = stored->UserName;
  // CredentialBlobSize counts bytes, so dividing by sizeof(wchar_t) gives characters: a 10-byte
  // blob yields 5.
  credentials.password.assign(reinterpret_cast<const wchar_t*>(stored->CredentialBlob),
                              stored->CredentialBlobSize / sizeof(wchar_t));
  // The blob is zeroed before CredFree so the password does not stay in freed memory.
  SecureZeroMemory(stored->CredentialBlob, stored->CredentialBlobSize);
  CredFree(stored);
  return credentials;
}

}  // namespace client
