// What CefGetPath answers for PK_DIR_RESOURCES when a test has named a
// folder (testing/extension_test_hooks.h).

#ifndef STANDINS_CEF_SRC_PATH_UTIL_H_
#define STANDINS_CEF_SRC_PATH_UTIL_H_

#include <string>

namespace cefstandin {

// `folder` in place of the executable's folder; null goes back to it.
void OverrideResourcesFolder(const std::wstring* folder);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PATH_UTIL_H_
