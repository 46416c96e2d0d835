// Identifiers.
#include "platform/identifiers.h"

#include <objbase.h>

#include <iomanip>
#include <random>
#include <sstream>

std::string GenerateUuidString() {
  GUID guid = {};
  if (FAILED(CoCreateGuid(&guid))) {
    // CoCreateGuid does not fail in practice; should it, the identifier is
    // still a version 4 UUID, from the standard library's random device.
    std::random_device random;
    guid.Data1 = random();
    guid.Data2 = static_cast<unsigned short>(random());
    guid.Data3 = static_cast<unsigned short>((random() & 0x0FFF) | 0x4000);
    for (unsigned char& byte : guid.Data4) {
      byte = static_cast<unsigned char>(random());
    }
    guid.Data4[0] = static_cast<unsigned char>((guid.Data4[0] & 0x3F) | 0x80);
  }
  // The first three fields most significant byte first, then Data4 in order.
  const unsigned char bytes[16] = {
      static_cast<unsigned char>(guid.Data1 >> 24), static_cast<unsigned char>(guid.Data1 >> 16),
      static_cast<unsigned char>(guid.Data1 >> 8),  static_cast<unsigned char>(guid.Data1),
      static_cast<unsigned char>(guid.Data2 >> 8),  static_cast<unsigned char>(guid.Data2),
      static_cast<unsigned char>(guid.Data3 >> 8),  static_cast<unsigned char>(guid.Data3),
      guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
      guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7],
  };
  std::ostringstream text;
  text << std::hex << std::uppercase << std::setfill('0');
  for (int i = 0; i < 16; ++i) {
    text << std::setw(2) << static_cast<unsigned int>(bytes[i]);
    if (i == 3 || i == 5 || i == 7 || i == 9) {
      text << '-';
    }
  }
  return text.str();
}
