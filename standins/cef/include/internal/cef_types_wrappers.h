// C++ forms of the plain records: zero-filled on construction, owning their
// string fields, deep-copied.

#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_

#include <cstring>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

class CefSettings : public cef_settings_t {
 public:
  CefSettings() {
    std::memset(static_cast<cef_settings_t*>(this), 0, sizeof(cef_settings_t));
    size = sizeof(cef_settings_t);
  }
  CefSettings(const CefSettings& r) : CefSettings() { *this = r; }
  CefSettings& operator=(const CefSettings& r);
  ~CefSettings() { Clear(); }

 private:
  void Clear();
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
