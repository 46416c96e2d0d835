/*
 * Implements the extension test hooks. It passes the resources-folder override on to the path
 * code, turns recorded LoadExtension calls into RecordedExtensionLoad values, and makes
 * CefExtension objects that return the values they were given.
 */
#include "standins/cef/testing/extension_test_hooks.h"

#include "standins/cef/src/extension_loads.h"
#include "standins/cef/src/path_util.h"

namespace cefstandin {

namespace {

class TestExtension : public CefExtension {
 public:
  TestExtension(const std::string& identifier, const std::string& path,
                CefRefPtr<CefDictionaryValue> manifest)
      : identifier_(identifier), path_(path), manifest_(manifest) {}

  CefString GetIdentifier() override { return identifier_; }
  CefString GetPath() override { return path_; }
  CefRefPtr<CefDictionaryValue> GetManifest() override { return manifest_; }

 private:
  const std::string identifier_;
  const std::string path_;
  CefRefPtr<CefDictionaryValue> manifest_;
  IMPLEMENT_REFCOUNTING(TestExtension);
};

}  // namespace

// Passes the folder's address to the override; Clear passes null to remove it.
void SetResourcesFolderForTests(const std::wstring& folder) { OverrideResourcesFolder(&folder); }

void ClearResourcesFolderForTests() { OverrideResourcesFolder(nullptr); }

std::vector<RecordedExtensionLoad> TakeExtensionLoads() {
  std::vector<RecordedExtensionLoad> loads;
  // Takes the recorded calls, which empties them, and keeps their order.
  for (const ExtensionLoadCall& call : cefstandin::TakeExtensionLoadCalls())
    loads.push_back({call.request_context, call.root_directory, call.manifest});
  return loads;
}

CefRefPtr<CefExtension> MakeExtensionForTests(const std::string& identifier,
                                              const std::string& path,
                                              CefRefPtr<CefDictionaryValue> manifest) {
  // The extension holds only the identifier, path and manifest it was given and returns them as
  // they are.
  return new TestExtension(identifier, path, manifest);
}

}  // namespace cefstandin
