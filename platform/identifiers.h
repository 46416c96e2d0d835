// Identifiers.
#ifndef VX_PLATFORM_IDENTIFIERS_H_
#define VX_PLATFORM_IDENTIFIERS_H_

#include <string>

// A new random identifier (a version 4 GUID from CoCreateGuid) in the
// registry form without braces: XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, 36
// characters, X an upper-case hexadecimal digit. Does not fail.
std::string GenerateUuidString();

#endif  // VX_PLATFORM_IDENTIFIERS_H_
