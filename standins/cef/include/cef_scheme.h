#ifndef CEF_INCLUDE_CEF_SCHEME_H_
#define CEF_INCLUDE_CEF_SCHEME_H_

#include "include/cef_base.h"

// Given to CefApp::OnRegisterCustomSchemes; the program registers no custom
// scheme, so it offers nothing.
class CefSchemeRegistrar {
 public:
  virtual ~CefSchemeRegistrar() {}
};

#endif  // CEF_INCLUDE_CEF_SCHEME_H_
