// Per-request events of resource loading, on the IO thread.

#ifndef CEF_INCLUDE_CEF_RESOURCE_REQUEST_HANDLER_H_
#define CEF_INCLUDE_CEF_RESOURCE_REQUEST_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_handler.h"
#include "include/cef_response.h"

class CefResourceRequestHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_return_value_t ReturnValue;

  // RV_CONTINUE goes on, RV_CANCEL ends the request (ERR_ABORTED),
  // RV_CONTINUE_ASYNC waits for `callback`.
  virtual ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> /*browser*/,
                                           CefRefPtr<CefFrame> /*frame*/,
                                           CefRefPtr<CefRequest> /*request*/,
                                           CefRefPtr<CefRequestCallback> /*callback*/) {
    return RV_CONTINUE;
  }
  // Null: the scheme handler factories, then the network.
  virtual CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> /*browser*/,
                                                           CefRefPtr<CefFrame> /*frame*/,
                                                           CefRefPtr<CefRequest> /*request*/) {
    return nullptr;
  }
  // For a URL nothing handles; true in `allow_os_execution` hands it to the
  // operating system (ShellExecute) and no load error follows.
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> /*browser*/,
                                   CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefRequest> /*request*/,
                                   bool& /*allow_os_execution*/) {}
};

#endif  // CEF_INCLUDE_CEF_RESOURCE_REQUEST_HANDLER_H_
