/*
 * Sets six crash keys, two for each size name, each value ending with the process name, but only
 * while CEF reports crash reporting as enabled.
 */
#include "CEF_Container/shared/common/test_crash_keys.h"

#include "include/cef_crash_util.h"

namespace client {

void SetTestCrashKeys(const std::string& process) {
  if (!CefCrashReportingEnabled())
    return;
  // For example, process "renderer" gives testkey_small1 the value "value1_small_renderer".
  CefSetCrashKeyValue("testkey_small1", "value1_small_" + process);
  CefSetCrashKeyValue("testkey_small2", "value2_small_" + process);
  CefSetCrashKeyValue("testkey_medium1", "value1_medium_" + process);
  CefSetCrashKeyValue("testkey_medium2", "value2_medium_" + process);
  CefSetCrashKeyValue("testkey_large1", "value1_large_" + process);
  CefSetCrashKeyValue("testkey_large2", "value2_large_" + process);
}

}  // namespace client
