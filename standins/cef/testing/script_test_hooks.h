// Script contexts for tests and benchmarks that need a current V8 context
// outside a browser, and the count of array buffers given back.

#ifndef STANDINS_CEF_TESTING_SCRIPT_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_SCRIPT_TEST_HOOKS_H_

#include "include/cef_v8.h"

namespace cefstandin {

// A script context of its own (no browser or frame), made on the calling
// thread and entered while this object lives; then it is exited and
// released, which releases every array buffer its heap still held. Use it
// on one thread.
class ScopedScriptContextForTests {
 public:
  ScopedScriptContextForTests();
  ~ScopedScriptContextForTests();
  ScopedScriptContextForTests(const ScopedScriptContextForTests&) = delete;
  ScopedScriptContextForTests& operator=(const ScopedScriptContextForTests&) = delete;

  CefRefPtr<CefV8Context> context() const { return context_; }

 private:
  CefRefPtr<CefV8Context> context_;
};

// Array buffers made by CefV8Value::CreateArrayBuffer in this process so
// far, and those given back to their release callbacks. Any thread.
struct ArrayBufferTally {
  int64 created;
  int64 released;
};
ArrayBufferTally GetArrayBufferTallyForTests();

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_SCRIPT_TEST_HOOKS_H_
