/*
 * Finds files embedded in the program's own module as resources of type VX_BINARY_RESOURCE_TYPE
 * and hands them out four ways: as a copied string, as a pointer and size into the module, as a
 * CEF stream reader, or as the contents of a string stream. GetResourceId maps a file name to its
 * resource id, and FindBinaryResource turns that id into locked bytes. Every public function goes
 * through FindBinaryResource and leaves its outputs untouched when that fails. Pointers into
 * resource memory stay valid while the module is loaded.
 */
#include "CEF_Container/shared/browser/resource_util.h"

#include <windows.h>

#include <map>

#include "include/wrapper/cef_byte_read_handler.h"
#include "resources/resource_ids.h"

namespace client {

namespace {

// The module's bytes of an embedded file; false for an unknown name or a
// missing or empty resource.
bool FindBinaryResource(const std::string& resource_name, const unsigned char** bytes,
                        DWORD* size) {
  const int id = GetResourceId(resource_name);
  // Zero marks an unknown name, so no resource lookup is tried for it.
  if (id == 0) return false;
  // The null handle names the executable itself, not any DLL that calls in, so the resources must
  // be linked into the executable.
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id),
                              MAKEINTRESOURCEW(VX_BINARY_RESOURCE_TYPE));
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return false;
  const DWORD length = SizeofResource(module, found);
  const void* data = LockResource(loaded);
  // An empty resource counts as missing, so no caller ever gets a zero-length result.
  if (length == 0 || !data) return false;
  *bytes = static_cast<const unsigned char*>(data);
  *size = length;
  return true;
}

}  // namespace

// The match is exact and case-sensitive: "notosans-bold.ttf" returns 0 while "NotoSans-Bold.ttf"
// finds its id.
int GetResourceId(const std::string& resource_name) {
  // Built on first use; initialising a function's static is thread-safe.
  static const std::map<std::string, int> kResourceIds = {
      {"desktop.idxar", IDR_VX_DESKTOP_ARCHIVE},
      {"desktop-readonly.idxar", IDR_VX_DESKTOP_READONLY_ARCHIVE},
      {"samples.idxar", IDR_VX_SAMPLES_ARCHIVE},
      {"samples_v31.idxar", IDR_VX_SAMPLES_V31_ARCHIVE},
      {"NotoSans-Regular.ttf", IDR_VX_FONT_NOTO_SANS_REGULAR},
      {"NotoSans-Bold.ttf", IDR_VX_FONT_NOTO_SANS_BOLD},
      {"NotoSans-Italic.ttf", IDR_VX_FONT_NOTO_SANS_ITALIC},
      {"NotoSans-BoldItalic.ttf", IDR_VX_FONT_NOTO_SANS_BOLD_ITALIC},
      {"NotoSansCJK-Regular.ttc", IDR_VX_FONT_NOTO_SANS_CJK_REGULAR},
      {"NotoSansCJK-Bold.ttc", IDR_VX_FONT_NOTO_SANS_CJK_BOLD},
  };
  auto found = kResourceIds.find(resource_name);
  return found == kResourceIds.end() ? 0 : found->second;
}

bool LoadBinaryResource(const std::string& resource_name, std::string& resource_data) {
  const unsigned char* bytes = nullptr;
  DWORD size = 0;
  if (!FindBinaryResource(resource_name, &bytes, &size)) return false;
  // Copies the bytes. The explicit size keeps any zero bytes inside the data instead of stopping
  // at the first one.
  resource_data.assign(reinterpret_cast<const char*>(bytes), size);
  return true;
}

bool GetBinaryResourceBytes(const std::string& resource_name, const unsigned char*& bytes,
                            std::size_t& size) {
  const unsigned char* found = nullptr;
  DWORD length = 0;
  if (!FindBinaryResource(resource_name, &found, &length)) return false;
  // Points into the module's memory and copies nothing, so the caller must not free or write
  // through it.
  bytes = found;
  size = length;
  return true;
}

CefRefPtr<CefStreamReader> GetBinaryResourceReader(const std::string& resource_name) {
  const unsigned char* bytes = nullptr;
  DWORD size = 0;
  if (!FindBinaryResource(resource_name, &bytes, &size)) return nullptr;
  // The handler reads the module's bytes in place. The null third argument keeps no object alive
  // with it, since the bytes belong to the module.
  return CefStreamReader::CreateForHandler(new CefByteReadHandler(bytes, size, nullptr));
}

bool LoadBinaryResourceStream(const std::string& resource_name, std::istringstream& stream) {
  const unsigned char* bytes = nullptr;
  DWORD size = 0;
  if (!FindBinaryResource(resource_name, &bytes, &size)) return false;
  // The stream gets its own copy of the bytes.
  stream.str(std::string(reinterpret_cast<const char*>(bytes), size));
  // A stream read to its end before must read the new bytes.
  stream.clear();
  return true;
}

}  // namespace client
