// Test hooks for extensions and well-known paths: the folder CefGetPath
// gives for PK_DIR_RESOURCES, the LoadExtension calls made so far, and
// CefExtension values as a loaded extension would be.

#ifndef STANDINS_CEF_TESTING_EXTENSION_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_EXTENSION_TEST_HOOKS_H_

#include <string>
#include <vector>

#include "include/cef_extension.h"
#include "include/cef_request_context.h"
#include "include/cef_values.h"

namespace cefstandin {

// CefGetPath(PK_DIR_RESOURCES) gives `folder` (as given) until Clear.
void SetResourcesFolderForTests(const std::wstring& folder);
void ClearResourcesFolderForTests();

struct RecordedExtensionLoad {
  CefRefPtr<CefRequestContext> request_context;
  std::string root_directory;
  CefRefPtr<CefDictionaryValue> manifest;  // Null when none was given.
};

// Every CefRequestContext::LoadExtension call since the last take, in order.
std::vector<RecordedExtensionLoad> TakeExtensionLoads();

// An extension with that identifier, folder and manifest (may be null).
CefRefPtr<CefExtension> MakeExtensionForTests(const std::string& identifier,
                                              const std::string& path,
                                              CefRefPtr<CefDictionaryValue> manifest);

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_EXTENSION_TEST_HOOKS_H_
