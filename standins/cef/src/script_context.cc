/*
 * Runs scripts in a Duktape heap behind the CefV8Context interface, with one heap per
 * ScriptContext made by Create. Setup fills the heap stash with a refs table for values kept from
 * C++, a timers table and the original Date constructor. It gives the global object window,
 * console, setTimeout, clearTimeout, btoa and atob. Console output and timer scheduling go out
 * through the hooks, and native data attached to objects lives in natives_ until a finalizer or
 * Close releases it. A thread-local stack tracks the running context, and Close destroys the heap
 * and drops the browser, frame and hooks.
 */
#include "standins/cef/src/script_context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "standins/cef/src/utf.h"

// Duktape reports script errors by longjmp. Every call that may throw runs
// either inside a protected call or in a C function that holds no C++
// object with a destructor at that point.

namespace cefstandin {
namespace {

// The innermost entered context is last; Scope and Enter push, and their counterparts pop.
thread_local std::vector<ScriptContext*> t_current;

const char kRefs[] = "refs";
const char kTimers[] = "timers";
const char kDate[] = "Date";
const char kNativeKey[] = DUK_HIDDEN_SYMBOL("cefNative");

// Process-wide counts of array buffers made and given back, read by ArrayBuffersCreated and
// ArrayBuffersReleased.
std::atomic<int64> g_array_buffers_created(0);
std::atomic<int64> g_array_buffers_released(0);

// Defines btoa and atob on the global object, throwing an Error named InvalidCharacterError on bad
// input. For example, btoa('a') packs 97 into n = 0x610000, which gives Y and Q and two pads:
// YQ==. atob drops whitespace and trailing pads, rejects a length of 4k+1, and emits a byte each
// time eight bits have collected.
const char kBase64Script[] =
    "(function (g) {\n"
    "  var chars = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';\n"
    "  function fail(message) {\n"
    "    var e = new Error(message);\n"
    "    e.name = 'InvalidCharacterError';\n"
    "    return e;\n"
    "  }\n"
    "  g.btoa = function btoa(s) {\n"
    "    s = String(s);\n"
    "    var out = '';\n"
    "    for (var i = 0; i < s.length; i++) {\n"
    "      if (s.charCodeAt(i) > 255)\n"
    "        throw fail('The string to be encoded contains characters outside of the Latin1 range.');\n"
    "    }\n"
    "    for (i = 0; i < s.length; i += 3) {\n"
    "      var n = (s.charCodeAt(i) << 16) | ((s.charCodeAt(i + 1) || 0) << 8) |\n"
    "              (s.charCodeAt(i + 2) || 0);\n"
    "      out += chars.charAt((n >> 18) & 63) + chars.charAt((n >> 12) & 63) +\n"
    "             (i + 1 < s.length ? chars.charAt((n >> 6) & 63) : '=') +\n"
    "             (i + 2 < s.length ? chars.charAt(n & 63) : '=');\n"
    "    }\n"
    "    return out;\n"
    "  };\n"
    "  g.atob = function atob(s) {\n"
    "    s = String(s).replace(/[\\t\\n\\f\\r ]/g, '');\n"
    "    if (s.length % 4 === 0) s = s.replace(/==?$/, '');\n"
    "    if (s.length % 4 === 1 || /[^A-Za-z0-9+\\/]/.test(s))\n"
    "      throw fail('The string to be decoded is not correctly encoded.');\n"
    "    var out = '', bits = 0, acc = 0;\n"
    "    for (var i = 0; i < s.length; i++) {\n"
    "      acc = ((acc << 6) | chars.indexOf(s.charAt(i))) & 0xFFFF;\n"
    "      bits += 6;\n"
    "      if (bits >= 8) {\n"
    "        bits -= 8;\n"
    "        out += String.fromCharCode((acc >> bits) & 255);\n"
    "      }\n"
    "    }\n"
    "    return out;\n"
    "  };\n"
    "})(this);\n";

// Duktape's fatal handler must not return, so this prints and ends the process with code 3 without
// running destructors or atexit handlers.
void Fatal(void* /*udata*/, const char* message) {
  std::fprintf(stderr, "Script engine fatal error: %s\n", message ? message : "");
  std::fflush(stderr);
  std::_Exit(3);
}

// Leaves the named stash entry on top, with the stash itself removed from under it.
void PushStashObject(duk_context* ctx, const char* name) {
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, name);
  duk_remove(ctx, -2);
}

// Duktape strings are CESU-8; passing through wide text turns surrogate pairs into proper 4-byte
// UTF-8. A non-string gives an empty string.
std::string StringAt(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_get_lstring(ctx, index, &size);
  return text ? WideToUtf8(Cesu8ToWide(std::string(text, size))) : std::string();
}

// The value's text as String(value) gives it, without throwing.
std::string SafeText(duk_context* ctx, duk_idx_t index) {
  duk_dup(ctx, index);
  duk_safe_to_string(ctx, -1);
  std::string text = StringAt(ctx, -1);
  duk_pop(ctx);
  return text;
}

// Stringifies every argument in place, puts a single space below them and joins them, so
// console.log('a', 1) passes "a 1". The severity comes from the magic value set in SetupCall.
duk_ret_t ConsoleCall(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  for (duk_idx_t i = 0; i < count; ++i)
    duk_safe_to_string(ctx, i);
  duk_push_string(ctx, " ");
  duk_insert(ctx, 0);
  duk_join(ctx, count);
  const int level = duk_get_current_magic(ctx);
  ScriptContext::FromDuk(ctx)->Console(static_cast<cef_log_severity_t>(level),
                                       StringAt(ctx, -1));
  return 0;
}

// Stores [callback, arg2, arg3, ...] and gives the delay to StartTimer. Negative delays, and
// non-numbers that convert to 0, both become 0.
duk_ret_t SetTimeoutCall(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  if (count == 0) {
    // Nothing to run; browsers still answer with an identifier.
    duk_push_uint(ctx, 0);
    return 1;
  }
  const duk_int_t delay = count > 1 ? duk_to_int(ctx, 1) : 0;
  ScriptContext* self = ScriptContext::FromDuk(ctx);
  const uint32_t id = self->StartTimer(delay > 0 ? delay : 0);
  // timers[id] = [callback, extra arguments...]
  PushStashObject(ctx, kTimers);
  duk_push_array(ctx);
  duk_dup(ctx, 0);
  duk_put_prop_index(ctx, -2, 0);
  for (duk_idx_t i = 2; i < count; ++i) {
    duk_dup(ctx, i);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i - 1));
  }
  duk_put_prop_index(ctx, -2, id);
  duk_pop(ctx);
  duk_push_uint(ctx, id);
  return 1;
}

// Deleting the entry is all cancelling does: the posted task still fires, but FireTimer finds
// nothing. Non-numeric ids are ignored.
duk_ret_t ClearTimeoutCall(duk_context* ctx) {
  if (!duk_is_number(ctx, 0))
    return 0;
  const duk_uint_t id = duk_get_uint(ctx, 0);
  PushStashObject(ctx, kTimers);
  duk_del_prop_index(ctx, -1, id);
  return 0;
}

// Runs as a protected call from InstallGlobals, so any throw here becomes a fatal error there.
duk_ret_t SetupCall(duk_context* ctx, void* /*udata*/) {
  duk_push_heap_stash(ctx);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, kRefs);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, kTimers);
  // Keeping the original Date in the stash lets IsDate and PushDateConstructor work even after a
  // script replaces the global Date.
  duk_get_global_string(ctx, "Date");
  duk_put_prop_string(ctx, -2, kDate);
  duk_pop(ctx);

  duk_push_global_object(ctx);
  duk_dup(ctx, -1);
  duk_put_prop_string(ctx, -2, "window");

  static const struct {
    const char* name;
    cef_log_severity_t level;
  } kConsole[] = {{"log", LOGSEVERITY_INFO},     {"info", LOGSEVERITY_INFO},
                  {"debug", LOGSEVERITY_DEBUG},  {"warn", LOGSEVERITY_WARNING},
                  {"error", LOGSEVERITY_ERROR}};
  duk_push_object(ctx);
  for (const auto& entry : kConsole) {
    duk_push_c_function(ctx, ConsoleCall, DUK_VARARGS);
    duk_set_magic(ctx, -1, entry.level);
    duk_put_prop_string(ctx, -2, entry.name);
  }
  duk_put_prop_string(ctx, -2, "console");

  duk_push_c_function(ctx, SetTimeoutCall, DUK_VARARGS);
  duk_put_prop_string(ctx, -2, "setTimeout");
  duk_push_c_function(ctx, ClearTimeoutCall, 1);
  duk_put_prop_string(ctx, -2, "clearTimeout");
  duk_pop(ctx);

  duk_eval_string_noresult(ctx, kBase64Script);
  return 0;
}

// A protected call sees the caller's whole stack: its arguments are the
// topmost values, so they are found from the top.
duk_ret_t IsDateCall(duk_context* ctx, void* /*udata*/) {
  // duk_instanceof can throw, hence the protected call; the value is compared against the stashed
  // Date.
  const duk_idx_t value = duk_get_top(ctx) - 1;
  PushStashObject(ctx, kDate);
  duk_push_boolean(ctx, duk_instanceof(ctx, value, -1));
  return 1;
}

duk_ret_t DescribeErrorCall(duk_context* ctx, void* /*udata*/) {
  const duk_idx_t error = duk_get_top(ctx) - 1;
  if (duk_is_object(ctx, error)) {
    duk_get_prop_string(ctx, error, "lineNumber");
    duk_get_prop_string(ctx, error, "fileName");
  } else {
    duk_push_undefined(ctx);
    duk_push_undefined(ctx);
  }
  // Both paths leave two values, which MakeException reads as the line and the resource.
  return 2;
}

// Carries only the message, resource name and line; the source line is empty, and the positions
// and columns are 0.
class ExceptionImpl : public CefV8Exception {
 public:
  ExceptionImpl(const std::string& message, const std::string& resource,
                int line)
      : message_(message), resource_(resource), line_(line) {}

  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return CefString(); }
  CefString GetScriptResourceName() override { return resource_; }
  int GetLineNumber() override { return line_; }
  int GetStartPosition() override { return 0; }
  int GetEndPosition() override { return 0; }
  int GetStartColumn() override { return 0; }
  int GetEndColumn() override { return 0; }

 private:
  const CefString message_;
  const CefString resource_;
  const int line_;
  IMPLEMENT_REFCOUNTING(ExceptionImpl);
};

// Duktape finalizer whose argument 0 is the object. An object with no numeric id under the hidden
// key releases nothing.
duk_ret_t FinalizeNative(duk_context* ctx) {
  duk_get_prop_string(ctx, 0, kNativeKey);
  const uint32_t id = duk_is_number(ctx, -1) ? duk_get_uint(ctx, -1) : 0;
  duk_pop(ctx);
  if (id)
    ScriptContext::FromDuk(ctx)->ReleaseNative(id);
  return 0;
}

}  // namespace

void CountArrayBufferCreated() { ++g_array_buffers_created; }

int64 ArrayBuffersCreated() { return g_array_buffers_created; }

int64 ArrayBuffersReleased() { return g_array_buffers_released; }

CefRefPtr<CefV8Exception> MakeException(ScriptContext* context,
                                        duk_idx_t error_index) {
  duk_context* ctx = context->duk();
  error_index = duk_normalize_index(ctx, error_index);
  // For a thrown Error with message x this reads "Uncaught Error: x".
  const std::string message = "Uncaught " + SafeText(ctx, error_index);
  int line = 0;
  std::string resource;
  duk_dup(ctx, error_index);
  // The error copy is the call's one argument. Two values are left whether the call succeeds or
  // fails, so the pop below always balances.
  if (duk_safe_call(ctx, DescribeErrorCall, nullptr, 1, 2) == DUK_EXEC_SUCCESS) {
    line = duk_is_number(ctx, -2) ? duk_get_int(ctx, -2) : 0;
    if (duk_is_string(ctx, -1))
      resource = StringAt(ctx, -1);
  }
  duk_pop_2(ctx);
  return new ExceptionImpl(message, resource, line);
}

ScriptContext::Scope::Scope(ScriptContext* context) : context_(context) {
  t_current.push_back(context_);
}

ScriptContext::Scope::~Scope() { t_current.pop_back(); }

CefRefPtr<ScriptContext> ScriptContext::Create(CefRefPtr<CefBrowser> browser,
                                               CefRefPtr<CefFrame> frame,
                                               Hooks hooks) {
  CefRefPtr<ScriptContext> context(new ScriptContext(browser, frame, std::move(hooks)));
  context->InstallGlobals();
  return context;
}

ScriptContext::ScriptContext(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame, Hooks hooks)
    : thread_id_(GetCurrentThreadId()),
      browser_(browser),
      frame_(frame),
      hooks_(std::move(hooks)) {
  // The context pointer becomes the heap's udata, which is how FromDuk maps a Duktape context back
  // to it.
  duk_ = duk_create_heap(nullptr, nullptr, nullptr, this, Fatal);
}

ScriptContext::~ScriptContext() { Close(); }

void ScriptContext::InstallGlobals() {
  if (duk_safe_call(duk_, SetupCall, nullptr, 0, 1) != DUK_EXEC_SUCCESS)
    Fatal(nullptr, SafeText(duk_, -1).c_str());
  duk_pop(duk_);
}

ScriptContext* ScriptContext::FromDuk(duk_context* ctx) {
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  return static_cast<ScriptContext*>(functions.udata);
}

// Null outside any Scope or Enter on this thread.
ScriptContext* ScriptContext::Current() {
  return t_current.empty() ? nullptr : t_current.back();
}

void ScriptContext::Close() {
  if (!duk_)
    return;
  // Destroying the heap finalises what it can; what is left is released
  // here, so no array buffer outlives its context.
  duk_destroy_heap(duk_);
  duk_ = nullptr;
  // Finalizers run by duk_destroy_heap still find their natives here, and anything they missed is
  // released now.
  while (!natives_.empty())
    ReleaseNative(natives_.begin()->first);
  handlers_.clear();
  browser_ = nullptr;
  frame_ = nullptr;
  hooks_ = Hooks();
}

// Stores the value in the stash's refs table under a fresh number, so it stays reachable until
// Forget. Without a heap this returns 0.
uint32_t ScriptContext::Keep(duk_idx_t index) {
  if (!duk_)
    return 0;
  index = duk_normalize_index(duk_, index);
  const uint32_t ref = next_ref_++;
  PushStashObject(duk_, kRefs);
  duk_dup(duk_, index);
  duk_put_prop_index(duk_, -2, ref);
  duk_pop(duk_);
  return ref;
}

void ScriptContext::PushKept(uint32_t ref) {
  if (!duk_)
    return;
  PushStashObject(duk_, kRefs);
  duk_get_prop_index(duk_, -1, ref);
  duk_remove(duk_, -2);
}

void ScriptContext::Forget(uint32_t ref) {
  if (!duk_)
    return;
  PushStashObject(duk_, kRefs);
  duk_del_prop_index(duk_, -1, ref);
  duk_pop(duk_);
}

// Records the native under a new id, tags the object with that id under a hidden key and sets
// FinalizeNative as its finalizer, so collecting the object releases the native.
void ScriptContext::AttachNative(duk_idx_t index, Native native) {
  if (!duk_)
    return;
  index = duk_normalize_index(duk_, index);
  const uint32_t id = next_native_++;
  natives_[id] = std::move(native);
  duk_push_uint(duk_, id);
  duk_put_prop_string(duk_, index, kNativeKey);
  duk_push_c_function(duk_, FinalizeNative, 2);
  duk_set_finalizer(duk_, index);
}

ScriptContext::Native ScriptContext::NativeOf(duk_idx_t index) {
  if (!duk_ || !duk_is_object(duk_, index))
    return Native();
  // Hidden keys pass by a Proxy's traps to its target.
  duk_get_prop_string(duk_, index, kNativeKey);
  const uint32_t id = duk_is_number(duk_, -1) ? duk_get_uint(duk_, -1) : 0;
  duk_pop(duk_);
  auto it = natives_.find(id);
  return it == natives_.end() ? Native() : it->second;
}

void ScriptContext::ReleaseNative(uint32_t id) {
  auto it = natives_.find(id);
  if (it == natives_.end())
    return;
  // Out of the map first: the callback may make or release other values.
  Native native = std::move(it->second);
  natives_.erase(it);
  if (native.release) {
    native.release->ReleaseBuffer(native.buffer);
    ++g_array_buffers_released;
  }
}

uint32_t ScriptContext::AddHandler(CefRefPtr<CefV8Handler> handler,
                                   const CefString& name) {
  // Ids follow the map's size, so entries added to an empty map get 1, 2, 3 in turn.
  const uint32_t id = static_cast<uint32_t>(handlers_.size()) + 1;
  handlers_[id] = HandlerEntry{handler, name};
  return id;
}

CefRefPtr<CefV8Handler> ScriptContext::GetHandler(uint32_t id) {
  auto it = handlers_.find(id);
  return it == handlers_.end() ? nullptr : it->second.handler;
}

CefString ScriptContext::GetHandlerName(uint32_t id) {
  auto it = handlers_.find(id);
  return it == handlers_.end() ? CefString() : it->second.name;
}

bool ScriptContext::IsDate(duk_idx_t index) {
  if (!duk_ || !duk_is_object(duk_, index))
    return false;
  duk_dup(duk_, index);
  // Works on a copy passed as the safe call's argument; a throw counts as not a Date.
  bool is_date = duk_safe_call(duk_, IsDateCall, nullptr, 1, 1) == DUK_EXEC_SUCCESS &&
                 duk_get_boolean(duk_, -1);
  duk_pop(duk_);
  return is_date;
}

void ScriptContext::PushDateConstructor() { PushStashObject(duk_, kDate); }

bool ScriptContext::Compile(const std::string& code, const std::string& url,
                            int start_line) {
  // Duktape cannot start counting lines elsewhere than 1.
  std::string source = start_line > 1 ? std::string(start_line - 1, '\n') : std::string();
  source += WideToCesu8(Utf8ToWide(code));
  duk_push_string(duk_, WideToCesu8(Utf8ToWide(url)).c_str());
  // The URL pushed above is used as the file name. Whether compiling or running fails or succeeds,
  // exactly one value is left on the stack, the error or the result, and callers pop it.
  if (duk_pcompile_lstring_filename(duk_, DUK_COMPILE_EVAL, source.data(),
                                    source.size()) != 0)
    return false;
  return duk_pcall(duk_, 0) == DUK_EXEC_SUCCESS;
}

bool ScriptContext::RunScript(const std::string& code, const std::string& url,
                              int start_line, std::string* result,
                              std::string* error) {
  if (!duk_)
    return false;
  // The extra reference and the later duk_ check let a script close or drop this context while it
  // runs.
  CefRefPtr<ScriptContext> keep(this);
  Scope scope(this);
  const bool ok = Compile(code, url, start_line);
  if (ok) {
    if (result)
      *result = SafeText(duk_, -1);
  } else {
    if (error)
      *error = MakeException(this, -1)->GetMessage().ToString();
    // Also sends the error to the console hook with its resource name and line.
    ReportUncaught(-1);
  }
  if (duk_)
    duk_pop(duk_);
  return ok;
}

void ScriptContext::ReportUncaught(duk_idx_t error_index) {
  CefRefPtr<CefV8Exception> exception = MakeException(this, error_index);
  if (hooks_.console) {
    hooks_.console(LOGSEVERITY_ERROR, exception->GetMessage().ToString(),
                   exception->GetScriptResourceName().ToString(),
                   exception->GetLineNumber());
  }
}

void ScriptContext::Console(cef_log_severity_t level, const std::string& message) {
  if (hooks_.console)
    hooks_.console(level, message, std::string(), 0);
}

uint32_t ScriptContext::StartTimer(int64 delay_ms) {
  const uint32_t id = next_timer_++;
  if (hooks_.post_delayed) {
    CefRefPtr<ScriptContext> self(this);
    // The task holds a reference, so the context outlives the delay. Without a post_delayed hook
    // the callback stays stored but never runs.
    hooks_.post_delayed([self, id] { self->FireTimer(id); }, delay_ms);
  }
  return id;
}

void ScriptContext::FireTimer(uint32_t id) {
  if (!duk_)
    return;
  PushStashObject(duk_, kTimers);
  duk_get_prop_index(duk_, -1, id);
  // Deleted before running, so each timer fires at most once and clearTimeout during the call has
  // no effect.
  duk_del_prop_index(duk_, -2, id);
  duk_remove(duk_, -2);
  if (!duk_is_array(duk_, -1)) {
    duk_pop(duk_);
    return;
  }
  const duk_size_t length = duk_get_length(duk_, -1);
  duk_get_prop_index(duk_, -1, 0);
  if (duk_is_string(duk_, -1)) {
    const std::string code = StringAt(duk_, -1);
    duk_pop_2(duk_);
    RunScript(code, std::string(), 1, nullptr, nullptr);
    return;
  }
  // Room for `this` and the extra arguments, which may be many.
  if (!duk_check_stack(duk_, static_cast<duk_idx_t>(length))) {
    duk_pop_2(duk_);
    return;
  }
  CefRefPtr<ScriptContext> keep(this);
  Scope scope(this);
  duk_push_undefined(duk_);
  // After the callback and undefined are pushed, the array is at -3. Each argument pushed moves it
  // down one place, so for argument i it sits at -2-i.
  for (duk_size_t i = 1; i < length; ++i)
    duk_get_prop_index(duk_, -2 - static_cast<duk_idx_t>(i), static_cast<duk_uarridx_t>(i));
  // Calls with undefined as this; afterwards the result or error and the array remain, and the two
  // are popped together below.
  if (duk_pcall_method(duk_, static_cast<duk_idx_t>(length - 1)) != DUK_EXEC_SUCCESS)
    ReportUncaught(-1);
  if (duk_)
    duk_pop_2(duk_);
}

bool ScriptContext::IsValid() { return duk_ != nullptr; }

CefRefPtr<CefBrowser> ScriptContext::GetBrowser() { return browser_; }

CefRefPtr<CefFrame> ScriptContext::GetFrame() { return frame_; }

CefRefPtr<CefV8Value> ScriptContext::GetGlobal() {
  if (!duk_)
    return nullptr;
  duk_push_global_object(duk_);
  CefRefPtr<CefV8Value> global = WrapValue(this, -1);
  duk_pop(duk_);
  return global;
}

bool ScriptContext::Enter() {
  if (!duk_)
    return false;
  t_current.push_back(this);
  // Each Enter holds a reference until the matching Exit, so an entered context cannot be
  // destroyed.
  AddRef();
  return true;
}

bool ScriptContext::Exit() {
  // Exits must come in reverse order of entry; an Exit for a context that is not on top fails and
  // changes nothing.
  if (t_current.empty() || t_current.back() != this)
    return false;
  t_current.pop_back();
  // Drops the reference Enter took.
  static_cast<const CefBaseRefCounted*>(this)->Release();
  return true;
}

bool ScriptContext::IsSame(CefRefPtr<CefV8Context> that) {
  return that.get() == this;
}

bool ScriptContext::Eval(const CefString& code, const CefString& script_url,
                         int start_line, CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  if (!duk_)
    return false;
  CefRefPtr<ScriptContext> keep(this);
  Scope scope(this);
  const bool ok = Compile(code.ToString(), script_url.ToString(), start_line);
  if (ok)
    retval = WrapValue(this, -1);
  else
    exception = MakeException(this, -1);
  if (duk_)
    duk_pop(duk_);
  return ok;
}

}  // namespace cefstandin
