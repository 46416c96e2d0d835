// Lookup in the registry of CefRegisterSchemeHandlerFactory.

#ifndef STANDINS_CEF_SRC_SCHEME_REGISTRY_H_
#define STANDINS_CEF_SRC_SCHEME_REGISTRY_H_

#include <string>

#include "include/cef_scheme.h"

namespace cefstandin {

// The factory for (scheme, host), else the scheme's any-host factory, else null.
CefRefPtr<CefSchemeHandlerFactory> FindSchemeHandlerFactory(const std::string& scheme,
                                                            const std::string& host);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_SCHEME_REGISTRY_H_
