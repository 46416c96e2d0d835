// The stand-in loads no extension; it keeps each LoadExtension call for the
// tests (testing/extension_test_hooks.h).

#ifndef STANDINS_CEF_SRC_EXTENSION_LOADS_H_
#define STANDINS_CEF_SRC_EXTENSION_LOADS_H_

#include <string>
#include <vector>

#include "include/cef_request_context.h"
#include "include/cef_values.h"

namespace cefstandin {

struct ExtensionLoadCall {
  CefRefPtr<CefRequestContext> request_context;
  std::string root_directory;
  CefRefPtr<CefDictionaryValue> manifest;  // Null when none was given.
};

void RecordExtensionLoad(const ExtensionLoadCall& call);
std::vector<ExtensionLoadCall> TakeExtensionLoadCalls();

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_EXTENSION_LOADS_H_
