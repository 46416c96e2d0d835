/*
 * Runs in the browser process on the UI thread, taking query messages from renderers and offering
 * each one to registered handlers in order until one accepts. OnQueryMessage registers a Query
 * under a new id, and the accepting handler answers later through CallbackImpl, which brings
 * Answer back onto the UI thread. Answer sends the reply under the query message name. Queries
 * leave `queries_` when answered, or when cancelled by the renderer, by handler removal, by
 * browser close, by renderer termination or by main-frame navigation. Each of those paths goes
 * through CancelMatching or the cancel branch, so handlers get OnQueryCanceled.
 */
#include <algorithm>
#include <map>
#include <vector>

#include "include/wrapper/cef_helpers.h"
#include "include/wrapper/cef_message_router.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/message_router_names.h"

namespace {

// This error code is sent to the renderer when no handler accepts a query.
constexpr int kUnhandledCode = -1;

class BrowserSideRouter : public CefMessageRouterBrowserSide {
 public:
  explicit BrowserSideRouter(const CefMessageRouterConfig& config)
      : query_message_(cefstandin::RouterQueryMessage(config)),
        cancel_message_(cefstandin::RouterCancelMessage(config)) {}

  // Null and already registered handlers are refused. `first` puts the handler at the front, so it
  // is offered queries before all the others.
  bool AddHandler(Handler* handler, bool first) override {
    CEF_REQUIRE_UI_THREAD();
    if (!handler || std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end()) {
      return false;
    }
    handlers_.insert(first ? handlers_.begin() : handlers_.end(), handler);
    return true;
  }

  // Removing a handler also cancels its pending queries, and it still receives OnQueryCanceled for
  // each one.
  bool RemoveHandler(Handler* handler) override {
    CEF_REQUIRE_UI_THREAD();
    auto found = std::find(handlers_.begin(), handlers_.end(), handler);
    if (found == handlers_.end()) return false;
    handlers_.erase(found);
    CancelMatching(nullptr, handler);
    return true;
  }

  void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    CEF_REQUIRE_UI_THREAD();
    CancelMatching(browser, handler);
  }

  // A null browser or handler matches everything, as Matches does, so GetPendingCount(nullptr,
  // nullptr) counts every pending query.
  int GetPendingCount(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    CEF_REQUIRE_UI_THREAD();
    int count = 0;
    for (const auto& entry : queries_) count += Matches(entry.second, browser, handler);
    return count;
  }

  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    CancelMatching(browser, nullptr);
  }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) override {
    CancelMatching(browser, nullptr);
  }
  // Only main-frame navigation drops the browser's queries; subframe navigation leaves them
  // pending.
  void OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override {
    if (frame && frame->IsMain()) CancelMatching(browser, nullptr);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId, CefRefPtr<CefProcessMessage> message) override {
    CEF_REQUIRE_UI_THREAD();
    std::string name = message->GetName().ToString();
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // Four arguments is the renderer's query layout. A message with this name but a different size
    // falls through and is reported as not handled.
    if (name == query_message_ && args->GetSize() == 4) {
      OnQueryMessage(browser, frame, args->GetInt(0), args->GetInt(1), args->GetString(2),
                     args->GetBool(3));
      return true;
    }
    if (name == cancel_message_ && args->GetSize() == 2) {
      // Context and request ids come from the renderer, so the browser must match too. The query
      // is copied and erased before OnQueryCanceled, which lets the handler see it already gone.
      // The loop stops right away because erasing invalidates `it`.
      for (auto it = queries_.begin(); it != queries_.end(); ++it) {
        const Query& query = it->second;
        if (query.browser->IsSame(browser) && query.context_id == args->GetInt(0) &&
            query.request_id == args->GetInt(1)) {
          Query ended = query;
          int64 id = it->first;
          queries_.erase(it);
          ended.handler->OnQueryCanceled(ended.browser, ended.frame, id);
          break;
        }
      }
      return true;
    }
    return false;
  }

  // Answers from a handler's callback; UI thread.
  void Answer(int64 query_id, bool success, const CefString& response, int error_code) {
    auto found = queries_.find(query_id);
    if (found == queries_.end()) return;
    Query query = found->second;
    // A persistent query survives a successful answer so it can answer again, but a failure ends
    // it either way. An id already cancelled or unhandled finds nothing and is ignored.
    if (!query.persistent || !success) queries_.erase(found);
    Send(query.frame, query.context_id, query.request_id, success, response, error_code);
  }

 private:
  struct Query {
    CefRefPtr<CefBrowser> browser;
    CefRefPtr<CefFrame> frame;
    int context_id;
    int request_id;
    bool persistent;
    Handler* handler;
  };

  class CallbackImpl : public Callback {
   public:
    // The callback holds a reference to the router, so the router outlives every callback a
    // handler still keeps.
    CallbackImpl(scoped_refptr<BrowserSideRouter> router, int64 query_id)
        : router_(router), query_id_(query_id) {}

    void Success(const CefString& response) override { Post(true, response, 0); }
    void Failure(int error_code, const CefString& error_message) override {
      Post(false, error_message, error_code);
    }

   private:
    // Answers on the UI thread run at once; answers from other threads are posted there, with
    // every value captured by copy.
    void Post(bool success, const CefString& text, int code) {
      scoped_refptr<BrowserSideRouter> router = router_;
      int64 id = query_id_;
      auto answer = [router, id, success, text, code] { router->Answer(id, success, text, code); };
      if (CefCurrentlyOn(TID_UI)) {
        answer();
      } else {
        cefstandin::PostFunction(TID_UI, answer);
      }
    }

    const scoped_refptr<BrowserSideRouter> router_;
    const int64 query_id_;

    IMPLEMENT_REFCOUNTING(CallbackImpl);
  };

  static bool Matches(const Query& query, CefRefPtr<CefBrowser> browser, Handler* handler) {
    return (!browser || query.browser->IsSame(browser)) &&
           (!handler || query.handler == handler);
  }

  void OnQueryMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      int context_id, int request_id, const CefString& request,
                      bool persistent) {
    // Ids start at 1 and increase for the router's life, so they are unique across all browsers.
    int64 query_id = next_query_id_++;
    queries_[query_id] = Query{browser, frame, context_id, request_id, persistent, nullptr};
    CefRefPtr<CallbackImpl> callback(new CallbackImpl(this, query_id));
    // A handler may remove handlers while it runs.
    std::vector<Handler*> handlers = handlers_;
    for (Handler* handler : handlers) {
      // The handler is recorded before each OnQuery call. A cancellation during that call then
      // notifies the handler now holding the query, and one that happens before any handler is
      // recorded is skipped, since its handler is null.
      queries_[query_id].handler = handler;
      if (handler->OnQuery(browser, frame, query_id, request, persistent, callback.get())) {
        return;
      }
      // If a handler declined but the query vanished meanwhile, for example because the handler
      // removed itself, no other handler is offered it.
      if (queries_.find(query_id) == queries_.end()) return;
    }
    // A handler that declined but later calls the callback finds the query already erased, so
    // Answer does nothing.
    queries_.erase(query_id);
    Send(frame, context_id, request_id, false, "Unhandled request", kUnhandledCode);
  }

  void CancelMatching(CefRefPtr<CefBrowser> browser, Handler* handler) {
    // Matches are collected and removed first and notified afterwards. A handler can therefore
    // start or cancel queries from OnQueryCanceled without breaking this iteration.
    std::vector<std::pair<int64, Query>> ended;
    for (auto it = queries_.begin(); it != queries_.end();) {
      if (Matches(it->second, browser, handler)) {
        ended.emplace_back(it->first, it->second);
        it = queries_.erase(it);
      } else {
        ++it;
      }
    }
    for (const auto& entry : ended) {
      if (entry.second.handler) {
        entry.second.handler->OnQueryCanceled(entry.second.browser, entry.second.frame,
                                              entry.first);
      }
    }
  }

  void Send(CefRefPtr<CefFrame> frame, int context_id, int request_id, bool success,
            const CefString& text, int error_code) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(query_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(0, context_id);
    args->SetInt(1, request_id);
    args->SetBool(2, success);
    // Success sends [context, request, true, response]; failure sends [context, request, false,
    // code, message].
    if (success) {
      args->SetString(3, text);
    } else {
      args->SetInt(3, error_code);
      args->SetString(4, text);
    }
    frame->SendProcessMessage(PID_RENDERER, message);
  }

  const std::string query_message_;
  const std::string cancel_message_;
  std::vector<Handler*> handlers_;
  std::map<int64, Query> queries_;
  int64 next_query_id_ = 1;
};

}  // namespace

CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(
    const CefMessageRouterConfig& config) {
  return new BrowserSideRouter(config);
}
