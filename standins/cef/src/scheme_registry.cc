/*
 * Keeps scheme handler factories in one process-wide map keyed by lower-cased (scheme, host) and
 * guarded by RegistryLock. Registering a null factory removes the entry, and an empty scheme is
 * refused. An empty host is the key for a scheme's any-host factory, which lookup falls back to.
 */
#include "standins/cef/src/scheme_registry.h"

#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>
#include <utility>

namespace {

typedef std::pair<std::wstring, std::wstring> SchemeAndHost;

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<SchemeAndHost, CefRefPtr<CefSchemeHandlerFactory>>& Registry() {
  // Allocated and never deleted, so the map stays usable during static destruction.
  static auto* registry = new std::map<SchemeAndHost, CefRefPtr<CefSchemeHandlerFactory>>();
  return *registry;
}

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

}  // namespace

namespace cefstandin {

CefRefPtr<CefSchemeHandlerFactory> FindSchemeHandlerFactory(const std::string& scheme,
                                                            const std::string& host) {
  std::lock_guard<std::mutex> lock(RegistryLock());
  std::wstring wide_scheme = Lower(CefString(scheme).ToWString());
  auto found = Registry().find({wide_scheme, Lower(CefString(host).ToWString())});
  // Example: with only ("app", "") registered, a lookup for scheme APP and host x misses the exact
  // key and finds the any-host entry.
  if (found == Registry().end()) found = Registry().find({wide_scheme, std::wstring()});
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace cefstandin

bool CefRegisterSchemeHandlerFactory(const CefString& scheme_name,
                                     const CefString& domain_name,
                                     CefRefPtr<CefSchemeHandlerFactory> factory) {
  if (scheme_name.empty()) return false;
  std::lock_guard<std::mutex> lock(RegistryLock());
  SchemeAndHost key(Lower(scheme_name.ToWString()), Lower(domain_name.ToWString()));
  if (factory) {
    // Registering the same pair again replaces the earlier factory.
    Registry()[key] = factory;
  } else {
    Registry().erase(key);
  }
  return true;
}

bool CefClearSchemeHandlerFactories() {
  std::lock_guard<std::mutex> lock(RegistryLock());
  Registry().clear();
  return true;
}
