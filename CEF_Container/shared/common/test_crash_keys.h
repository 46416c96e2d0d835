// Crash keys of each size class, set when CEF's crash reporting is on, so a
// crash report shows that keys of every size arrive.

#ifndef CEF_CONTAINER_SHARED_COMMON_TEST_CRASH_KEYS_H_
#define CEF_CONTAINER_SHARED_COMMON_TEST_CRASH_KEYS_H_

#include <string>

namespace client {

// `process` ends each value: "browser" or "renderer". Does nothing while
// CEF's crash reporting is off.
void SetTestCrashKeys(const std::string& process);

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_COMMON_TEST_CRASH_KEYS_H_
