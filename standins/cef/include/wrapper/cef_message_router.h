// Routes window.cefQuery calls from pages to handlers in the browser process.
//
// Renderer side: installs, in every new script context,
//   window.cefQuery({request: "...", persistent: false,
//                    onSuccess: function(response) {},
//                    onFailure: function(error_code, error_message) {}})
// which answers a query id, and window.cefQueryCancel(query_id).
// Browser side: hands each query to the handlers in order until one takes it
// (OnQuery true); a query nobody takes fails with code -1. A non-persistent
// query ends with its first Success or Failure. Queries still pending are
// cancelled (Handler::OnQueryCanceled) when the page cancels them, when the
// main frame navigates, when the renderer ends and when the browser closes.
// Both sides are used on their process's main thread (UI / renderer).

#ifndef CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
#define CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_

#include "include/base/cef_ref_counted.h"
#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

struct CefMessageRouterConfig {
  CefMessageRouterConfig()
      : js_query_function("cefQuery"), js_cancel_function("cefQueryCancel") {}

  CefString js_query_function;
  CefString js_cancel_function;
};

class CefMessageRouterBrowserSide
    : public base::RefCountedThreadSafe<CefMessageRouterBrowserSide> {
 public:
  class Callback : public CefBaseRefCounted {
   public:
    // UI thread (calls from elsewhere are posted there).
    virtual void Success(const CefString& response) = 0;
    virtual void Failure(int error_code, const CefString& error_message) = 0;
  };

  class Handler {
   public:
    typedef CefMessageRouterBrowserSide::Callback Callback;

    // True takes the query; `callback` answers it now or later.
    virtual bool OnQuery(CefRefPtr<CefBrowser> /*browser*/,
                         CefRefPtr<CefFrame> /*frame*/, int64 /*query_id*/,
                         const CefString& /*request*/, bool /*persistent*/,
                         CefRefPtr<Callback> /*callback*/) {
      return false;
    }
    virtual void OnQueryCanceled(CefRefPtr<CefBrowser> /*browser*/,
                                 CefRefPtr<CefFrame> /*frame*/, int64 /*query_id*/) {}
    virtual ~Handler() {}
  };

  static CefRefPtr<CefMessageRouterBrowserSide> Create(const CefMessageRouterConfig& config);

  // False when the handler is already added. `first` puts it before the others.
  virtual bool AddHandler(Handler* handler, bool first) = 0;
  // Cancels the handler's pending queries.
  virtual bool RemoveHandler(Handler* handler) = 0;
  // Null browser / handler: all of them.
  virtual void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) = 0;
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser, Handler* handler) = 0;

  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) = 0;
  virtual void OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) = 0;
  // True when the message was the router's own.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                        CefRefPtr<CefFrame> frame,
                                        CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) = 0;

 protected:
  friend class base::RefCountedThreadSafe<CefMessageRouterBrowserSide>;
  virtual ~CefMessageRouterBrowserSide() {}
};

class CefMessageRouterRendererSide
    : public base::RefCountedThreadSafe<CefMessageRouterRendererSide> {
 public:
  static CefRefPtr<CefMessageRouterRendererSide> Create(const CefMessageRouterConfig& config);

  // Null context: every context of the browser.
  virtual int GetPendingCount(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefV8Context> context) = 0;
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) = 0;
  // Cancels the context's pending queries.
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) = 0;
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                        CefRefPtr<CefFrame> frame,
                                        CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) = 0;

 protected:
  friend class base::RefCountedThreadSafe<CefMessageRouterRendererSide>;
  virtual ~CefMessageRouterRendererSide() {}
};

#endif  // CEF_INCLUDE_WRAPPER_CEF_MESSAGE_ROUTER_H_
