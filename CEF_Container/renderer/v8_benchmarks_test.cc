/*
 * Checks the benchmark table's names, order and iteration counts, then runs every benchmark inside
 * a scoped script context from the test hooks. Runs with 0 and -1 iterations must return a small
 * non-negative time, declare no script global `i`, create no array buffer and leave the context
 * current. Runs with 3 iterations must each leave the context current and able to evaluate, leave
 * a numeric `i` behind, and create and later release exactly 3 array buffers.
 */
#include "CEF_Container/renderer/v8_benchmarks.h"

#include <gtest/gtest.h>

#include <string>

#include "include/cef_v8.h"
#include "standins/cef/testing/script_test_hooks.h"

namespace client {
namespace {

using cefstandin::ArrayBufferTally;
using cefstandin::GetArrayBufferTallyForTests;
using cefstandin::ScopedScriptContextForTests;

// Generous: a test that runs nothing reads the clock twice.
const int64 kNothingMs = 1000;

TEST(V8BenchmarksTest, TableHoldsEveryTestInOrder) {
  const char* const kNames[] = {"V8NullCreate",
                                "V8BoolCreate",
                                "V8IntCreate",
                                "V8UIntCreate",
                                "V8DoubleCreate",
                                "V8DateCreate",
                                "V8StringCreate",
                                "V8ArrayCreate",
                                "V8ArraySetValue",
                                "V8ArrayGetValue",
                                "V8FunctionCreate",
                                "V8FunctionExecute",
                                "V8FunctionExecuteWithContext",
                                "V8ObjectCreate",
                                "V8ObjectCreateWithAccessor",
                                "V8ObjectCreateWithInterceptor",
                                "V8ObjectSetValue",
                                "V8ObjectGetValue",
                                "V8ObjectSetValueWithAccessor",
                                "V8ObjectGetValueWithAccessor",
                                "V8ArrayBufferCreate",
                                "V8ContextEnterExit",
                                "V8ContextEval"};
  // ASSERT rather than EXPECT, so a count mismatch stops before the loop reads kNames past its
  // end.
  ASSERT_EQ(kV8BenchmarkCount, sizeof kNames / sizeof kNames[0]);
  for (size_t i = 0; i < kV8BenchmarkCount; ++i) {
    EXPECT_EQ(std::string(V8Benchmarks[i].name), kNames[i]) << i;
    EXPECT_NE(V8Benchmarks[i].test, nullptr) << i;
    // Every entry is meant to run 10000 times.
    EXPECT_EQ(V8Benchmarks[i].iterations, 10000) << i;
  }
}

// What `code` gives as text in `context`.
std::string EvalText(CefRefPtr<CefV8Context> context, const std::string& code) {
  // Eval returns false when the code throws; the message is then returned prefixed with "threw",
  // so a throw shows up as text in the compared value.
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (!context->Eval(code, "check.js", 1, result, exception))
    return "threw " + exception->GetMessage().ToString();
  return result->GetStringValue().ToString();
}

TEST(V8BenchmarksTest, NoOrNegativeIterationsRunNothing) {
  // Counts are compared as differences from this snapshot, so array buffers made by earlier tests
  // do not count.
  const ArrayBufferTally before = GetArrayBufferTallyForTests();
  {
    ScopedScriptContextForTests script;
    for (size_t i = 0; i < kV8BenchmarkCount; ++i) {
      // 0 and -1 cover both sides of "0 or less runs nothing".
      for (int iterations : {0, -1}) {
        const int64 elapsed = V8Benchmarks[i].test(iterations);
        EXPECT_GE(elapsed, 0) << V8Benchmarks[i].name << " " << iterations;
        // Running nothing should only read the clock twice, so anything near kNothingMs means work
        // was done.
        EXPECT_LT(elapsed, kNothingMs) << V8Benchmarks[i].name << " " << iterations;
      }
    }
    // Only an evaluation declares `i`; only a repetition makes an array buffer.
    EXPECT_EQ(EvalText(script.context(), "typeof i"), "undefined");
    // No array buffer created means the array-buffer benchmark never repeated.
    EXPECT_EQ(GetArrayBufferTallyForTests().created, before.created);
    EXPECT_EQ(CefV8Context::GetCurrentContext().get(), script.context().get());
  }
}

// Three iterations keep the test quick; the elapsed time only has to be non-negative.
TEST(V8BenchmarksTest, EveryTestRunsInAScriptContextAndReleasesItsArrayBuffers) {
  const ArrayBufferTally before = GetArrayBufferTallyForTests();
  {
    ScopedScriptContextForTests script;
    for (size_t i = 0; i < kV8BenchmarkCount; ++i) {
      EXPECT_GE(V8Benchmarks[i].test(3), 0) << V8Benchmarks[i].name;
      // Each leaves the context current and working.
      ASSERT_EQ(CefV8Context::GetCurrentContext().get(), script.context().get())
          << V8Benchmarks[i].name;
      // Evaluating after each benchmark shows the context still works, not just that it is still
      // current.
      EXPECT_EQ(EvalText(script.context(), "String(1 + 1)"), "2") << V8Benchmarks[i].name;
    }
    // After real runs the evaluating benchmark has left a global `i` holding a number.
    EXPECT_EQ(EvalText(script.context(), "typeof i"), "number");
    // 3 iterations give one buffer per repetition, so 3, while the context is still alive.
    EXPECT_EQ(GetArrayBufferTallyForTests().created - before.created, 3);
  }
  // Read after the script context is gone: all 3 created buffers must have been released by then.
  const ArrayBufferTally after = GetArrayBufferTallyForTests();
  EXPECT_EQ(after.created - before.created, 3);
  EXPECT_EQ(after.released - before.released, 3);
}

}  // namespace
}  // namespace client
