#ifndef CEF_INCLUDE_CEF_SCHEME_H_
#define CEF_INCLUDE_CEF_SCHEME_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_request.h"
#include "include/cef_resource_handler.h"

// Given to CefApp::OnRegisterCustomSchemes; the program registers no custom
// scheme, so it offers nothing.
class CefSchemeRegistrar {
 public:
  virtual ~CefSchemeRegistrar() {}
};

// Makes resource handlers for the requests of one scheme (and host); called
// on the IO thread, with a null browser and frame for requests that no
// browser made.
class CefSchemeHandlerFactory : public virtual CefBaseRefCounted {
 public:
  // Null: not served here; the request goes on to CEF's own handling.
  virtual CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser,
                                               CefRefPtr<CefFrame> frame,
                                               const CefString& scheme_name,
                                               CefRefPtr<CefRequest> request) = 0;
};

// Any thread. Scheme and domain are compared without case; an empty domain
// matches every host. A later registration for the same pair replaces the
// earlier one, and a null factory removes it.
bool CefRegisterSchemeHandlerFactory(const CefString& scheme_name,
                                     const CefString& domain_name,
                                     CefRefPtr<CefSchemeHandlerFactory> factory);
bool CefClearSchemeHandlerFactories();

#endif  // CEF_INCLUDE_CEF_SCHEME_H_
