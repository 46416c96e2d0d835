/*
 * Implements CEF's V8 value interface on a Duktape heap owned by ScriptContext. Primitive values
 * copy their payload into a ValueImpl, while objects hold a reference kept by the context (Keep,
 * PushKept, Forget) and can be used only on the context's thread while it stays valid. Each
 * property operation pushes the key and value, puts the object below them, and runs a small C
 * function under duk_safe_call, so a script error becomes the value's exception instead of
 * unwinding into C++. Calls from script come back to C++ through NativeFunction, the accessor
 * functions and the Proxy traps. These find the handler by an id on the function or by the Native
 * record on the object, then wrap the arguments, run the handler, and push its result or throw its
 * message. Strings cross the boundary as CESU-8.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include "standins/cef/src/script_context.h"
#include "standins/cef/src/utf.h"

namespace cefstandin {
namespace {

// A hidden symbol key, which script code cannot read, holds a native function's handler id.
const char kHandlerKey[] = DUK_HIDDEN_SYMBOL("cefHandler");

// Declared early because SetValue with access control installs these before they are defined.
duk_ret_t AccessorGetter(duk_context* ctx);
duk_ret_t AccessorSetter(duk_context* ctx);

// Number kinds as CEF keeps them: a script number is INT when it is an
// int32, UINT when it is a larger uint32, else DOUBLE (so -0 is a DOUBLE).
// INT and UINT answer alike to IsInt and IsUInt, as in CEF.
enum class Kind { kUndefined, kNull, kBool, kInt, kUInt, kDouble, kString, kObject };

// One class for every kind. kind_ is fixed at construction, and only the payload field matching it
// is meaningful. Object kinds also carry the context and the reference kept in it.
class ValueImpl : public CefV8Value {
 public:
  explicit ValueImpl(Kind kind) : kind_(kind) {}
  ~ValueImpl() override {
    // The kept reference is released only when the context is still valid and this is its thread;
    // otherwise the heap is left alone.
    if (context_ && context_->IsValid() &&
        context_->thread_id() == GetCurrentThreadId())
      context_->Forget(ref_);
  }

  // Example: 7.0 becomes INT, 3e9 is above the int32 maximum and becomes UINT, and 2.5, -0 and NaN
  // fail the comparisons and become DOUBLE.
  static CefRefPtr<ValueImpl> Number(double d) {
    CefRefPtr<ValueImpl> value;
    if (d >= std::numeric_limits<int32_t>::min() &&
        d <= std::numeric_limits<int32_t>::max() && d == std::trunc(d) &&
        !(d == 0 && std::signbit(d))) {
      value = new ValueImpl(Kind::kInt);
      value->int_ = static_cast<int32_t>(d);
    } else if (d > 0 && d <= std::numeric_limits<uint32_t>::max() &&
               d == std::trunc(d)) {
      value = new ValueImpl(Kind::kUInt);
      value->uint_ = static_cast<uint32_t>(d);
    } else {
      value = new ValueImpl(Kind::kDouble);
      value->double_ = d;
    }
    return value;
  }

  // The array, function and date flags are read once, when the value is wrapped. handler_id_ stays
  // 0 for functions not made by CreateFunction.
  static CefRefPtr<ValueImpl> Object(ScriptContext* context, duk_idx_t index) {
    duk_context* ctx = context->duk();
    CefRefPtr<ValueImpl> value = new ValueImpl(Kind::kObject);
    value->context_ = context;
    value->is_array_ = duk_is_array(ctx, index);
    value->is_function_ = duk_is_function(ctx, index);
    value->is_date_ = context->IsDate(index);
    // A lightfunc counts as a function but not as an object, so it skips the hidden-key lookup and
    // keeps id 0.
    if (value->is_function_ && duk_is_object(ctx, index)) {
      duk_get_prop_string(ctx, index, kHandlerKey);
      value->handler_id_ = duk_is_number(ctx, -1) ? duk_get_uint(ctx, -1) : 0;
      duk_pop(ctx);
    }
    // Keep holds the object in the context so that it lives while this wrapper does; the
    // destructor's Forget releases it.
    value->ref_ = context->Keep(index);
    return value;
  }

  // Primitives can be pushed into any context.
  void Push(ScriptContext* target) {
    duk_context* ctx = target->duk();
    switch (kind_) {
      case Kind::kNull: duk_push_null(ctx); break;
      case Kind::kBool: duk_push_boolean(ctx, bool_); break;
      case Kind::kInt: duk_push_int(ctx, int_); break;
      case Kind::kUInt: duk_push_uint(ctx, uint_); break;
      case Kind::kDouble: duk_push_number(ctx, double_); break;
      case Kind::kString: {
        // CESU-8 keeps any unpaired surrogates in the string intact.
        const std::string cesu = WideToCesu8(string_);
        duk_push_lstring(ctx, cesu.data(), cesu.size());
        break;
      }
      case Kind::kObject:
        // An object lives in its own context's heap only.
        if (context_.get() == target && target->IsValid())
          target->PushKept(ref_);
        else
          duk_push_undefined(ctx);
        break;
      default: duk_push_undefined(ctx); break;
    }
  }

  // Filled in by WrapValue and the CefV8Value::Create functions.
  bool bool_ = false;
  int32_t int_ = 0;
  uint32_t uint_ = 0;
  double double_ = 0;
  std::wstring string_;

  // CefV8Value
  bool IsValid() override { return kind_ != Kind::kObject || context_->IsValid(); }
  bool IsUndefined() override { return kind_ == Kind::kUndefined; }
  bool IsNull() override { return kind_ == Kind::kNull; }
  bool IsBool() override { return kind_ == Kind::kBool; }
  bool IsInt() override { return kind_ == Kind::kInt || kind_ == Kind::kUInt; }
  bool IsUInt() override { return kind_ == Kind::kInt || kind_ == Kind::kUInt; }
  // Every number kind answers true, so an INT also reports IsDouble.
  bool IsDouble() override {
    return kind_ == Kind::kInt || kind_ == Kind::kUInt || kind_ == Kind::kDouble;
  }
  bool IsDate() override { return kind_ == Kind::kObject && is_date_; }
  bool IsString() override { return kind_ == Kind::kString; }
  bool IsObject() override { return kind_ == Kind::kObject; }
  bool IsArray() override { return kind_ == Kind::kObject && is_array_; }
  bool IsFunction() override { return kind_ == Kind::kObject && is_function_; }
  bool IsSame(CefRefPtr<CefV8Value> that) override;

  // Getters of the wrong kind return false, 0 or an empty string rather than converting.
  bool GetBoolValue() override { return kind_ == Kind::kBool && bool_; }
  int32 GetIntValue() override {
    if (kind_ == Kind::kInt) return int_;
    if (kind_ == Kind::kUInt) return static_cast<int32>(uint_);
    return 0;
  }
  uint32 GetUIntValue() override {
    if (kind_ == Kind::kInt) return static_cast<uint32>(int_);
    if (kind_ == Kind::kUInt) return uint_;
    return 0;
  }
  double GetDoubleValue() override {
    if (kind_ == Kind::kInt) return int_;
    if (kind_ == Kind::kUInt) return uint_;
    if (kind_ == Kind::kDouble) return double_;
    return 0;
  }
  CefString GetStringValue() override {
    return kind_ == Kind::kString ? CefString(string_) : CefString();
  }

  // Set by Protected or ExecuteFunction when a script call fails. ExecuteFunction clears it first,
  // but the property methods only overwrite it on a new failure.
  bool HasException() override { return exception_ != nullptr; }
  CefRefPtr<CefV8Exception> GetException() override { return exception_; }
  bool ClearException() override {
    exception_ = nullptr;
    return true;
  }

  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                CefV8PropertyAttribute attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool SetValue(const CefString& key, CefV8AccessControl settings,
                CefV8PropertyAttribute attribute) override;
  bool GetKeys(std::vector<CefString>& keys) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override;
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;

 private:
  // Usable as an object on this thread.
  bool Live() const {
    return kind_ == Kind::kObject && context_->IsValid() &&
           context_->thread_id() == GetCurrentThreadId();
  }
  // Runs `call` protected on [this object, extra values...] and keeps the
  // error as this value's exception; the call's one result stays on the
  // stack on success.
  bool Protected(duk_safe_call_function call, duk_idx_t extra, void* udata);
  // With the key pushed: a yes/no call, or the property's value.
  template <typename Key>
  bool AskBool(duk_safe_call_function call, const Key& key);
  template <typename Key>
  CefRefPtr<CefV8Value> Get(const Key& key);

  const Kind kind_;
  // Null for primitive kinds, which is why Live and IsValid test kind_ before touching it.
  CefRefPtr<ScriptContext> context_;
  // The context's id for the kept object; 0 for primitives.
  uint32_t ref_ = 0;
  bool is_array_ = false;
  bool is_function_ = false;
  bool is_date_ = false;
  // 0 means the function has no C++ handler.
  uint32_t handler_id_ = 0;
  CefRefPtr<CefV8Exception> exception_;
  IMPLEMENT_REFCOUNTING(ValueImpl);
};

// A protected call sees the caller's whole stack: its arguments are the
// topmost values, so they are found from the top.
duk_ret_t HasPropCall(duk_context* ctx, void*) {
  duk_push_boolean(ctx, duk_has_prop(ctx, duk_get_top(ctx) - 2));
  return 1;
}
duk_ret_t DelPropCall(duk_context* ctx, void*) {
  duk_push_boolean(ctx, duk_del_prop(ctx, duk_get_top(ctx) - 2));
  return 1;
}
// The key is replaced by the property's value, which becomes the result.
duk_ret_t GetPropCall(duk_context* ctx, void*) {
  duk_get_prop(ctx, duk_get_top(ctx) - 2);
  return 1;
}
// The stack ends [object, key, value]. duk_put_prop pops both, and true is pushed so every setter
// call has one result.
duk_ret_t PutPropCall(duk_context* ctx, void*) {
  duk_put_prop(ctx, duk_get_top(ctx) - 3);
  duk_push_true(ctx);
  return 1;
}
// The object lies below the key and the value, or the key and an accessor's
// getter and setter.
duk_ret_t DefPropCall(duk_context* ctx, void* udata) {
  const duk_uint_t flags = *static_cast<const duk_uint_t*>(udata);
  // With an accessor the object is four down (object, key, getter, setter); otherwise three
  // (object, key, value).
  const duk_idx_t below = (flags & DUK_DEFPROP_HAVE_GETTER) ? 4 : 3;
  duk_def_prop(ctx, duk_get_top(ctx) - below, flags);
  duk_push_true(ctx);
  return 1;
}
// Flags for duk_def_prop, built by SetValue from the property attributes.
struct SetPropRequest {
  duk_uint_t flags;
  // No attributes asked for: an object that stands for an accessor or
  // interceptor is assigned to, so they see the value.
  bool plain;
};
duk_ret_t SetPropCall(duk_context* ctx, void* udata) {
  const duk_idx_t object = duk_get_top(ctx) - 3;
  const auto* request = static_cast<const SetPropRequest*>(udata);
  const ScriptContext::Native native = ScriptContext::FromDuk(ctx)->NativeOf(object);
  // Defining a property would go around an accessor's setter or a Proxy's set trap, so plain
  // assignments to such objects use put instead.
  if (request->plain && (native.accessor || native.interceptor))
    duk_put_prop(ctx, object);
  else
    duk_def_prop(ctx, object, request->flags);
  duk_push_true(ctx);
  return 1;
}
// The new array sits directly above the object, at object + 1. duk_next with no value pushes only
// the key, which put_prop_index then appends. The final pop drops the enumerator and leaves the
// array as the result.
duk_ret_t KeysCall(duk_context* ctx, void*) {
  const duk_idx_t object = duk_get_top(ctx) - 1;
  duk_push_array(ctx);
  duk_enum(ctx, object, DUK_ENUM_OWN_PROPERTIES_ONLY);
  duk_uarridx_t i = 0;
  while (duk_next(ctx, -1, 0))
    duk_put_prop_index(ctx, object + 1, i++);
  duk_pop(ctx);
  return 1;
}
duk_ret_t LengthCall(duk_context* ctx, void*) {
  // With no extra values, the object is on top.
  duk_push_uint(ctx, static_cast<duk_uint_t>(duk_get_length(ctx, -1)));
  return 1;
}

// Example with extra = 2: the stack [key, value] becomes [object, key, value], and all three are
// consumed. On success the caller must pop the one result. On failure the error is turned into
// exception_ and popped here, so the stack ends as it began.
bool ValueImpl::Protected(duk_safe_call_function call, duk_idx_t extra,
                          void* udata) {
  duk_context* ctx = context_->duk();
  // The object goes below the extra values already pushed.
  context_->PushKept(ref_);
  duk_insert(ctx, -1 - extra);
  if (duk_safe_call(ctx, call, udata, extra + 1, 1) != DUK_EXEC_SUCCESS) {
    exception_ = MakeException(context_.get(), -1);
    duk_pop(ctx);
    return false;
  }
  return true;
}

// Primitives are the same only as the very same wrapper, so two CreateInt(1) values differ.
// Objects are compared by strict equality in their heap, and objects from different contexts never
// match.
bool ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  auto* other = static_cast<ValueImpl*>(that.get());
  if (!other || other->kind_ != kind_)
    return false;
  if (kind_ != Kind::kObject)
    return other == this;
  if (!Live() || other->context_ != context_)
    return false;
  duk_context* ctx = context_->duk();
  context_->PushKept(ref_);
  context_->PushKept(other->ref_);
  const bool same = duk_strict_equals(ctx, -1, -2);
  duk_pop_2(ctx);
  return same;
}

void PushKey(ScriptContext* context, const CefString& key) {
  // Converted to CESU-8 so that keys with lone surrogates match the strings script code holds.
  const std::string cesu = WideToCesu8(key.ToWString());
  duk_push_lstring(context->duk(), cesu.data(), cesu.size());
}

void PushKey(ScriptContext* context, int index) {
  // Callers reject negative indexes before this cast.
  duk_push_uint(context->duk(), static_cast<duk_uint_t>(index));
}

// A script error also gives false, with exception_ set; only HasException tells it apart from a
// plain no.
template <typename Key>
bool ValueImpl::AskBool(duk_safe_call_function call, const Key& key) {
  PushKey(context_.get(), key);
  if (!Protected(call, 1, nullptr))
    return false;
  const bool answer = duk_get_boolean(context_->duk(), -1);
  duk_pop(context_->duk());
  return answer;
}

// Gives null when the read threw, for example from a getter. A missing property gives an undefined
// value, not null.
template <typename Key>
CefRefPtr<CefV8Value> ValueImpl::Get(const Key& key) {
  PushKey(context_.get(), key);
  if (!Protected(GetPropCall, 1, nullptr))
    return nullptr;
  CefRefPtr<CefV8Value> result = WrapValue(context_.get(), -1);
  duk_pop(context_->duk());
  return result;
}

bool ValueImpl::HasValue(const CefString& key) {
  return Live() && AskBool(HasPropCall, key);
}

bool ValueImpl::HasValue(int index) {
  // A negative index is refused before it reaches the unsigned conversion.
  return Live() && index >= 0 && AskBool(HasPropCall, index);
}

bool ValueImpl::DeleteValue(const CefString& key) {
  return Live() && AskBool(DelPropCall, key);
}

bool ValueImpl::DeleteValue(int index) {
  return Live() && index >= 0 && AskBool(DelPropCall, index);
}

CefRefPtr<CefV8Value> ValueImpl::GetValue(const CefString& key) {
  return Live() ? Get(key) : nullptr;
}

CefRefPtr<CefV8Value> ValueImpl::GetValue(int index) {
  return Live() && index >= 0 ? Get(index) : nullptr;
}

bool ValueImpl::SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                         CefV8PropertyAttribute attribute) {
  if (!Live() || !value) return false;
  PushKey(context_.get(), key);
  PushValue(context_.get(), value);
  // The HAVE bits make every attribute explicit, and each is turned on unless the attribute
  // forbids it. Example: READONLY | DONTENUM gives writable false, enumerable false and
  // configurable true.
  duk_uint_t flags = DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE |
                     DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_READONLY)) flags |= DUK_DEFPROP_WRITABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM)) flags |= DUK_DEFPROP_ENUMERABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE)) flags |= DUK_DEFPROP_CONFIGURABLE;
  // plain is true only for V8_PROPERTY_ATTRIBUTE_NONE, the one case that may go through a setter
  // or trap.
  SetPropRequest request{flags, attribute == V8_PROPERTY_ATTRIBUTE_NONE};
  if (!Protected(SetPropCall, 2, &request)) return false;
  duk_pop(context_->duk());
  return true;
}

// An ordinary assignment, so setters, Proxy traps and array length updates all apply; no
// attributes can be given.
bool ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (!Live() || !value || index < 0) return false;
  PushKey(context_.get(), index);
  PushValue(context_.get(), value);
  if (!Protected(PutPropCall, 2, nullptr)) return false;
  duk_pop(context_->duk());
  return true;
}

bool ValueImpl::SetValue(const CefString& key, CefV8AccessControl /*settings*/,
                         CefV8PropertyAttribute attribute) {
  if (!Live()) return false;
  duk_context* ctx = context_->duk();
  context_->PushKept(ref_);
  // Only objects made by CreateObject with an accessor accept accessor properties.
  const bool has_accessor = context_->NativeOf(-1).accessor != nullptr;
  duk_pop(ctx);
  if (!has_accessor) return false;
  PushKey(context_.get(), key);
  // The getter and setter are shared C functions that look up the accessor from this at call time,
  // so one pair serves every key.
  duk_push_c_function(ctx, AccessorGetter, 1);
  duk_push_c_function(ctx, AccessorSetter, 2);
  duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER |
                     DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTENUM)) flags |= DUK_DEFPROP_ENUMERABLE;
  if (!(attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE)) flags |= DUK_DEFPROP_CONFIGURABLE;
  // Three extra values (key, getter, setter) plus the object: DefPropCall's accessor case.
  if (!Protected(DefPropCall, 3, &flags)) return false;
  duk_pop(ctx);
  return true;
}

// Keys are appended, so the vector is not cleared first.
bool ValueImpl::GetKeys(std::vector<CefString>& keys) {
  if (!Live()) return false;
  if (!Protected(KeysCall, 0, nullptr)) return false;
  duk_context* ctx = context_->duk();
  const duk_size_t count = duk_get_length(ctx, -1);
  for (duk_size_t i = 0; i < count; ++i) {
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
    duk_size_t size = 0;
    const char* text = duk_get_lstring(ctx, -1, &size);
    // A key that is not a string comes back as an empty string.
    keys.push_back(Cesu8ToWide(std::string(text ? text : "", text ? size : 0)));
    duk_pop(ctx);
  }
  duk_pop(ctx);
  return true;
}

int ValueImpl::GetArrayLength() {
  // Non-arrays and failed length reads both give 0.
  if (!Live() || !is_array_) return 0;
  if (!Protected(LengthCall, 0, nullptr)) return 0;
  const int length = static_cast<int>(duk_get_uint(context_->duk(), -1));
  duk_pop(context_->duk());
  return length;
}

CefString ValueImpl::GetFunctionName() {
  if (!Live() || !is_function_) return CefString();
  // A function made by CreateFunction gives its registered name; any other reads its script "name"
  // property.
  if (handler_id_)
    return context_->GetHandlerName(handler_id_);
  CefRefPtr<CefV8Value> name = GetValue("name");
  return name ? name->GetStringValue() : CefString();
}

CefRefPtr<CefV8Handler> ValueImpl::GetFunctionHandler() {
  if (!Live() || !handler_id_) return nullptr;
  return context_->GetHandler(handler_id_);
}

CefRefPtr<CefV8Value> ValueImpl::ExecuteFunction(CefRefPtr<CefV8Value> object,
                                                 const CefV8ValueList& arguments) {
  if (!Live() || !is_function_) return nullptr;
  // Clears any earlier exception, so HasException after the call reflects this call only.
  exception_ = nullptr;
  duk_context* ctx = context_->duk();
  // The stack only guarantees room for a few values without asking.
  if (!duk_check_stack(ctx, static_cast<duk_idx_t>(arguments.size()) + 2)) return nullptr;
  // A local reference keeps the context object alive for the whole call, whatever the script
  // releases meanwhile.
  CefRefPtr<ScriptContext> keep = context_;
  // The context is current during the call, so the Create functions work inside handlers the
  // script reaches.
  ScriptContext::Scope scope(context_.get());
  context_->PushKept(ref_);
  if (object)
    PushValue(context_.get(), object);
  else
    duk_push_undefined(ctx);
  for (const auto& argument : arguments)
    PushValue(context_.get(), argument);
  // duk_pcall_method consumes [function, this, arguments...] and leaves the result or the error.
  const bool ok = duk_pcall_method(ctx, static_cast<duk_idx_t>(arguments.size())) ==
                  DUK_EXEC_SUCCESS;
  // If the call made the context invalid, its stack is not touched again and null is returned.
  if (!context_->IsValid())
    return nullptr;
  CefRefPtr<CefV8Value> result;
  if (ok)
    result = WrapValue(context_.get(), -1);
  else
    exception_ = MakeException(context_.get(), -1);
  duk_pop(ctx);
  return result;
}

CefRefPtr<CefV8Value> ValueImpl::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  // Each heap is a context of its own: a function runs in the one it was
  // made in.
  if (context && !context->IsSame(context_.get()))
    return nullptr;
  return ExecuteFunction(object, arguments);
}

// How a native call ends: with undefined, with the value left on top, or by throwing the error
// left on top.
enum CallOutcome { kReturnUndefined, kReturnValue, kThrow };

// The C++ side of a native function call. Leaves the result or the error
// object on the stack, as the outcome says.
CallOutcome RunHandler(duk_context* ctx) {
  ScriptContext* context = ScriptContext::FromDuk(ctx);
  // A C function's stack starts holding only its arguments, so the top gives the argument count.
  const duk_idx_t count = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kHandlerKey);
  const uint32_t id = duk_is_number(ctx, -1) ? duk_get_uint(ctx, -1) : 0;
  duk_pop_2(ctx);
  // An unknown id or a lightfunc without the key gives id 0; if no handler is found the call
  // returns undefined.
  CefRefPtr<CefV8Handler> handler = context->GetHandler(id);
  if (!handler)
    return kReturnUndefined;

  CefRefPtr<ScriptContext> keep(context);
  ScriptContext::Scope scope(context);
  CefV8ValueList arguments;
  for (duk_idx_t i = 0; i < count; ++i)
    arguments.push_back(WrapValue(context, i));
  duk_push_this(ctx);
  CefRefPtr<CefV8Value> object = WrapValue(context, -1);
  duk_pop(ctx);

  CefRefPtr<CefV8Value> retval;
  CefString exception;
  // A handler that returns false, or that made the context invalid, gives undefined, and any
  // exception it set is dropped.
  if (!handler->Execute(context->GetHandlerName(id), object, arguments, retval,
                        exception) ||
      !context->IsValid())
    return kReturnUndefined;
  if (!exception.empty()) {
    const std::string message = WideToCesu8(exception.ToWString());
    // The message is passed through "%s", so any '%' in it is not read as a format directive.
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message.c_str());
    return kThrow;
  }
  if (!retval)
    return kReturnUndefined;
  PushValue(context, retval);
  return kReturnValue;
}

// Returning 1 makes the value on top the result, and 0 makes it undefined. duk_throw does not
// return.
duk_ret_t NativeFunction(duk_context* ctx) {
  switch (RunHandler(ctx)) {
    case kThrow: return duk_throw(ctx);
    case kReturnValue: return 1;
    default: return 0;
  }
}

// An index the interceptor's indexed Get and Set take: a canonical decimal
// array index that fits an int.
bool IndexOfKey(const std::wstring& key, int* index) {
  // Example: "0" and "42" pass, "042" is not canonical and fails, and more than ten digits fails
  // before the long long could overflow.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == L'0'))
    return false;
  long long value = 0;
  for (wchar_t c : key) {
    if (c < L'0' || c > L'9') return false;
    value = value * 10 + (c - L'0');
  }
  // Ten digits can still exceed the int maximum, as in "4294967295".
  if (value > std::numeric_limits<int>::max()) return false;
  *index = static_cast<int>(value);
  return true;
}

// Runs the C++ side of one property access: the accessor, or the
// interceptor, that the object at `holder` stands for. `key`, `receiver` and
// `value` are stack indexes; `value` is DUK_INVALID_INDEX for a read.
// Leaves the result or the error on the stack, as the outcome says; a
// handled assignment gives kReturnValue with nothing pushed.
CallOutcome RunNative(duk_context* ctx, bool interceptor, duk_idx_t holder, duk_idx_t key,
                      duk_idx_t receiver, duk_idx_t value) {
  ScriptContext* context = ScriptContext::FromDuk(ctx);
  const ScriptContext::Native native = context->NativeOf(holder);
  // Traps may be given a number key (o[4]); property names are strings.
  if (duk_is_number(ctx, key))
    duk_to_string(ctx, key);
  // Without the matching native part, or with a symbol key, the access is left unanswered; the
  // interceptor traps then fall back to the target.
  if ((interceptor ? !native.interceptor : !native.accessor) || !duk_is_string(ctx, key) ||
      duk_is_symbol(ctx, key))
    return kReturnUndefined;
  CefRefPtr<ScriptContext> keep(context);
  ScriptContext::Scope scope(context);
  duk_size_t size = 0;
  const char* text = duk_get_lstring(ctx, key, &size);
  const CefString name(Cesu8ToWide(std::string(text, size)));
  // The value index alone tells a read from a write.
  const bool write = value != DUK_INVALID_INDEX;
  CefRefPtr<CefV8Value> object = WrapValue(context, receiver);
  CefRefPtr<CefV8Value> assigned = write ? WrapValue(context, value) : nullptr;
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  bool handled;
  int index = 0;
  if (!interceptor) {
    handled = write ? native.accessor->Set(name, object, assigned, exception)
                    : native.accessor->Get(name, object, retval, exception);
  } else if (IndexOfKey(name.ToWString(), &index)) {
    handled = write ? native.interceptor->Set(index, object, assigned, exception)
                    : native.interceptor->Get(index, object, retval, exception);
  } else {
    handled = write ? native.interceptor->Set(name, object, assigned, exception)
                    : native.interceptor->Get(name, object, retval, exception);
  }
  // Unhandled accesses give undefined, so the interceptor traps fall back to the target.
  if (!handled || !context->IsValid())
    return kReturnUndefined;
  if (!exception.empty()) {
    const std::string message = WideToCesu8(exception.ToWString());
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message.c_str());
    return kThrow;
  }
  if (write)
    return kReturnValue;
  if (!retval)
    return kReturnUndefined;
  PushValue(context, retval);
  return kReturnValue;
}

// Accessor properties: the getter gets (key), the setter (value, key), each
// with the object as this.
duk_ret_t AccessorGetter(duk_context* ctx) {
  duk_push_this(ctx);
  // Stack [key, this]: the key is at 0, and the this object at 1 serves as both holder and
  // receiver.
  switch (RunNative(ctx, false, 1, 0, 1, DUK_INVALID_INDEX)) {
    case kThrow: return duk_throw(ctx);
    case kReturnValue: return 1;
    default: return 0;
  }
}

duk_ret_t AccessorSetter(duk_context* ctx) {
  duk_push_this(ctx);
  // Stack [value, key, this]. Only a throw matters; the setter always returns undefined.
  if (RunNative(ctx, false, 2, 1, 2, 0) == kThrow) return duk_throw(ctx);
  return 0;
}

// The Proxy traps of an object with an interceptor: get (target, key,
// receiver) and set (target, key, value, receiver). What the interceptor
// leaves unanswered goes to the target.
duk_ret_t InterceptorGet(duk_context* ctx) {
  // Trap arguments are [target, key, receiver]. The Native record is on the target, so index 0 is
  // the holder. Unanswered reads get the property from the target.
  switch (RunNative(ctx, true, 0, 1, 2, DUK_INVALID_INDEX)) {
    case kThrow: return duk_throw(ctx);
    case kReturnValue: return 1;
    default:
      duk_dup(ctx, 1);
      duk_get_prop(ctx, 0);
      return 1;
  }
}

duk_ret_t InterceptorSet(duk_context* ctx) {
  // Trap arguments are [target, key, value, receiver]. Unanswered writes are stored on the target.
  switch (RunNative(ctx, true, 0, 1, 3, 2)) {
    case kThrow: return duk_throw(ctx);
    case kReturnValue: break;
    default:
      duk_dup(ctx, 1);
      duk_dup(ctx, 2);
      duk_put_prop(ctx, 0);
      break;
  }
  // Returning true tells the Proxy the assignment succeeded.
  duk_push_true(ctx);
  return 1;
}

// Pushes an object that stands for an accessor and an interceptor (either
// may be null). Runs protected: making a Proxy may throw.
struct NativeObjectRequest {
  CefRefPtr<CefV8Accessor> accessor;
  CefRefPtr<CefV8Interceptor> interceptor;
};
// The Native record is attached to the plain object, and that object becomes the Proxy's target,
// which the traps find at index 0.
duk_ret_t MakeNativeObjectCall(duk_context* ctx, void* udata) {
  const auto* request = static_cast<const NativeObjectRequest*>(udata);
  duk_push_object(ctx);
  ScriptContext::Native native;
  native.accessor = request->accessor;
  native.interceptor = request->interceptor;
  ScriptContext::FromDuk(ctx)->AttachNative(-1, native);
  if (!request->interceptor) return 1;
  duk_push_object(ctx);
  duk_push_c_function(ctx, InterceptorGet, 3);
  duk_put_prop_string(ctx, -2, "get");
  duk_push_c_function(ctx, InterceptorSet, 4);
  duk_put_prop_string(ctx, -2, "set");
  // duk_push_proxy pops the target and the handler object and leaves the proxy as the one result.
  duk_push_proxy(ctx, 0);
  return 1;
}

// Pushes new Date(milliseconds since 1970 UTC).
duk_ret_t MakeDateCall(duk_context* ctx, void* udata) {
  // Uses the context's Date constructor, passing one argument.
  ScriptContext::FromDuk(ctx)->PushDateConstructor();
  duk_push_number(ctx, *static_cast<const double*>(udata));
  duk_new(ctx, 1);
  return 1;
}

// Sets the function's "name", which is read-only but configurable.
duk_ret_t NameFunctionCall(duk_context* ctx, void*) {
  // The stack ends [function, name].
  const duk_idx_t function = duk_get_top(ctx) - 2;
  duk_push_string(ctx, "name");
  duk_dup(ctx, function + 1);
  // FORCE is needed because "name" is not writable; it works since the property is configurable.
  duk_def_prop(ctx, function, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
  // Pops the name, leaving no result, so the caller gets undefined or the error.
  duk_pop(ctx);
  return 0;
}

}  // namespace

CefRefPtr<CefV8Value> WrapValue(ScriptContext* context, duk_idx_t index) {
  duk_context* ctx = context->duk();
  // Normalized so that the index still names the same slot after the pushes made while wrapping.
  index = duk_normalize_index(ctx, index);
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_NULL: return new ValueImpl(Kind::kNull);
    case DUK_TYPE_BOOLEAN: {
      CefRefPtr<ValueImpl> value = new ValueImpl(Kind::kBool);
      value->bool_ = duk_get_boolean(ctx, index);
      return value.get();
    }
    case DUK_TYPE_NUMBER: return ValueImpl::Number(duk_get_number(ctx, index)).get();
    case DUK_TYPE_STRING: {
      CefRefPtr<ValueImpl> value = new ValueImpl(Kind::kString);
      duk_size_t size = 0;
      const char* text = duk_get_lstring(ctx, index, &size);
      value->string_ = Cesu8ToWide(std::string(text, size));
      return value.get();
    }
    // Object, lightfunc and buffer values are all wrapped as objects. Anything else, including a
    // missing index, becomes undefined.
    case DUK_TYPE_OBJECT:
    case DUK_TYPE_LIGHTFUNC:
    case DUK_TYPE_BUFFER:
      return ValueImpl::Object(context, index).get();
    default: return new ValueImpl(Kind::kUndefined);
  }
}

void PushValue(ScriptContext* context, CefRefPtr<CefV8Value> value) {
  if (!value) {
    duk_push_undefined(context->duk());
    return;
  }
  // Every value is assumed to be a ValueImpl.
  static_cast<ValueImpl*>(value.get())->Push(context);
}

}  // namespace cefstandin

using cefstandin::ScriptContext;
using cefstandin::ValueImpl;
using cefstandin::Kind;

// Both the current and the entered context are the one current script context.
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  return ScriptContext::Current();
}

CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  return ScriptContext::Current();
}

bool CefV8Context::InContext() { return ScriptContext::Current() != nullptr; }

// Primitive values need no context and can be made from any thread.
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return new ValueImpl(Kind::kUndefined); }

CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return new ValueImpl(Kind::kNull); }

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  CefRefPtr<ValueImpl> v = new ValueImpl(Kind::kBool);
  v->bool_ = value;
  return v.get();
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) {
  CefRefPtr<ValueImpl> v = new ValueImpl(Kind::kInt);
  v->int_ = value;
  return v.get();
}

CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) {
  CefRefPtr<ValueImpl> v = new ValueImpl(Kind::kUInt);
  v->uint_ = value;
  return v.get();
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  CefRefPtr<ValueImpl> v = new ValueImpl(Kind::kDouble);
  v->double_ = value;
  return v.get();
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  CefRefPtr<ValueImpl> v = new ValueImpl(Kind::kString);
  v->string_ = value.ToWString();
  return v.get();
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(
    CefRefPtr<CefV8Accessor> accessor, CefRefPtr<CefV8Interceptor> interceptor) {
  // Object-like values are made in the current context and are null when there is none or it is no
  // longer valid.
  ScriptContext* context = ScriptContext::Current();
  if (!context || !context->IsValid())
    return nullptr;
  duk_context* ctx = context->duk();
  if (!accessor && !interceptor) {
    duk_push_object(ctx);
  } else {
    cefstandin::NativeObjectRequest request{accessor, interceptor};
    // Run protected because creating the Proxy may throw; the error is popped and null returned.
    if (duk_safe_call(ctx, cefstandin::MakeNativeObjectCall, &request, 0, 1) !=
        DUK_EXEC_SUCCESS) {
      duk_pop(ctx);
      return nullptr;
    }
  }
  CefRefPtr<CefV8Value> value = cefstandin::WrapValue(context, -1);
  duk_pop(ctx);
  return value;
}

CefRefPtr<CefV8Value> CefV8Value::CreateDate(const CefTime& date) {
  ScriptContext* context = ScriptContext::Current();
  // The difference between this record and the date, which cef_time_delta computes, is passed on
  // as milliseconds. A date it cannot compute gives null.
  const cef_time_t epoch = {1970, 1, 4, 1, 0, 0, 0, 0};
  long long since_epoch = 0;
  if (!context || !context->IsValid() || !cef_time_delta(&epoch, &date, &since_epoch))
    return nullptr;
  double milliseconds = static_cast<double>(since_epoch);
  if (duk_safe_call(context->duk(), cefstandin::MakeDateCall, &milliseconds, 0, 1) !=
      DUK_EXEC_SUCCESS) {
    duk_pop(context->duk());
    return nullptr;
  }
  CefRefPtr<CefV8Value> value = cefstandin::WrapValue(context, -1);
  duk_pop(context->duk());
  return value;
}

CefRefPtr<CefV8Value> CefV8Value::CreateArrayBuffer(
    void* buffer, size_t length, CefRefPtr<CefV8ArrayBufferReleaseCallback> release_callback) {
  ScriptContext* context = ScriptContext::Current();
  if (!context || !context->IsValid() || !release_callback)
    return nullptr;
  duk_context* ctx = context->duk();
  // The buffer points at the caller's memory, and length bytes of it are used without copying.
  duk_push_external_buffer(ctx);
  duk_config_buffer(ctx, -1, buffer, length);
  duk_push_buffer_object(ctx, -1, 0, length, DUK_BUFOBJ_ARRAYBUFFER);
  // Removes the plain buffer, leaving only the ArrayBuffer object above the previous top.
  duk_remove(ctx, -2);
  ScriptContext::Native native;
  // The pointer and release callback are attached to the object in its Native record, which is why
  // a null callback is refused.
  native.buffer = buffer;
  native.release = release_callback;
  context->AttachNative(-1, native);
  cefstandin::CountArrayBufferCreated();
  CefRefPtr<CefV8Value> value = cefstandin::WrapValue(context, -1);
  duk_pop(ctx);
  return value;
}

CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  ScriptContext* context = ScriptContext::Current();
  if (!context || !context->IsValid())
    return nullptr;
  duk_context* ctx = context->duk();
  duk_push_array(ctx);
  // Setting length makes an array of that length with no elements; 0 or a negative length leaves
  // it empty.
  if (length > 0) {
    duk_push_int(ctx, length);
    duk_put_prop_string(ctx, -2, "length");
  }
  CefRefPtr<CefV8Value> value = cefstandin::WrapValue(context, -1);
  duk_pop(ctx);
  return value;
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name,
                                                 CefRefPtr<CefV8Handler> handler) {
  ScriptContext* context = ScriptContext::Current();
  if (!context || !context->IsValid() || !handler)
    return nullptr;
  duk_context* ctx = context->duk();
  // The handler is registered with the context, and its id goes under the hidden key, where
  // RunHandler and GetFunctionHandler find it.
  const uint32_t id = context->AddHandler(handler, name);
  // DUK_VARARGS leaves every argument on the stack, so RunHandler wraps them all.
  duk_push_c_function(ctx, cefstandin::NativeFunction, DUK_VARARGS);
  duk_push_uint(ctx, id);
  duk_put_prop_string(ctx, -2, cefstandin::kHandlerKey);
  // The copy and the name are consumed by the protected call, which leaves one result; the pop
  // removes it and leaves the original function on top.
  duk_dup(ctx, -1);
  cefstandin::PushKey(context, name);
  // A name that cannot be set leaves the function nameless, nothing more.
  duk_safe_call(ctx, cefstandin::NameFunctionCall, nullptr, 2, 1);
  duk_pop(ctx);
  CefRefPtr<CefV8Value> value = cefstandin::WrapValue(context, -1);
  duk_pop(ctx);
  return value;
}
