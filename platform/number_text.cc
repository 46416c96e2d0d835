/*
 * Reads a leading base-10 integer with strtoll, then range-checks it to 32 bits.
 */
#include "platform/number_text.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

std::int32_t Int32OfText(const std::string& text) {
  const char* start = text.c_str();
  char* end = nullptr;
  // strtoll sets errno only when it fails, so it is cleared first.
  errno = 0;
  const long long number = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return 0;
  }
  return static_cast<std::int32_t>(number);
}
