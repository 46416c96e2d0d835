// A CEF runtime for tests: CefInitialize before the first test, CefShutdown
// after the last, and a way to run the UI thread's work until something has
// happened.

#ifndef STANDINS_CEF_TESTING_CEF_TEST_RUNTIME_H_
#define STANDINS_CEF_TESTING_CEF_TEST_RUNTIME_H_

#include <functional>

#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"

namespace cefstandin {

// Registers a gtest environment that initialises CEF with `application`
// (may be null) and default settings. Call once, before RUN_ALL_TESTS or
// at static-initialisation time.
void InstallCefTestRuntime(CefRefPtr<CefApp> application);

// As above with no application, and every browser's renderer on one thread of
// the test process with `handler` as its render-process handler.
void InstallCefTestRuntimeWithInProcessRenderer(CefRefPtr<CefRenderProcessHandler> handler);

// On the UI thread: runs window messages and UI tasks until `done` gives
// true (then true) or `timeout_ms` has passed (then false).
bool RunUntil(const std::function<bool()>& done, int timeout_ms = 10000);

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_CEF_TEST_RUNTIME_H_
