#ifndef CEF_INCLUDE_CEF_CRASH_UTIL_H_
#define CEF_INCLUDE_CEF_CRASH_UTIL_H_

#include "include/cef_base.h"

// CEF's own crash reporting is never enabled here: false, and keys are
// dropped.
bool CefCrashReportingEnabled();
void CefSetCrashKeyValue(const CefString& key, const CefString& value);

#endif  // CEF_INCLUDE_CEF_CRASH_UTIL_H_
