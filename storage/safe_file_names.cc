/*
 * Checks and rewrites names from outside the program so that each, joined to a folder, names one
 * entry directly inside it.
 */
#include "storage/safe_file_names.h"

#include <cstring>

#include "platform/device_names.h"

namespace {

bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':' || IsControl(c)) return false;
  }
  return true;
}

std::string SafeFileName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    if (IsControl(c) || std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
  }
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
  // Stripping can empty a name: ".." becomes "" and then "_"; a device name such as "CON" becomes
  // "_CON".
  if (safe.empty() || IsDeviceName(safe)) safe.insert(0, "_");
  return safe;
}
