/*
 * Times single CEF V8 operations. Each PerfTest function builds its fixtures outside the timed
 * loop, then TimeRepetitions runs a lambda the requested number of times between two clock
 * readings. The returned value is the elapsed milliseconds. Whatever a run creates is discarded
 * when its CefRefPtr temporary is released, so that release is timed too. Several tests call
 * CefV8Context::GetCurrentContext, so they need a context to be current when they run. Each entry
 * in the V8Benchmarks table pairs a stringised name with its function and kDefaultIterations, and
 * kV8BenchmarkCount is derived from the table's size.
 */
#include "CEF_Container/renderer/v8_benchmarks.h"

#include <cstdlib>

#include "include/cef_v8.h"
#include "include/internal/cef_time.h"

namespace client {
namespace performance_test {
namespace {

// Every table entry uses this count.
const int kDefaultIterations = 10000;

CefTime StartClock() {
  CefTime start;
  // Fills start with the current wall-clock time.
  cef_time_now(&start);
  return start;
}

// Whole milliseconds from `start` until now.
int64 StopClock(const CefTime& start) {
  CefTime end;
  cef_time_now(&end);
  long long delta = 0;
  // cef_time_delta reports through a long long out-parameter, which is converted to int64 on
  // return.
  cef_time_delta(&start, &end, &delta);
  return delta;
}

// Times `iterations` runs of `operation`; what one run makes goes with it.
template <typename Operation>
int64 TimeRepetitions(int iterations, Operation operation) {
  // The clock starts only here, so setup done by the caller is not timed; zero or negative
  // iterations skip the loop.
  const CefTime start = StartClock();
  for (int i = 0; i < iterations; ++i) operation();
  return StopClock(start);
}

// An object whose property `name` holds `value`, or is served by `accessor`
// and was assigned `value` once.
CefRefPtr<CefV8Value> ObjectHolding(const CefString& name, CefRefPtr<CefV8Value> value,
                                    CefRefPtr<CefV8Accessor> accessor) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor, nullptr);
  // The access-control overload registers the name as an accessor property first, so the next
  // SetValue goes through the accessor's Set instead of creating a plain property.
  if (accessor) object->SetValue(name, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
  return object;
}

// An array of one element, `value`.
CefRefPtr<CefV8Value> ArrayHolding(CefRefPtr<CefV8Value> value) {
  // Length 1 is fixed at creation, so SetValue(0, ...) fills an existing slot.
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  array->SetValue(0, value);
  return array;
}

int64 PerfTestV8NullCreate(int iterations) {
  // The returned value is dropped at once, so each run times creation together with release.
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateNull(); });
}

int64 PerfTestV8BoolCreate(int iterations) {
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateBool(true); });
}

int64 PerfTestV8IntCreate(int iterations) {
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateInt(-5); });
}

int64 PerfTestV8UIntCreate(int iterations) {
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateUInt(10); });
}

int64 PerfTestV8DoubleCreate(int iterations) {
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateDouble(12.432); });
}

int64 PerfTestV8DateCreate(int iterations) {
  return TimeRepetitions(iterations, [] {
    // 1 January 2012, a Sunday.
    const cef_time_t fields = {2012, 1, 0, 1, 0, 0, 0, 0};
    // The date fields are rebuilt and converted to CefTime inside the lambda, so that conversion
    // is timed with each CreateDate.
    CefV8Value::CreateDate(CefTime(fields));
  });
}

int64 PerfTestV8StringCreate(int iterations) {
  // The string is built once, so only CreateString itself is timed.
  CefString text = "test string";
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateString(text); });
}

int64 PerfTestV8ArrayCreate(int iterations) {
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateArray(1); });
}

int64 PerfTestV8ArraySetValue(int iterations) {
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  // Index 0 already holds value, so each timed SetValue overwrites the element rather than growing
  // the array.
  CefRefPtr<CefV8Value> array = ArrayHolding(value);
  return TimeRepetitions(iterations, [&] { array->SetValue(0, value); });
}

int64 PerfTestV8ArrayGetValue(int iterations) {
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = ArrayHolding(value);
  return TimeRepetitions(iterations, [&] { array->GetValue(0); });
}

int64 PerfTestV8FunctionCreate(int iterations) {
  // The function is never called here, so Execute's return value has no effect; only creation is
  // timed.
  class Handler : public CefV8Handler {
   public:
    Handler() {}
    bool Execute(const CefString& /*name*/, CefRefPtr<CefV8Value> /*object*/,
                 const CefV8ValueList& /*arguments*/, CefRefPtr<CefV8Value>& /*retval*/,
                 CefString& /*exception*/) override {
      return false;
    }
    IMPLEMENT_REFCOUNTING(Handler);
  };

  CefString name = "name";
  CefRefPtr<CefV8Handler> handler = new Handler();
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateFunction(name, handler); });
}

// Answers a call with nothing: no result, no exception.
class EmptyAnswerHandler : public CefV8Handler {
 public:
  EmptyAnswerHandler() {}
  bool Execute(const CefString& /*name*/, CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& /*arguments*/, CefRefPtr<CefV8Value>& /*retval*/,
               CefString& /*exception*/) override {
    return true;
  }
  IMPLEMENT_REFCOUNTING(EmptyAnswerHandler);
};

int64 PerfTestV8FunctionExecute(int iterations) {
  CefString name = "name";
  CefRefPtr<CefV8Handler> handler = new EmptyAnswerHandler();
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  // The current context's global object serves as the receiver for each call, with an empty
  // argument list.
  CefRefPtr<CefV8Value> object = CefV8Context::GetCurrentContext()->GetGlobal();
  CefV8ValueList arguments;
  return TimeRepetitions(iterations, [&] { function->ExecuteFunction(object, arguments); });
}

int64 PerfTestV8FunctionExecuteWithContext(int iterations) {
  CefString name = "name";
  CefRefPtr<CefV8Handler> handler = new EmptyAnswerHandler();
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefV8Value> object = context->GetGlobal();
  CefV8ValueList arguments;
  // Differs from PerfTestV8FunctionExecute only in passing the context explicitly on every call.
  return TimeRepetitions(iterations,
                         [&] { function->ExecuteFunctionWithContext(context, object, arguments); });
}

int64 PerfTestV8ObjectCreate(int iterations) {
  // With neither accessor nor interceptor, this is a plain object.
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateObject(nullptr, nullptr); });
}

int64 PerfTestV8ObjectCreateWithAccessor(int iterations) {
  class Accessor : public CefV8Accessor {
   public:
    Accessor() {}
    // No property is ever registered for access control here, so Get and Set are never reached;
    // only creation is timed.
    bool Get(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             CefRefPtr<CefV8Value>& /*retval*/, CefString& /*exception*/) override {
      return true;
    }
    bool Set(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             const CefRefPtr<CefV8Value> /*value*/, CefString& /*exception*/) override {
      return true;
    }
    IMPLEMENT_REFCOUNTING(Accessor);
  };

  CefRefPtr<CefV8Accessor> accessor = new Accessor();
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateObject(accessor, nullptr); });
}

int64 PerfTestV8ObjectCreateWithInterceptor(int iterations) {
  class Interceptor : public CefV8Interceptor {
   public:
    Interceptor() {}
    // Named and indexed overloads must all be overridden; no property is touched, so none of them
    // runs.
    bool Get(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             CefRefPtr<CefV8Value>& /*retval*/, CefString& /*exception*/) override {
      return true;
    }
    bool Get(int /*index*/, const CefRefPtr<CefV8Value> /*object*/,
             CefRefPtr<CefV8Value>& /*retval*/, CefString& /*exception*/) override {
      return true;
    }
    bool Set(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             const CefRefPtr<CefV8Value> /*value*/, CefString& /*exception*/) override {
      return true;
    }
    bool Set(int /*index*/, const CefRefPtr<CefV8Value> /*object*/,
             const CefRefPtr<CefV8Value> /*value*/, CefString& /*exception*/) override {
      return true;
    }
    IMPLEMENT_REFCOUNTING(Interceptor);
  };

  CefRefPtr<CefV8Interceptor> interceptor = new Interceptor();
  return TimeRepetitions(iterations, [&] { CefV8Value::CreateObject(nullptr, interceptor); });
}

int64 PerfTestV8ObjectSetValue(int iterations) {
  CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  // The property already exists, so each timed SetValue replaces it rather than adding a new one.
  CefRefPtr<CefV8Value> object = ObjectHolding(name, value, nullptr);
  return TimeRepetitions(iterations,
                         [&] { object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE); });
}

int64 PerfTestV8ObjectGetValue(int iterations) {
  CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = ObjectHolding(name, value, nullptr);
  return TimeRepetitions(iterations, [&] { object->GetValue(name); });
}

int64 PerfTestV8ObjectSetValueWithAccessor(int iterations) {
  class Accessor : public CefV8Accessor {
   public:
    Accessor() {}
    bool Get(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             CefRefPtr<CefV8Value>& /*retval*/, CefString& /*exception*/) override {
      return true;
    }
    bool Set(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             const CefRefPtr<CefV8Value> value, CefString& /*exception*/) override {
      // Storing the value makes each timed SetValue do the accessor's work, not just reach it.
      value_ = value;
      return true;
    }
    CefRefPtr<CefV8Value> value_;
    IMPLEMENT_REFCOUNTING(Accessor);
  };

  CefRefPtr<CefV8Accessor> accessor = new Accessor();
  CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = ObjectHolding(name, value, accessor);
  return TimeRepetitions(iterations,
                         [&] { object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE); });
}

int64 PerfTestV8ObjectGetValueWithAccessor(int iterations) {
  class Accessor : public CefV8Accessor {
   public:
    // Get answers with this stored bool, so every timed GetValue is served by the accessor.
    Accessor() : value_(CefV8Value::CreateBool(true)) {}
    bool Get(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             CefRefPtr<CefV8Value>& retval, CefString& /*exception*/) override {
      retval = value_;
      return true;
    }
    bool Set(const CefString& /*name*/, const CefRefPtr<CefV8Value> /*object*/,
             const CefRefPtr<CefV8Value> /*value*/, CefString& /*exception*/) override {
      return true;
    }
    CefRefPtr<CefV8Value> value_;
    IMPLEMENT_REFCOUNTING(Accessor);
  };

  CefRefPtr<CefV8Accessor> accessor = new Accessor();
  CefString name = "name";
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  // ObjectHolding's initial assignment goes through Set, which this accessor ignores.
  CefRefPtr<CefV8Value> object = ObjectHolding(name, value, accessor);
  return TimeRepetitions(iterations, [&] { object->GetValue(name); });
}

int64 PerfTestV8ArrayBufferCreate(int iterations) {
  class ReleaseCallback : public CefV8ArrayBufferReleaseCallback {
   public:
    ReleaseCallback() {}
    // Frees with std::free to match the std::malloc in the lambda below; it runs whenever V8
    // releases a buffer.
    void ReleaseBuffer(void* buffer) override { std::free(buffer); }
    IMPLEMENT_REFCOUNTING(ReleaseCallback);
  };

  CefRefPtr<CefV8ArrayBufferReleaseCallback> release_callback = new ReleaseCallback();
  return TimeRepetitions(iterations, [&] {
    // Each run allocates 4 fresh bytes, so the allocation is timed along with CreateArrayBuffer.
    const size_t size = 4;
    CefV8Value::CreateArrayBuffer(std::malloc(size), size, release_callback);
  });
}

int64 PerfTestV8ContextEnterExit(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  return TimeRepetitions(iterations, [&] {
    // Enter and Exit are paired on every run, so nesting never accumulates.
    context->Enter();
    context->Exit();
  });
}

int64 PerfTestV8ContextEval(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefString code = "var i = 0;";
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  return TimeRepetitions(iterations,
                         [&] { context->Eval(code, CefString(), 0, result, exception); });
}

}  // namespace
}  // namespace performance_test

// #name turns V8NullCreate into the string "V8NullCreate", and PerfTest##name pastes the name into
// PerfTestV8NullCreate.
#define V8_BENCHMARK(name) \
  { #name, performance_test::PerfTest##name, performance_test::kDefaultIterations }

// Each of the 23 PerfTest functions above appears once, in the order they are listed here.
const V8BenchmarkEntry V8Benchmarks[] = {
    V8_BENCHMARK(V8NullCreate),
    V8_BENCHMARK(V8BoolCreate),
    V8_BENCHMARK(V8IntCreate),
    V8_BENCHMARK(V8UIntCreate),
    V8_BENCHMARK(V8DoubleCreate),
    V8_BENCHMARK(V8DateCreate),
    V8_BENCHMARK(V8StringCreate),
    V8_BENCHMARK(V8ArrayCreate),
    V8_BENCHMARK(V8ArraySetValue),
    V8_BENCHMARK(V8ArrayGetValue),
    V8_BENCHMARK(V8FunctionCreate),
    V8_BENCHMARK(V8FunctionExecute),
    V8_BENCHMARK(V8FunctionExecuteWithContext),
    V8_BENCHMARK(V8ObjectCreate),
    V8_BENCHMARK(V8ObjectCreateWithAccessor),
    V8_BENCHMARK(V8ObjectCreateWithInterceptor),
    V8_BENCHMARK(V8ObjectSetValue),
    V8_BENCHMARK(V8ObjectGetValue),
    V8_BENCHMARK(V8ObjectSetValueWithAccessor),
    V8_BENCHMARK(V8ObjectGetValueWithAccessor),
    V8_BENCHMARK(V8ArrayBufferCreate),
    V8_BENCHMARK(V8ContextEnterExit),
    V8_BENCHMARK(V8ContextEval),
};

#undef V8_BENCHMARK

// Derived from the array size (23 here), so adding an entry updates the count by itself.
const size_t kV8BenchmarkCount = sizeof(V8Benchmarks) / sizeof(V8Benchmarks[0]);

}  // namespace client
