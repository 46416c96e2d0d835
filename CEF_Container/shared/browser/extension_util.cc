/*
 * Decides whether an extension path names a built-in extension by stripping the CEF resources
 * folder (ASCII-case-insensitively), switching to "/" separators and comparing the result with a
 * fixed list of names. Loading first moves itself to the UI thread; a built-in extension's
 * manifest is then read from embedded resources "extensions/<internal path>" on the FILE thread
 * and handed back to the UI thread before the request context loads it, while a folder extension
 * loads with no manifest. Registering resources moves to the IO thread and adds a provider for the
 * extension's origin. Popup and icon come from the manifest's "browser_action" dictionary, with
 * icon paths kept inside the extension folder.
 */
#include "CEF_Container/shared/browser/extension_util.h"

#include <cctype>

#include "CEF_Container/browser/resource_setup.h"
#include "CEF_Container/shared/browser/resource_util.h"
#include "include/base/cef_bind.h"
#include "include/cef_parser.h"
#include "include/cef_path_util.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/diagnostics.h"

namespace client {

// Example: "C:\ext\" + "\icon.png" gives "C:\ext\icon.png": the trailing backslash is kept and one
// leading backslash of `second` is dropped.
std::string JoinPathParts(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  std::string joined = first;
  // back() is only reached with `first` non-empty.
  if (joined.back() != '\\') joined += '\\';
  // second[0] is only read with `second` non-empty; only a single leading backslash is removed.
  joined += second[0] == '\\' ? second.substr(1) : second;
  return joined;
}

}  // namespace client

namespace extension_util {

namespace {

// Every embedded resource of a built-in extension is named with this prefix.
const char kResourcePrefix[] = "extensions/";
// Folder names, relative to the resources folder, that count as built-in.
const char* const kBuiltInExtensions[] = {"set_page_color"};

typedef base::Callback<void(CefRefPtr<CefDictionaryValue>)> ManifestCallback;

// The cast to unsigned char keeps bytes of 0x80 and above (UTF-8) out of the negative range, which
// std::tolower does not accept.
std::string AsciiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An icon named in a manifest must stay inside the extension's folder.
bool IsInsideExtension(const std::string& relative_path) {
  // A leading separator covers "\path", "/path" and "\\server\share"; any colon covers drive
  // letters such as "C:".
  if (relative_path.empty() || relative_path[0] == '\\' || relative_path[0] == '/' ||
      relative_path.find(':') != std::string::npos) {
    return false;
  }
  // Walks the segments split at either separator and rejects a segment that is exactly "..":
  // "img/../x" fails, while "icons..png" is one segment and passes.
  size_t start = 0;
  while (start <= relative_path.size()) {
    const size_t end = relative_path.find_first_of("\\/", start);
    const size_t stop = end == std::string::npos ? relative_path.size() : end;
    // compare(...) == 0 only when the whole segment equals "..", not when it merely contains it.
    if (relative_path.compare(start, stop - start, "..") == 0) return false;
    // The last segment has no separator after it, so the walk ends here.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

// The browser action's string member `key`; empty when any part is missing.
std::string BrowserActionString(CefRefPtr<CefExtension> extension, const char* key) {
  // A null extension or missing manifest gives the empty result.
  CefRefPtr<CefDictionaryValue> manifest = extension ? extension->GetManifest() : nullptr;
  // A browser_action that is not a dictionary (a plain string, say) counts as missing.
  if (!manifest || manifest->GetType("browser_action") != VTYPE_DICTIONARY) return std::string();
  CefRefPtr<CefDictionaryValue> action = manifest->GetDictionary("browser_action");
  // A non-string value, such as a number or a dictionary of icon sizes, gives empty.
  if (action->GetType(key) != VTYPE_STRING) return std::string();
  return action->GetString(key).ToString();
}

// Reposts itself to the UI thread when called elsewhere, so the callback always runs there
// whichever thread read the manifest.
void DeliverManifest(const ManifestCallback& callback, CefRefPtr<CefDictionaryValue> manifest) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&DeliverManifest, callback, manifest)));
    return;
  }
  callback.Run(manifest);
}

// Reposts itself to the FILE thread before touching resources.
void ReadBuiltInManifest(const std::string& extension_path, const ManifestCallback& callback) {
  if (!CefCurrentlyOn(TID_FILE)) {
    CefPostTask(TID_FILE,
                CefCreateClosureTask(base::Bind(&ReadBuiltInManifest, extension_path, callback)));
    return;
  }
  // Example: "C:\App\set_page_color" with resources folder "C:\App\" becomes
  // "extensions/set_page_color/manifest.json": the join adds a backslash, and the internal path
  // drops the folder and turns backslashes into "/".
  const std::string resource =
      BuiltInExtensionResourcePath(client::JoinPathParts(extension_path, "manifest.json"));
  std::string bytes;
  // A missing or empty resource is logged and a null manifest is delivered, so the load still goes
  // ahead without one.
  if (!client::LoadBinaryResource(resource, bytes) || bytes.empty()) {
    LogLine("Failed to load manifest from " + resource);
    DeliverManifest(callback, nullptr);
    return;
  }
  cef_json_parser_error_t error_code;
  CefString error_message;
  CefRefPtr<CefValue> value =
      CefParseJSONAndReturnError(bytes, JSON_PARSER_RFC, error_code, error_message);
  // JSON that parses but is not a dictionary counts as a failure; an empty parser message is
  // replaced by a fixed text so the log line always names a reason.
  if (!value || value->GetType() != VTYPE_DICTIONARY) {
    std::string error = error_message.ToString();
    if (error.empty()) error = "Incorrectly formatted dictionary contents.";
    LogLine("Failed to parse manifest from " + resource + "; " + error);
    DeliverManifest(callback, nullptr);
    return;
  }
  DeliverManifest(callback, value->GetDictionary());
}

// Bound with context, path and handler; the manifest is the one argument left for the callback's
// Run to supply.
void LoadWithManifest(CefRefPtr<CefRequestContext> request_context,
                      const std::string& extension_path,
                      CefRefPtr<CefExtensionHandler> handler,
                      CefRefPtr<CefDictionaryValue> manifest) {
  request_context->LoadExtension(extension_path, manifest, handler);
}

}  // namespace

// The trailing backslash lets the folder be compared as a whole-name prefix and stripped in one
// step.
std::string ResourcesFolderPath() {
  CefString folder;
  if (!CefGetPath(PK_DIR_RESOURCES, folder) || folder.empty()) return std::string();
  return folder.ToString() + "\\";
}

// Example with folder "C:\App\": "c:\APP\Set_Page_Color\x" gives "Set_Page_Color/x"; only the
// prefix is compared in lower case and the rest keeps its case. A path that does not start with
// the folder, such as "C:\Ap", only has its separators changed: "C:/Ap".
std::string InternalExtensionPath(const std::string& extension_path) {
  const std::string folder = ResourcesFolderPath();
  std::string internal = extension_path;
  if (!folder.empty() && AsciiLower(extension_path).compare(0, folder.size(), AsciiLower(folder)) == 0)
    internal = extension_path.substr(folder.size());
  for (char& c : internal)
    if (c == '\\') c = '/';
  return internal;
}

// A match is the exact name or the name followed by "/", so "set_page_colorful" is not built-in;
// this comparison keeps case.
bool IsBuiltInExtension(const std::string& extension_path) {
  const std::string internal = InternalExtensionPath(extension_path);
  for (const char* name : kBuiltInExtensions) {
    const std::string folder = std::string(name) + "/";
    if (internal == name || internal.compare(0, folder.size(), folder) == 0) return true;
  }
  return false;
}

std::string BuiltInExtensionResourcePath(const std::string& extension_path) {
  return kResourcePrefix + InternalExtensionPath(extension_path);
}

// Reposts itself to the UI thread when called elsewhere, which is where both the manifest delivery
// and the load end up.
void LoadExtensionFromPath(CefRefPtr<CefRequestContext> request_context,
                           const std::string& extension_path,
                           CefRefPtr<CefExtensionHandler> handler) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&LoadExtensionFromPath, request_context,
                                                        extension_path, handler)));
    return;
  }
  // The manifest read hops to the FILE thread and comes back to the UI thread through
  // DeliverManifest before LoadWithManifest runs.
  if (IsBuiltInExtension(extension_path)) {
    ReadBuiltInManifest(extension_path,
                        base::Bind(&LoadWithManifest, request_context, extension_path, handler));
    return;
  }
  // A folder extension gets a null manifest, so CEF reads it from the folder.
  request_context->LoadExtension(extension_path, nullptr, handler);
}

// Reposts itself to the IO thread when called elsewhere.
void RegisterBuiltInExtensionResources(CefRefPtr<CefExtension> extension,
                                       scoped_refptr<CefResourceManager> resource_manager) {
  if (!CefCurrentlyOn(TID_IO)) {
    CefPostTask(TID_IO, CefCreateClosureTask(base::Bind(&RegisterBuiltInExtensionResources,
                                                        extension, resource_manager)));
    return;
  }
  // Requests under this origin are answered from embedded resources below `prefix`.
  const std::string origin = ExtensionOrigin(extension->GetIdentifier().ToString());
  const std::string prefix = kResourcePrefix + InternalExtensionPath(extension->GetPath().ToString());
  resource_manager->AddProvider(client::CreateBinaryResourceProvider(origin, prefix), 50,
                                std::string());
}

std::string ExtensionOrigin(const std::string& extension_id) {
  return "chrome-extension://" + extension_id + "/";
}

std::string ExtensionPopupURL(CefRefPtr<CefExtension> extension) {
  const std::string popup = BrowserActionString(extension, "default_popup");
  if (popup.empty()) return std::string();
  return ExtensionOrigin(extension->GetIdentifier().ToString()) + popup;
}

// `internal` is written only after the icon passes the containment check, so on an empty result it
// is left as the caller set it.
std::string ExtensionIconPath(CefRefPtr<CefExtension> extension, bool* internal) {
  const std::string icon = BrowserActionString(extension, "default_icon");
  if (icon.empty() || !IsInsideExtension(icon)) return std::string();
  const std::string full_path = client::JoinPathParts(extension->GetPath().ToString(), icon);
  // Built-in is judged on the joined path, so an icon inside a built-in folder becomes an embedded
  // resource name.
  const bool built_in = IsBuiltInExtension(full_path);
  if (internal) *internal = built_in;
  return built_in ? BuiltInExtensionResourcePath(full_path) : full_path;
}

}  // namespace extension_util
