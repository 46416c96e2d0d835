// Browser-level request events: navigation, resource handling, credentials,
// certificates, renderer end. OnBeforeBrowse, OnOpenURLFromTab,
// OnCertificateError and OnRenderProcessTerminated run on the UI thread,
// the rest on the IO thread.

#ifndef CEF_INCLUDE_CEF_REQUEST_HANDLER_H_
#define CEF_INCLUDE_CEF_REQUEST_HANDLER_H_

#include <vector>

#include "include/cef_auth_callback.h"
#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_request_handler.h"
#include "include/cef_x509_certificate.h"
#include "include/internal/cef_errorcode.h"

typedef enum {
  TS_ABNORMAL_TERMINATION,
  TS_PROCESS_WAS_KILLED,
  TS_PROCESS_CRASHED,
  TS_PROCESS_OOM,
} cef_termination_status_t;

class CefRequestHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_termination_status_t TerminationStatus;
  typedef cef_window_open_disposition_t WindowOpenDisposition;
  typedef std::vector<CefRefPtr<CefX509Certificate>> X509CertificateList;

  // True cancels the navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                              CefRefPtr<CefRequest> /*request*/, bool /*user_gesture*/,
                              bool /*is_redirect*/) {
    return false;
  }
  // True cancels the navigation in the frame.
  virtual bool OnOpenURLFromTab(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                const CefString& /*target_url*/,
                                WindowOpenDisposition /*target_disposition*/,
                                bool /*user_gesture*/) {
    return false;
  }
  virtual CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
      CefRefPtr<CefRequest> /*request*/, bool /*is_navigation*/, bool /*is_download*/,
      const CefString& /*request_initiator*/, bool& /*disable_default_handling*/) {
    return nullptr;
  }
  virtual bool GetAuthCredentials(CefRefPtr<CefBrowser> /*browser*/,
                                  const CefString& /*origin_url*/, bool /*isProxy*/,
                                  const CefString& /*host*/, int /*port*/,
                                  const CefString& /*realm*/, const CefString& /*scheme*/,
                                  CefRefPtr<CefAuthCallback> /*callback*/) {
    return false;
  }
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*origin_url*/,
                              int64 /*new_size*/, CefRefPtr<CefRequestCallback> /*callback*/) {
    return false;
  }
  virtual bool OnCertificateError(CefRefPtr<CefBrowser> /*browser*/,
                                  cef_errorcode_t /*cert_error*/,
                                  const CefString& /*request_url*/,
                                  CefRefPtr<CefSSLInfo> /*ssl_info*/,
                                  CefRefPtr<CefRequestCallback> /*callback*/) {
    return false;
  }
  virtual bool OnSelectClientCertificate(CefRefPtr<CefBrowser> /*browser*/, bool /*isProxy*/,
                                         const CefString& /*host*/, int /*port*/,
                                         const X509CertificateList& /*certificates*/,
                                         CefRefPtr<CefSelectClientCertificateCallback> /*callback*/) {
    return false;
  }
  virtual void OnRenderViewReady(CefRefPtr<CefBrowser> /*browser*/) {}
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> /*browser*/,
                                         TerminationStatus /*status*/) {}
};

#endif  // CEF_INCLUDE_CEF_REQUEST_HANDLER_H_
