// Events of extensions loaded with CefRequestContext::LoadExtension, on the
// UI thread. The stand-in loads no extension: every load fails.

#ifndef CEF_INCLUDE_CEF_EXTENSION_HANDLER_H_
#define CEF_INCLUDE_CEF_EXTENSION_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_extension.h"
#include "include/internal/cef_errorcode.h"

class CefExtensionHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnExtensionLoadFailed(cef_errorcode_t /*result*/) {}
  virtual void OnExtensionLoaded(CefRefPtr<CefExtension> /*extension*/) {}
  virtual void OnExtensionUnloaded(CefRefPtr<CefExtension> /*extension*/) {}
  // The browser an extension API call acts on when none is named.
  virtual CefRefPtr<CefBrowser> GetActiveBrowser(CefRefPtr<CefExtension> /*extension*/,
                                                 CefRefPtr<CefBrowser> /*browser*/,
                                                 bool /*include_incognito*/) {
    return nullptr;
  }
};

#endif  // CEF_INCLUDE_CEF_EXTENSION_HANDLER_H_
