// Well-known paths. The stand-in knows the executable's folder and file,
// the temporary folder and the resources folder (the executable's folder,
// as for CEF on Windows; tests may name another); other keys give false.

#ifndef CEF_INCLUDE_CEF_PATH_UTIL_H_
#define CEF_INCLUDE_CEF_PATH_UTIL_H_

#include "include/cef_base.h"

typedef cef_path_key_t PathKey;

// The path without a trailing separator; false when the key is not known.
bool CefGetPath(PathKey key, CefString& path);

#endif  // CEF_INCLUDE_CEF_PATH_UTIL_H_
