#ifndef CEF_INCLUDE_CEF_WEB_PLUGIN_H_
#define CEF_INCLUDE_CEF_WEB_PLUGIN_H_

#include "include/cef_base.h"

typedef enum {
  CEF_CDM_REGISTRATION_ERROR_NONE,
  CEF_CDM_REGISTRATION_ERROR_INCORRECT_CONTENTS,
  CEF_CDM_REGISTRATION_ERROR_INCOMPATIBLE,
  CEF_CDM_REGISTRATION_ERROR_NOT_SUPPORTED,
} cef_cdm_registration_error_t;

class CefRegisterCdmCallback : public virtual CefBaseRefCounted {
 public:
  virtual void OnCdmRegistrationComplete(cef_cdm_registration_error_t result,
                                         const CefString& error_message) = 0;
};

// Content decryption modules are not supported: the callback, when given,
// is told so on the UI thread.
void CefRegisterWidevineCdm(const CefString& path,
                            CefRefPtr<CefRegisterCdmCallback> callback);

// A plug-in as CefRequestContextHandler::OnBeforePluginLoad describes it.
class CefWebPluginInfo : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetName() = 0;
  virtual CefString GetPath() = 0;
  virtual CefString GetVersion() = 0;
  virtual CefString GetDescription() = 0;
};

#endif  // CEF_INCLUDE_CEF_WEB_PLUGIN_H_
