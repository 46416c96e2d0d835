#include "standins/cef/src/page_globals.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "include/cef_v8.h"
#include "standins/cef/src/renderer.h"

namespace cefstandin {
namespace {

struct Waiter {
  HANDLE event;
  CefRefPtr<CefListValue> reply;
};

std::mutex g_waiters_lock;
std::map<int, Waiter*> g_waiters;
int g_next_reply = 1;

// Sends `name` with `args` (whose third item becomes the reply id) and
// waits for the answer; null when the browser process has gone.
CefRefPtr<CefListValue> SendAndWait(Renderer& renderer, const std::string& name,
                                    CefRefPtr<CefListValue> args) {
  Waiter waiter{CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr};
  int id;
  {
    std::lock_guard<std::mutex> lock(g_waiters_lock);
    id = g_next_reply++;
    g_waiters[id] = &waiter;
  }
  args->SetInt(2, id);
  bool sent = renderer.Send(name, args);
  while (sent && WaitForSingleObject(waiter.event, 200) == WAIT_TIMEOUT) {
    // A browser process that went away never answers.
    CefRefPtr<CefListValue> probe = CefListValue::Create();
    probe->SetInt(0, 0);
    sent = renderer.Send(command::kPageReply, probe);
  }
  {
    std::lock_guard<std::mutex> lock(g_waiters_lock);
    g_waiters.erase(id);
  }
  CloseHandle(waiter.event);
  return waiter.reply;
}

class PageFunctions : public CefV8Handler {
 public:
  PageFunctions(Renderer* renderer, int browser_id, int frame_id, std::string url)
      : renderer_(renderer), browser_id_(browser_id), frame_id_(frame_id), url_(std::move(url)) {}

  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString&) override {
    std::string function = name.ToString();
    auto text = [&arguments](size_t i) {
      return i < arguments.size() && !arguments[i]->IsUndefined() && !arguments[i]->IsNull()
                 ? arguments[i]->GetStringValue()
                 : CefString();
    };
    if (function == "alert" || function == "confirm" || function == "prompt") {
      int type = function == "alert" ? 0 : function == "confirm" ? 1 : 2;
      CefRefPtr<CefListValue> args = Args();
      args->SetInt(3, type);
      args->SetString(4, text(0));
      args->SetString(5, text(1));
      args->SetString(6, url_);
      CefRefPtr<CefListValue> reply = SendAndWait(*renderer_, command::kJSDialog, args);
      bool success = reply && reply->GetBool(1);
      if (type == 1) retval = CefV8Value::CreateBool(success);
      if (type == 2) {
        retval = success ? CefV8Value::CreateString(reply->GetString(2)) : CefV8Value::CreateNull();
      }
      return true;
    }
    if (function == "open") {
      CefRefPtr<CefListValue> args = CefListValue::Create();
      args->SetInt(0, browser_id_);
      args->SetInt(1, frame_id_);
      args->SetString(2, text(0));
      args->SetString(3, text(1));
      args->SetString(4, text(2));
      renderer_->Send(command::kOpenWindow, args);
      retval = CefV8Value::CreateNull();
      return true;
    }
    // __vxHttp(method, url, body, names, values) -> [error, status, text, body, headers]
    CefRefPtr<CefListValue> args = Args();
    args->SetString(3, text(0));
    args->SetString(4, text(1));
    args->SetString(5, text(2));
    args->SetBool(6, arguments.size() > 2 && !arguments[2]->IsNull() &&
                         !arguments[2]->IsUndefined());
    CefRefPtr<CefListValue> names = CefListValue::Create();
    CefRefPtr<CefListValue> values = CefListValue::Create();
    for (size_t list = 3; list <= 4 && list < arguments.size(); ++list) {
      if (!arguments[list]->IsArray()) continue;
      for (int i = 0; i < arguments[list]->GetArrayLength(); ++i) {
        (list == 3 ? names : values)->SetString(i, arguments[list]->GetValue(i)->GetStringValue());
      }
    }
    args->SetList(7, names);
    args->SetList(8, values);
    CefRefPtr<CefListValue> reply = SendAndWait(*renderer_, command::kHttpRequest, args);
    CefRefPtr<CefV8Value> result = CefV8Value::CreateArray(5);
    result->SetValue(0, CefV8Value::CreateInt(reply ? reply->GetInt(1) : -2));
    result->SetValue(1, CefV8Value::CreateInt(reply ? reply->GetInt(2) : 0));
    result->SetValue(2, CefV8Value::CreateString(reply ? reply->GetString(3) : CefString()));
    result->SetValue(3, CefV8Value::CreateString(reply ? reply->GetString(4) : CefString()));
    result->SetValue(4, CefV8Value::CreateString(reply ? reply->GetString(5) : CefString()));
    retval = result;
    return true;
  }

 private:
  CefRefPtr<CefListValue> Args() {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetInt(0, browser_id_);
    args->SetInt(1, frame_id_);
    return args;
  }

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
  int browser_id = args->GetInt(0);
  int frame_id = args->GetInt(1);
  CefRefPtr<CefBrowser> browser = renderer.GetBrowser(browser_id);
  CefRefPtr<CefFrame> frame = browser ? browser->GetFrame(frame_id) : nullptr;
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  if (!context) return;
  CefRefPtr<PageFunctions> functions(
      new PageFunctions(&renderer, browser_id, frame_id, frame->GetURL().ToString()));
  context->Enter();
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  for (const char* name : {"alert", "confirm", "prompt", "open", "__vxHttp"}) {
    global->SetValue(name, CefV8Value::CreateFunction(name, functions.get()),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  }
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  context->Eval(kXmlHttpRequest, CefString(), 1, retval, exception);
  context->Exit();
}

}  // namespace

bool TakePageReply(const std::string& name, CefRefPtr<CefListValue> args) {
  if (name != command::kPageReply) return false;
  std::lock_guard<std::mutex> lock(g_waiters_lock);
  auto found = g_waiters.find(args->GetInt(0));
  if (found != g_waiters.end()) {
    found->second->reply = args;
    SetEvent(found->second->event);
  }
  return true;
}

void RegisterPageGlobals() {
  RegisterRendererCommand(command::kInstallPageGlobals, &InstallPageGlobals);
}

}  // namespace cefstandin
