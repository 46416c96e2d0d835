// A browser extension loaded into a request context. The stand-in loads
// none, so objects of this type come only from tests
// (testing/extension_test_hooks.h).

#ifndef CEF_INCLUDE_CEF_EXTENSION_H_
#define CEF_INCLUDE_CEF_EXTENSION_H_

#include "include/cef_base.h"
#include "include/cef_values.h"

class CefExtension : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetIdentifier() = 0;
  // The folder the extension was loaded from.
  virtual CefString GetPath() = 0;
  // The parsed "manifest.json".
  virtual CefRefPtr<CefDictionaryValue> GetManifest() = 0;
};

#endif  // CEF_INCLUDE_CEF_EXTENSION_H_
