// A script context over one Duktape heap: the global object (also named
// `window`), the browser-like globals (console, atob/btoa, setTimeout) and
// the bookkeeping behind CefV8Value. One context per page load; Close()
// ends it and every value made in it becomes invalid.

#ifndef STANDINS_CEF_SRC_SCRIPT_CONTEXT_H_
#define STANDINS_CEF_SRC_SCRIPT_CONTEXT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "duktape.h"
#include "include/cef_v8.h"

namespace cefstandin {

class ScriptContext : public CefV8Context {
 public:
  struct Hooks {
    // console.log/info/warn/error/debug; level is a cef_log_severity_t.
    std::function<void(cef_log_severity_t level, const std::string& message,
                       const std::string& source, int line)>
        console;
    // Runs `task` on this context's thread after `delay_ms`; false when it
    // cannot. Without it setTimeout schedules nothing.
    std::function<bool(std::function<void()> task, int64 delay_ms)> post_delayed;
  };

  static CefRefPtr<ScriptContext> Create(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame,
                                         Hooks hooks);
  // The context that owns `ctx`'s heap.
  static ScriptContext* FromDuk(duk_context* ctx);
  // The context running script on this thread, else the entered one.
  static ScriptContext* Current();

  // Ends the context: the heap goes and its values become invalid.
  void Close();
  duk_context* duk() const { return duk_; }
  DWORD thread_id() const { return thread_id_; }

  // Keeps the value at `index` of the stack; returns its reference number.
  uint32_t Keep(duk_idx_t index);
  // Pushes a kept value (undefined when it is gone).
  void PushKept(uint32_t ref);
  void Forget(uint32_t ref);

  // What a script object made from native code stands for: an accessor,
  // an interceptor, or an array buffer's memory and its release callback.
  struct Native {
    CefRefPtr<CefV8Accessor> accessor;
    CefRefPtr<CefV8Interceptor> interceptor;
    void* buffer = nullptr;
    CefRefPtr<CefV8ArrayBufferReleaseCallback> release;
  };
  // Gives the object at `index` its native side, which goes when the object
  // is finalised or the heap goes (an array buffer's memory then goes to its
  // release callback).
  void AttachNative(duk_idx_t index, Native native);
  // The native side of the object at `index` (own or inherited), else an
  // empty one.
  Native NativeOf(duk_idx_t index);
  // Called when the script object holding native `id` is finalised.
  void ReleaseNative(uint32_t id);

  uint32_t AddHandler(CefRefPtr<CefV8Handler> handler, const CefString& name);
  CefRefPtr<CefV8Handler> GetHandler(uint32_t id);
  CefString GetHandlerName(uint32_t id);
  bool IsDate(duk_idx_t index);
  // The engine's own Date, which page script cannot replace.
  void PushDateConstructor();

  // Runs a script as a page script: an uncaught error goes to the console.
  // With `result`, the completion value as text is stored there.
  bool RunScript(const std::string& code, const std::string& url,
                 int start_line, std::string* result, std::string* error);
  void ReportUncaught(duk_idx_t error_index);
  void Console(cef_log_severity_t level, const std::string& message);

  // Makes this the current context for a native call into C++.
  class Scope {
   public:
    explicit Scope(ScriptContext* context);
    ~Scope();

   private:
    ScriptContext* context_;
  };

  // Timers of setTimeout.
  uint32_t StartTimer(int64 delay_ms);
  void FireTimer(uint32_t id);

  // CefV8Context
  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code, const CefString& script_url, int start_line,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  ScriptContext(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                Hooks hooks);
  ~ScriptContext() override;
  void InstallGlobals();
  // Compiles and runs `code`; leaves the result or the error on the stack.
  bool Compile(const std::string& code, const std::string& url, int start_line);

  duk_context* duk_ = nullptr;
  const DWORD thread_id_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  Hooks hooks_;
  uint32_t next_ref_ = 1;
  uint32_t next_timer_ = 1;
  struct HandlerEntry {
    CefRefPtr<CefV8Handler> handler;
    CefString name;
  };
  std::map<uint32_t, HandlerEntry> handlers_;
  uint32_t next_native_ = 1;
  std::map<uint32_t, Native> natives_;
  IMPLEMENT_REFCOUNTING(ScriptContext);
};

// Array buffers made from native code in this process so far, and those
// given back to their release callbacks.
void CountArrayBufferCreated();
int64 ArrayBuffersCreated();
int64 ArrayBuffersReleased();

// Exception details taken from a thrown value.
CefRefPtr<CefV8Exception> MakeException(ScriptContext* context,
                                        duk_idx_t error_index);

// Wraps the value at `index`; pushes a CefV8Value's value.
CefRefPtr<CefV8Value> WrapValue(ScriptContext* context, duk_idx_t index);
void PushValue(ScriptContext* context, CefRefPtr<CefV8Value> value);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_SCRIPT_CONTEXT_H_
