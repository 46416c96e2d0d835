#ifndef CEF_INCLUDE_CEF_FILE_UTIL_H_
#define CEF_INCLUDE_CEF_FILE_UTIL_H_

#include "include/cef_base.h"

// Certificate revocation lists are not used here; the call does nothing.
void CefLoadCRLSetsFile(const CefString& path);

#endif  // CEF_INCLUDE_CEF_FILE_UTIL_H_
