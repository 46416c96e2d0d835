// Error record of the XML document model and of the code that reads and
// writes project files with it.
//
// The caller creates the record and passes it by reference. Operations fill it
// on failure and leave it untouched on success, so a fresh record is needed
// for every call whose outcome is tested through it.
#ifndef VX_PLATFORM_XML_ERROR_H_
#define VX_PLATFORM_XML_ERROR_H_

#include <cstdint>
#include <string>
#include <vector>

struct XmlError {
  // 0 means success; any other value is a failure.
  std::int32_t code = 0;
  std::string message;
  std::vector<std::string> details;
};

#endif  // VX_PLATFORM_XML_ERROR_H_
