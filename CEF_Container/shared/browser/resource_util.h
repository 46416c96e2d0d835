// The program's embedded data: the web-application and sample archives and
// the fonts, stored in the executable as resources of integer type 256 and
// asked for by a file-like name ("desktop.idxar", "NotoSans-Regular.ttf").
//
// Any thread may call these functions. A name that is not in the table, or a
// resource that is missing or empty, is a failure; nothing is logged, and
// the caller's output is left as it was.
#ifndef CEF_CONTAINER_SHARED_BROWSER_RESOURCE_UTIL_H_
#define CEF_CONTAINER_SHARED_BROWSER_RESOURCE_UTIL_H_

#include <cstddef>
#include <sstream>
#include <string>

#include "include/cef_stream.h"

namespace client {

// The resource id of an embedded file; names compare byte for byte, whole.
// 0 for a name that is not one of the program's embedded files.
int GetResourceId(const std::string& resource_name);

// Copies the whole resource into `resource_data`.
bool LoadBinaryResource(const std::string& resource_name, std::string& resource_data);

// The resource's bytes where they lie in the loaded module, which lives as
// long as the process: read-only, never copied.
bool GetBinaryResourceBytes(const std::string& resource_name, const unsigned char*& bytes,
                            std::size_t& size);

// A reader over the resource's bytes where they lie in the loaded module
// (which lives as long as the process), without a copy; null on failure.
CefRefPtr<CefStreamReader> GetBinaryResourceReader(const std::string& resource_name);

// Replaces the stream's whole buffer by a copy of the resource and reads it
// from the start; the stream's open mode is kept.
bool LoadBinaryResourceStream(const std::string& resource_name, std::istringstream& stream);

}  // namespace client

#endif  // CEF_CONTAINER_SHARED_BROWSER_RESOURCE_UTIL_H_
