/*
 * Gives tests a script context without a browser or frame, entered for the guard's life, and reads
 * the process's counts of array buffers created and released.
 */
#include "standins/cef/testing/script_test_hooks.h"

#include "standins/cef/src/script_context.h"

namespace cefstandin {

ScopedScriptContextForTests::ScopedScriptContextForTests()
    : context_(ScriptContext::Create(nullptr, nullptr, ScriptContext::Hooks()).get()) {
  context_->Enter();
}

ScopedScriptContextForTests::~ScopedScriptContextForTests() {
  context_->Exit();
  // Close belongs to ScriptContext, so the held CefV8Context is cast back to the type Create made.
  static_cast<ScriptContext*>(context_.get())->Close();
}

ArrayBufferTally GetArrayBufferTallyForTests() {
  return ArrayBufferTally{ArrayBuffersCreated(), ArrayBuffersReleased()};
}

}  // namespace cefstandin
