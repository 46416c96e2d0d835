// Script contexts and values of a renderer, backed by the Duktape engine.
//
// Values follow V8's answers: every number IsDouble; IsInt only for whole
// numbers in the int32 range and IsUInt for those in the uint32 range;
// IsObject is true for arrays, dates and functions. Objects, arrays and
// functions need a current context (entered, or the one running the calling
// script) to be created; the other Create* do not. Use values on the thread
// of their context only.
//
// An object made with an accessor calls it for the properties declared with
// SetValue(key, access control, attribute); one made with an interceptor
// (a script Proxy) asks it first for every named or indexed read and
// assignment, and uses its own properties for what it leaves unanswered.
// SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE) on either assigns, so it
// reaches the accessor or interceptor; other attributes define the property.

#ifndef CEF_INCLUDE_CEF_V8_H_
#define CEF_INCLUDE_CEF_V8_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/internal/cef_time.h"

class CefV8Exception;
class CefV8Handler;
class CefV8Value;

typedef cef_v8_accesscontrol_t CefV8AccessControl;
typedef cef_v8_propertyattribute_t CefV8PropertyAttribute;
typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

class CefV8Context : public virtual CefBaseRefCounted {
 public:
  // The context whose script is running, else the most recently entered
  // one, else null.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  static CefRefPtr<CefV8Context> GetEnteredContext();
  static bool InContext();

  // False once the context has been released (its page went away).
  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  // The global object; `window` refers to it.
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
  // Runs `code`; true with its result in `retval`, or false with the error
  // in `exception`.
  virtual bool Eval(const CefString& code, const CefString& script_url,
                    int start_line, CefRefPtr<CefV8Value>& retval,
                    CefRefPtr<CefV8Exception>& exception) = 0;
};

// The native side of a function made by CefV8Value::CreateFunction. Return
// true to answer the call: `retval` becomes the result (undefined when left
// null) unless `exception` is set, which throws an Error with that message.
// Returning false makes the call give undefined.
class CefV8Handler : public virtual CefBaseRefCounted {
 public:
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

class CefV8Accessor : public virtual CefBaseRefCounted {
 public:
  virtual bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
  virtual bool Set(const CefString& name, const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value,
                   CefString& exception) = 0;
};

class CefV8Interceptor : public virtual CefBaseRefCounted {
 public:
  virtual bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
  virtual bool Get(int index, const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
  virtual bool Set(const CefString& name, const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value,
                   CefString& exception) = 0;
  virtual bool Set(int index, const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value,
                   CefString& exception) = 0;
};

// Frees the memory of an array buffer made by CefV8Value::CreateArrayBuffer
// once the engine no longer holds it: when the script object is collected,
// or at the latest when its context is released.
class CefV8ArrayBufferReleaseCallback : public virtual CefBaseRefCounted {
 public:
  virtual void ReleaseBuffer(void* buffer) = 0;
};

class CefV8Exception : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetMessage() = 0;
  virtual CefString GetSourceLine() = 0;
  virtual CefString GetScriptResourceName() = 0;
  virtual int GetLineNumber() = 0;
  virtual int GetStartPosition() = 0;
  virtual int GetEndPosition() = 0;
  virtual int GetStartColumn() = 0;
  virtual int GetEndColumn() = 0;
};

class CefV8StackTrace : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual int GetFrameCount() = 0;
};

class CefV8Value : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32 value);
  static CefRefPtr<CefV8Value> CreateUInt(uint32 value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  // A Date at that UTC time; null without a current context or for a time
  // that is not valid (or before 1601).
  static CefRefPtr<CefV8Value> CreateDate(const CefTime& date);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  // Null without a current context. Both an accessor and an interceptor may
  // be given.
  static CefRefPtr<CefV8Value> CreateObject(
      CefRefPtr<CefV8Accessor> accessor,
      CefRefPtr<CefV8Interceptor> interceptor);
  // An ArrayBuffer over `length` bytes at `buffer`, which stays the caller's
  // memory until `release_callback` is given it back. Null without a current
  // context or a release callback.
  static CefRefPtr<CefV8Value> CreateArrayBuffer(
      void* buffer, size_t length,
      CefRefPtr<CefV8ArrayBufferReleaseCallback> release_callback);
  static CefRefPtr<CefV8Value> CreateArray(int length);
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name,
                                              CefRefPtr<CefV8Handler> handler);

  virtual bool IsValid() = 0;
  virtual bool IsUndefined() = 0;
  virtual bool IsNull() = 0;
  virtual bool IsBool() = 0;
  virtual bool IsInt() = 0;
  virtual bool IsUInt() = 0;
  virtual bool IsDouble() = 0;
  virtual bool IsDate() = 0;
  virtual bool IsString() = 0;
  virtual bool IsObject() = 0;
  virtual bool IsArray() = 0;
  virtual bool IsFunction() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Value> that) = 0;

  virtual bool GetBoolValue() = 0;
  // Whole part of the number as int32 (wrapping as V8's Int32Value does).
  virtual int32 GetIntValue() = 0;
  virtual uint32 GetUIntValue() = 0;
  virtual double GetDoubleValue() = 0;
  // The text of a string; "" for every other type.
  virtual CefString GetStringValue() = 0;

  // The last exception thrown by a call through this value.
  virtual bool HasException() = 0;
  virtual CefRefPtr<CefV8Exception> GetException() = 0;
  virtual bool ClearException() = 0;

  virtual bool HasValue(const CefString& key) = 0;
  virtual bool HasValue(int index) = 0;
  virtual bool DeleteValue(const CefString& key) = 0;
  virtual bool DeleteValue(int index) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(const CefString& key) = 0;
  virtual CefRefPtr<CefV8Value> GetValue(int index) = 0;
  virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                        CefV8PropertyAttribute attribute) = 0;
  // Declares `key` as a property served by the object's accessor; false for
  // an object made without one.
  virtual bool SetValue(const CefString& key, CefV8AccessControl settings,
                        CefV8PropertyAttribute attribute) = 0;
  virtual bool SetValue(int index, CefRefPtr<CefV8Value> value) = 0;
  // Own enumerable keys, in the engine's order.
  virtual bool GetKeys(std::vector<CefString>& keys) = 0;
  virtual int GetArrayLength() = 0;
  virtual CefString GetFunctionName() = 0;
  virtual CefRefPtr<CefV8Handler> GetFunctionHandler() = 0;
  // Calls the function with `object` as this (the global when null). Gives
  // the result, or null when it threw (see GetException).
  virtual CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments) = 0;
  virtual CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) = 0;
};

#endif  // CEF_INCLUDE_CEF_V8_H_
