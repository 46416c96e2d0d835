/*
 * Gives CefSettings a deep-copying assignment, and Clear frees its four strings. Plain fields are
 * copied as one struct, then each string gets its own copy, so neither object frees the other's
 * buffer.
 */
#include "include/internal/cef_types_wrappers.h"

namespace {

void CopyString(const cef_string_t& from, cef_string_t* to) {
  cef_string_set(from.str, from.length, to, 1);
}

}  // namespace

CefSettings& CefSettings::operator=(const CefSettings& r) {
  if (this == &r)
    return *this;
  Clear();
  cef_settings_t& self = *this;
  self = r;  // plain fields; the strings are replaced below
  // The struct copy just took r's pointers and destructors; zeroing them first stops CopyString,
  // which clears its target, from freeing r's buffers.
  browser_subprocess_path = cache_path = user_agent =
      application_client_id_for_file_scanning = cef_string_t{nullptr, 0, nullptr};
  CopyString(r.browser_subprocess_path, &browser_subprocess_path);
  CopyString(r.cache_path, &cache_path);
  CopyString(r.user_agent, &user_agent);
  CopyString(r.application_client_id_for_file_scanning,
             &application_client_id_for_file_scanning);
  return *this;
}

void CefSettings::Clear() {
  cef_string_clear(&browser_subprocess_path);
  cef_string_clear(&cache_path);
  cef_string_clear(&user_agent);
  cef_string_clear(&application_client_id_for_file_scanning);
}
