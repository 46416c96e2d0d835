/*
 * Gives page script the functions alert, confirm, prompt, open and __vxHttp. They are installed
 * into a frame's V8 context when the browser sends an InstallPageGlobals command, and an
 * XMLHttpRequest built in script over __vxHttp is added. Dialogs and HTTP requests block:
 * SendAndWait registers a Waiter under a new reply id in the mutex-guarded `g_waiters`, sends the
 * command and waits on a manual-reset event. TakePageReply receives replies by id, stores the
 * argument list and signals that event. RegisterPageGlobals connects the install command to this
 * code.
 */
#include "standins/cef/src/page_globals.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "include/cef_v8.h"
#include "standins/cef/src/renderer.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/scoped_handle.h"

namespace cefstandin {
namespace {

struct Waiter {
  ScopedHandle event;
  CefRefPtr<CefListValue> reply;
};

std::mutex g_waiters_lock;
std::map<int, Waiter*> g_waiters;
// Reply ids start at 1, so the id 0 probe sent while waiting matches no waiter.
int g_next_reply = 1;

// Sends `command` under a new reply id and waits for the answer; false when
// the browser process has gone.
template <typename Command, typename Reply>
bool SendAndWait(Renderer& renderer, Command command, Reply* reply) {
  // The Waiter lives on this stack frame. TakePageReply can only set the event while this thread
  // waits, so it has to run on another thread.
  Waiter waiter{ScopedHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr)), nullptr};
  int id;
  {
    std::lock_guard<std::mutex> lock(g_waiters_lock);
    id = g_next_reply++;
    g_waiters[id] = &waiter;
  }
  command.reply_id = id;
  bool sent = renderer.Send(command);
  // The wait wakes every 200 ms, and the loop ends on the first failed Send. The reply then stays
  // null and the function returns false.
  while (sent && WaitForSingleObject(waiter.event.Get(), 200) == WAIT_TIMEOUT) {
    // A browser process that went away never answers.
    sent = renderer.Send(command::PageReplyId{0});
  }
  {
    // The entry is removed under the lock before returning, so TakePageReply can never write to
    // the Waiter after this stack frame is gone.
    std::lock_guard<std::mutex> lock(g_waiters_lock);
    g_waiters.erase(id);
  }
  return waiter.reply && Decode(waiter.reply, reply);
}

class PageFunctions : public CefV8Handler {
 public:
  PageFunctions(Renderer* renderer, int browser_id, int frame_id, std::string url)
      : renderer_(renderer), browser_id_(browser_id), frame_id_(frame_id), url_(std::move(url)) {}

  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString&) override {
    std::string function = name.ToString();
    // A missing, undefined or null argument becomes an empty string.
    auto text = [&arguments](size_t i) {
      return i < arguments.size() && !arguments[i]->IsUndefined() && !arguments[i]->IsNull()
                 ? arguments[i]->GetStringValue()
                 : CefString();
    };
    if (function == "alert" || function == "confirm" || function == "prompt") {
      int type = function == "alert" ? 0 : function == "confirm" ? 1 : 2;
      command::JSDialog dialog{browser_id_, frame_id_, 0, type, text(0).ToString(),
                               text(1).ToString(), url_};
      command::DialogReply reply;
      // Any failure, whether a failed send, an undecodable reply or a rejected dialog, makes
      // confirm return false and prompt return null. alert leaves retval unset.
      bool success = SendAndWait(*renderer_, dialog, &reply) && reply.success;
      if (type == 1) retval = CefV8Value::CreateBool(success);
      if (type == 2) {
        retval = success ? CefV8Value::CreateString(reply.user_input) : CefV8Value::CreateNull();
      }
      return true;
    }
    if (function == "open") {
      // open does not wait for an answer and always returns null.
      renderer_->Send(command::OpenWindow{browser_id_, frame_id_, text(0).ToString(),
                                          text(1).ToString(), text(2).ToString()});
      retval = CefV8Value::CreateNull();
      return true;
    }
    // __vxHttp(method, url, body, names, values) -> [error, status, text, body, headers]
    command::HttpRequest request;
    request.browser_id = browser_id_;
    request.frame_id = frame_id_;
    request.method = text(0).ToString();
    request.url = text(1).ToString();
    request.body = text(2).ToString();
    // `has_body` separates a null or absent body from an empty string, since text() maps both to
    // "".
    request.has_body =
        arguments.size() > 2 && !arguments[2]->IsNull() && !arguments[2]->IsUndefined();
    CefRefPtr<CefListValue> names = CefListValue::Create();
    CefRefPtr<CefListValue> values = CefListValue::Create();
    // Argument 3 supplies the header names and argument 4 the values; either one is skipped when
    // it is not an array.
    for (size_t list = 3; list <= 4 && list < arguments.size(); ++list) {
      if (!arguments[list]->IsArray()) continue;
      for (int i = 0; i < arguments[list]->GetArrayLength(); ++i) {
        (list == 3 ? names : values)->SetString(i, arguments[list]->GetValue(i)->GetStringValue());
      }
    }
    request.header_names = names;
    request.header_values = values;
    command::HttpReply reply;
    // When no reply arrives, the error becomes ERR_FAILED and the other fields keep the reply's
    // defaults. The page always gets a five-element array.
    if (!SendAndWait(*renderer_, request, &reply)) reply.error = ERR_FAILED;
    CefRefPtr<CefV8Value> result = CefV8Value::CreateArray(5);
    result->SetValue(0, CefV8Value::CreateInt(reply.error));
    result->SetValue(1, CefV8Value::CreateInt(reply.status));
    result->SetValue(2, CefV8Value::CreateString(reply.status_text));
    result->SetValue(3, CefV8Value::CreateString(reply.body));
    result->SetValue(4, CefV8Value::CreateString(reply.raw_headers));
    retval = result;
    return true;
  }

 private:
  Renderer* const renderer_;
  const int browser_id_;
  const int frame_id_;
  const std::string url_;

  IMPLEMENT_REFCOUNTING(PageFunctions);
};

// XMLHttpRequest over __vxHttp: the transfer itself is synchronous, the
// events of an asynchronous request come from a timer as in a browser.
const char kXmlHttpRequest[] = R"JS(
(function(global) {
  var http = global.__vxHttp;
  delete global.__vxHttp;
  function XMLHttpRequest() {
    this.readyState = 0; this.status = 0; this.statusText = '';
    this.responseText = ''; this.response = ''; this._names = []; this._values = [];
    this._headers = '';
  }
  XMLHttpRequest.UNSENT = 0; XMLHttpRequest.OPENED = 1; XMLHttpRequest.DONE = 4;
  XMLHttpRequest.prototype.open = function(method, url, async) {
    this._method = String(method).toUpperCase(); this._url = String(url);
    this._async = async !== false; this.readyState = 1;
  };
  XMLHttpRequest.prototype.setRequestHeader = function(name, value) {
    this._names.push(String(name)); this._values.push(String(value));
  };
  XMLHttpRequest.prototype.getAllResponseHeaders = function() { return this._headers; };
  XMLHttpRequest.prototype.getResponseHeader = function(name) {
    var lines = this._headers.split('\r\n'), wanted = String(name).toLowerCase();
    for (var i = 0; i < lines.length; ++i) {
      var colon = lines[i].indexOf(':');
      if (colon > 0 && lines[i].substring(0, colon).toLowerCase() === wanted)
        return lines[i].substring(colon + 1).replace(/^\s+/, '');
    }
    return null;
  };
  XMLHttpRequest.prototype.abort = function() {};
  XMLHttpRequest.prototype.send = function(body) {
    var self = this;
    var result = http(this._method, this._url, body === undefined ? null : body,
                      this._names, this._values);
    function finish() {
      self.readyState = 4;
      if (result[0] === 0) {
        self.status = result[1]; self.statusText = result[2];
        self.responseText = self.response = result[3]; self._headers = result[4];
      }
      if (typeof self.onreadystatechange === 'function') self.onreadystatechange();
      var handler = result[0] === 0 ? self.onload : self.onerror;
      if (typeof handler === 'function') handler.call(self);
      if (typeof self.onloadend === 'function') self.onloadend.call(self);
    }
    if (this._async) setTimeout(finish, 0); else finish();
  };
  global.XMLHttpRequest = XMLHttpRequest;
})(this);
)JS";

void InstallPageGlobals(Renderer& renderer, CefRefPtr<CefListValue> args) {
  command::InstallPageGlobals install;
  // An undecodable command, or a browser, frame or context that no longer exists, leaves the page
  // without the globals.
  if (!Decode(args, &install)) return;
  const int browser_id = install.browser_id;
  const int frame_id = install.frame_id;
  CefRefPtr<CefBrowser> browser = renderer.GetBrowser(browser_id);
  CefRefPtr<CefFrame> frame = browser ? browser->GetFrame(frame_id) : nullptr;
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  if (!context) return;
  CefRefPtr<PageFunctions> functions(
      new PageFunctions(&renderer, browser_id, frame_id, frame->GetURL().ToString()));
  context->Enter();
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  // All five names share one PageFunctions, and Execute tells them apart by name.
  for (const char* name : {"alert", "confirm", "prompt", "open", "__vxHttp"}) {
    global->SetValue(name, CefV8Value::CreateFunction(name, functions.get()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  }
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  // Evaluating the script after the functions are set is required, because it reads
  // global.__vxHttp and then deletes it. In the resulting XMLHttpRequest, a request is
  // asynchronous unless open is passed false.
  context->Eval(kXmlHttpRequest, CefString(), 1, retval, exception);
  context->Exit();
}

}  // namespace

bool TakePageReply(const std::string& name, CefRefPtr<CefListValue> args) {
  // Other message names return false so the caller can route them elsewhere. A decodable reply
  // with no waiter, because it was answered late or carries id 0, is still consumed.
  if (name != command::PageReplyId::kName) return false;
  command::PageReplyId reply;
  if (!Decode(args, &reply)) return true;
  std::lock_guard<std::mutex> lock(g_waiters_lock);
  auto found = g_waiters.find(reply.reply_id);
  if (found != g_waiters.end()) {
    // The reply is stored before the event is set, and both happen under the lock, so the woken
    // waiter always finds it.
    found->second->reply = args;
    SetEvent(found->second->event.Get());
  }
  return true;
}

void RegisterPageGlobals() {
  RegisterRendererCommand(command::InstallPageGlobals::kName, &InstallPageGlobals);
}

}  // namespace cefstandin
