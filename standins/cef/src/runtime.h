// The browser process's runtime state between CefInitialize and
// CefShutdown, for the rest of the stand-in and for tests.

#ifndef STANDINS_CEF_SRC_RUNTIME_H_
#define STANDINS_CEF_SRC_RUNTIME_H_

#include <functional>

#include "include/cef_app.h"

namespace cefstandin {

// True between CefInitialize and CefShutdown.
bool IsInitialized();
// A copy of the settings given to CefInitialize.
CefSettings GetSettings();
// The application object given to CefInitialize (null outside).
CefRefPtr<CefApp> GetApplication();
// `callback` runs on the UI thread at the start of CefShutdown, before the
// threads stop, in the reverse order of registration.
void AddShutdownCallback(std::function<void()> callback);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RUNTIME_H_
