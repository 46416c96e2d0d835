/*
 * Helpers for built-in extensions, all keyed on where the extension lies under the executable's
 * "extensions/" folder. LoadExtensionFromPath moves to the FILE thread to read and parse the
 * manifest, then posts either the load or the failure back to the UI thread.
 * RegisterBuiltInExtensionResources moves itself to the IO thread before it adds a resource
 * provider for the extension's origin.
 */
#include "CEF_Container/browser/extension_util.h"

#include <windows.h>

#include <cstdio>

#include "CEF_Container/browser/resource_setup.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"

namespace extension_util {

namespace {

const char kExtensionsFolder[] = "extensions/";
const char* const kBuiltInExtensions[] = {"set_page_color"};

// The folder of the executable, with "/" separators and a final "/".
std::string ResourcesDirectory() {
  wchar_t module_path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, module_path, MAX_PATH);
  // A result of MAX_PATH or more means the path was cut short. An empty string then makes
  // InternalExtensionPath treat every extension as external.
  if (length == 0 || length >= MAX_PATH) return std::string();
  return PathParent(NormalizeSlashes(WideToUtf8(std::wstring(module_path, length)))) + "/";
}

// `extension_path` relative to the resources' extensions folder; empty when
// it lies elsewhere.
std::string InternalExtensionPath(const std::string& extension_path) {
  const std::string folder = ResourcesDirectory() + kExtensionsFolder;
  const std::string path = NormalizeSlashes(extension_path);
  // When ResourcesDirectory failed, the folder is just "extensions/", and the path is refused
  // rather than matched against a relative prefix. The prefix test ignores case.
  if (folder.size() == std::string(kExtensionsFolder).size() ||
      !EqualsIgnoreCase(path.substr(0, folder.size()), folder)) {
    return std::string();
  }
  return path.substr(folder.size());
}

void LoadManifestOnFileThread(CefRefPtr<CefRequestContext> request_context,
                              const std::string& extension_path,
                              CefRefPtr<CefExtensionHandler> handler) {
  std::string contents;
  FILE* file = _wfopen(Utf8ToWide(JoinPath(extension_path, "manifest.json")).c_str(), L"rb");
  if (file) {
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) contents.append(buffer, read);
    std::fclose(file);
  }
  CefRefPtr<CefValue> manifest =
      file ? CefParseJSON(contents, JSON_PARSER_RFC) : CefRefPtr<CefValue>();
  // A missing file, bad JSON and a top level that is not an object all count as one failure,
  // ERR_FILE_NOT_FOUND. It is reported only when a handler is given.
  if (!manifest || manifest->GetType() != VTYPE_DICTIONARY) {
    if (handler) {
      CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(
                              &CefExtensionHandler::OnExtensionLoadFailed, handler,
                              ERR_FILE_NOT_FOUND)));
    }
    return;
  }
  // The parsed manifest dictionary travels with the path to the UI thread, where the request
  // context loads it.
  CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(
                          &CefRequestContext::LoadExtension, request_context,
                          CefString(extension_path), manifest->GetDictionary(), handler)));
}

}  // namespace

bool IsBuiltInExtension(const std::string& extension_path) {
  const std::string internal_path = InternalExtensionPath(extension_path);
  for (const char* name : kBuiltInExtensions) {
    const std::string folder(name);
    // Appending "/" keeps a prefix match to whole folder names. "set_page_color/popup.html"
    // matches, but "set_page_colorful" does not.
    if (internal_path == folder || internal_path.compare(0, folder.size() + 1, folder + "/") == 0)
      return true;
  }
  return false;
}

void RegisterBuiltInExtensionResources(CefRefPtr<CefExtension> extension,
                                       scoped_refptr<CefResourceManager> resource_manager) {
  if (!CefCurrentlyOn(TID_IO)) {
    // The call re-posts itself with the same arguments, so the provider is always added on the IO
    // thread.
    CefPostTask(TID_IO, CefCreateClosureTask(base::Bind(&RegisterBuiltInExtensionResources,
                                                        extension, resource_manager)));
    return;
  }
  const std::string origin = "chrome-extension://" + extension->GetIdentifier().ToString() + "/";
  const std::string prefix =
      std::string(kExtensionsFolder) + InternalExtensionPath(extension->GetPath().ToString());
  resource_manager->AddProvider(client::CreateBinaryResourceProvider(origin, prefix), 50,
                                std::string());
}

std::string ExtensionPopupURL(CefRefPtr<CefExtension> extension) {
  CefRefPtr<CefDictionaryValue> manifest = extension->GetManifest();
  if (!manifest) return std::string();
  CefRefPtr<CefDictionaryValue> browser_action = manifest->GetDictionary("browser_action");
  if (!browser_action) return std::string();
  const std::string popup = browser_action->GetString("default_popup").ToString();
  if (popup.empty()) return std::string();
  return "chrome-extension://" + extension->GetIdentifier().ToString() + "/" + popup;
}

void LoadExtensionFromPath(CefRefPtr<CefRequestContext> request_context,
                           const std::string& extension_path,
                           CefRefPtr<CefExtensionHandler> handler) {
  CefPostTask(TID_FILE, CefCreateClosureTask(base::Bind(&LoadManifestOnFileThread,
                                                        request_context, extension_path, handler)));
}

}  // namespace extension_util
