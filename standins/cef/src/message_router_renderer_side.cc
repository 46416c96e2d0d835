/*
 * Runs in the renderer process, installing the query and cancel functions on each new V8 context
 * and tracking contexts and requests under router-local ids. A page call to the query function
 * validates its options, stores a Request and sends [context id, request id, request, persistent]
 * to the browser. It returns the request id, which the page can pass to the cancel function.
 * Browser answers arrive in OnProcessMessageReceived, which calls onSuccess or onFailure inside
 * the request's context. Releasing a context cancels its open requests before the context entry is
 * dropped, so the cancel messages can still be sent through its frame.
 */
#include <map>
#include <vector>

#include "include/wrapper/cef_helpers.h"
#include "include/wrapper/cef_message_router.h"
#include "standins/cef/src/message_router_names.h"

namespace {

class RendererSideRouter : public CefMessageRouterRendererSide {
 public:
  explicit RendererSideRouter(const CefMessageRouterConfig& config)
      : config_(config),
        query_message_(cefstandin::RouterQueryMessage(config)),
        cancel_message_(cefstandin::RouterCancelMessage(config)) {}

  // Requests are matched through their context's stored browser id. A null `context` counts all of
  // the browser's requests, and requests whose context is gone are skipped.
  int GetPendingCount(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefV8Context> context) override {
    int count = 0;
    for (const auto& entry : requests_) {
      auto owner = contexts_.find(entry.second.context_id);
      if (owner == contexts_.end()) continue;
      count += owner->second.browser_id == browser->GetIdentifier() &&
               (!context || owner->second.context->IsSame(context));
    }
    return count;
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // Context ids start at 1. One FunctionHandler serves both functions, and Execute tells them
    // apart by the name it is called with.
    int context_id = next_context_id_++;
    contexts_[context_id] = Context{context, frame, browser->GetIdentifier()};
    CefRefPtr<CefV8Value> window = context->GetGlobal();
    CefRefPtr<FunctionHandler> handler(new FunctionHandler(this, context_id));
    window->SetValue(config_.js_query_function,
                     CefV8Value::CreateFunction(config_.js_query_function, handler.get()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    window->SetValue(config_.js_cancel_function,
                     CefV8Value::CreateFunction(config_.js_cancel_function, handler.get()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  }

  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                         CefRefPtr<CefV8Context> context) override {
    // Request ids are gathered first because CancelRequest erases from `requests_`. The context
    // entry is erased only after the cancels, since CancelRequest needs its frame to reach the
    // browser.
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
      if (!it->second.context->IsSame(context)) continue;
      int context_id = it->first;
      std::vector<int> ended;
      for (const auto& entry : requests_) {
        if (entry.second.context_id == context_id) ended.push_back(entry.first);
      }
      for (int request_id : ended) CancelRequest(context_id, request_id);
      contexts_.erase(it);
      return;
    }
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    // Messages with other names are left for other consumers, while malformed answers under this
    // name are consumed and dropped.
    if (message->GetName().ToString() != query_message_) return false;
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    if (args->GetSize() < 4) return true;
    auto found = requests_.find(args->GetInt(1));
    // An answer whose context id differs from the request's own is ignored, and so is an answer
    // for a request that no longer exists.
    if (found == requests_.end() || found->second.context_id != args->GetInt(0)) return true;
    Request request = found->second;
    bool success = args->GetBool(2);
    // The persistence rule matches the browser side: only a successful answer to a persistent
    // request keeps it open.
    if (!request.persistent || !success) requests_.erase(found);
    auto context = contexts_.find(request.context_id);
    if (context == contexts_.end()) return true;
    CefV8ValueList arguments;
    // onSuccess receives (response) and onFailure receives (code, message); a missing callback
    // just means the answer is dropped.
    if (success) {
      arguments.push_back(CefV8Value::CreateString(args->GetString(3)));
      if (request.on_success) {
        request.on_success->ExecuteFunctionWithContext(context->second.context, nullptr,
                                                       arguments);
      }
    } else {
      arguments.push_back(CefV8Value::CreateInt(args->GetInt(3)));
      arguments.push_back(CefV8Value::CreateString(args->GetString(4)));
      if (request.on_failure) {
        request.on_failure->ExecuteFunctionWithContext(context->second.context, nullptr,
                                                       arguments);
      }
    }
    return true;
  }

 private:
  struct Context {
    CefRefPtr<CefV8Context> context;
    CefRefPtr<CefFrame> frame;
    int browser_id;
  };
  struct Request {
    int context_id;
    bool persistent;
    CefRefPtr<CefV8Value> on_success;
    CefRefPtr<CefV8Value> on_failure;
  };

  class FunctionHandler : public CefV8Handler {
   public:
    FunctionHandler(scoped_refptr<RendererSideRouter> router, int context_id)
        : router_(router), context_id_(context_id) {}

    bool Execute(const CefString& name, CefRefPtr<CefV8Value>,
                 const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                 CefString& exception) override {
      if (name == router_->config_.js_query_function) {
        return router_->Query(context_id_, arguments, retval, exception);
      }
      // Any name other than the query function is treated as the cancel function.
      if (arguments.size() != 1 || !arguments[0]->IsInt()) {
        exception = "Invalid arguments; expecting a single integer";
        return true;
      }
      int request_id = arguments[0]->GetIntValue();
      // The result is true only when the id is pending in this same context. An id from another
      // context is left alone and yields false.
      bool pending = router_->requests_.count(request_id) != 0 &&
                     router_->requests_[request_id].context_id == context_id_;
      if (pending) router_->CancelRequest(context_id_, request_id);
      retval = CefV8Value::CreateBool(pending);
      return true;
    }

   private:
    const scoped_refptr<RendererSideRouter> router_;
    const int context_id_;

    IMPLEMENT_REFCOUNTING(FunctionHandler);
  };

  bool Query(int context_id, const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
             CefString& exception) {
    // Argument errors are reported to the page as exceptions. Returning true marks the call as
    // handled.
    if (arguments.size() != 1 || !arguments[0]->IsObject()) {
      exception = "Invalid arguments; expecting a single object";
      return true;
    }
    CefRefPtr<CefV8Value> options = arguments[0];
    CefRefPtr<CefV8Value> request = options->GetValue("request");
    if (!request || !request->IsString()) {
      exception = "Invalid arguments; object member 'request' is required and must "
                  "have type string";
      return true;
    }
    // `persistent` defaults to false, and onSuccess and onFailure are kept only when they are
    // functions. For example, {request: 'x', persistent: true, onSuccess: 5} gives a persistent
    // request with no success callback.
    Request entry{context_id, false, nullptr, nullptr};
    CefRefPtr<CefV8Value> on_success = options->GetValue("onSuccess");
    if (on_success && on_success->IsFunction()) entry.on_success = on_success;
    CefRefPtr<CefV8Value> on_failure = options->GetValue("onFailure");
    if (on_failure && on_failure->IsFunction()) entry.on_failure = on_failure;
    CefRefPtr<CefV8Value> persistent = options->GetValue("persistent");
    if (persistent && persistent->IsBool()) entry.persistent = persistent->GetBoolValue();

    int request_id = next_request_id_++;
    requests_[request_id] = entry;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(query_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    args->SetString(2, request->GetStringValue());
    args->SetBool(3, entry.persistent);
    contexts_[context_id].frame->SendProcessMessage(PID_BROWSER, message);
    retval = CefV8Value::CreateInt(request_id);
    return true;
  }

  // The request is removed locally even when its context is gone; the browser is told only when a
  // frame to send through exists.
  void CancelRequest(int context_id, int request_id) {
    requests_.erase(request_id);
    auto context = contexts_.find(context_id);
    if (context == contexts_.end()) return;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(cancel_message_);
    message->GetArgumentList()->SetInt(0, context_id);
    message->GetArgumentList()->SetInt(1, request_id);
    context->second.frame->SendProcessMessage(PID_BROWSER, message);
  }

  const CefMessageRouterConfig config_;
  const std::string query_message_;
  const std::string cancel_message_;
  std::map<int, Context> contexts_;
  std::map<int, Request> requests_;
  int next_context_id_ = 1;
  int next_request_id_ = 1;
};

}  // namespace

CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  return new RendererSideRouter(config);
}
