// Request contexts: the global one, shared by every browser created without
// one, and contexts created from settings or sharing another's storage.
// The stand-in keeps no storage, so contexts differ only in identity.

#ifndef CEF_INCLUDE_CEF_REQUEST_CONTEXT_H_
#define CEF_INCLUDE_CEF_REQUEST_CONTEXT_H_

#include <cstring>

#include "include/cef_base.h"
#include "include/cef_web_plugin.h"

typedef struct _cef_request_context_settings_t {
  size_t size;
  cef_string_t cache_path;
  int persist_session_cookies;
  int persist_user_preferences;
  int ignore_certificate_errors;
  cef_string_t accept_language_list;
} cef_request_context_settings_t;

class CefRequestContextSettings : public cef_request_context_settings_t {
 public:
  CefRequestContextSettings() {
    std::memset(static_cast<cef_request_context_settings_t*>(this), 0,
                sizeof(cef_request_context_settings_t));
    size = sizeof(cef_request_context_settings_t);
  }
  CefRequestContextSettings(const CefRequestContextSettings& r)
      : CefRequestContextSettings() {
    *this = r;
  }
  CefRequestContextSettings& operator=(const CefRequestContextSettings& r);
  ~CefRequestContextSettings();
};

class CefRequestContext;
class CefDictionaryValue;
class CefExtensionHandler;

typedef enum {
  PLUGIN_POLICY_ALLOW,
  PLUGIN_POLICY_DETECT_IMPORTANT,
  PLUGIN_POLICY_BLOCK,
  PLUGIN_POLICY_DISABLE,
} cef_plugin_policy_t;

class CefRequestContextHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_plugin_policy_t PluginPolicy;

  // On the UI thread, after the context has been created.
  virtual void OnRequestContextInitialized(
      CefRefPtr<CefRequestContext> /*request_context*/) {}
  // Never asked by the stand-in, which loads no plug-ins.
  virtual bool OnBeforePluginLoad(const CefString& /*mime_type*/,
                                  const CefString& /*plugin_url*/, bool /*is_main_frame*/,
                                  const CefString& /*top_origin_url*/,
                                  CefRefPtr<CefWebPluginInfo> /*plugin_info*/,
                                  PluginPolicy* /*plugin_policy*/) {
    return false;
  }
};

class CefRequestContext : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefRequestContext> GetGlobalContext();
  static CefRefPtr<CefRequestContext> CreateContext(
      const CefRequestContextSettings& settings,
      CefRefPtr<CefRequestContextHandler> handler);
  // Shares `other`'s storage.
  static CefRefPtr<CefRequestContext> CreateContext(
      CefRefPtr<CefRequestContext> other,
      CefRefPtr<CefRequestContextHandler> handler);

  virtual bool IsSame(CefRefPtr<CefRequestContext> other) = 0;
  // True when both use the same storage.
  virtual bool IsSharingWith(CefRefPtr<CefRequestContext> other) = 0;
  virtual bool IsGlobal() = 0;
  virtual CefRefPtr<CefRequestContextHandler> GetHandler() = 0;
  virtual CefString GetCachePath() = 0;
  // The stand-in loads no extensions: the call is recorded for tests and
  // `handler` hears OnExtensionLoadFailed(ERR_NOT_IMPLEMENTED) on the UI
  // thread.
  virtual void LoadExtension(const CefString& root_directory,
                             CefRefPtr<CefDictionaryValue> manifest,
                             CefRefPtr<CefExtensionHandler> handler) = 0;
};

#endif  // CEF_INCLUDE_CEF_REQUEST_CONTEXT_H_
