#include "platform/device_names.h"

#include <gtest/gtest.h>

#include "platform/encoding_utilities.h"

namespace {

// UTF-8 text; each case is checked as UTF-8 and as UTF-16.
const char* const kDevices[] = {
    "CON", "con", "Prn", "AUX", "nul", "NUL.txt", "nul.tar.gz", "CON ", "CON .txt", "COM1", "com9",
    "LPT1.log", "lpt9", "COM\xC2\xB9", "com\xC2\xB2.txt", "COM\xC2\xB3 ", "LPT\xC2\xB9", "lpt\xC2\xB2",
    "LPT\xC2\xB3.dat", "AUX          .tar.gz"};

const char* const kOrdinaryNames[] = {
    "", ".", "..", "CONFIG", "console", "nullable", "aux-files", "COM", "COM0", "LPT0", "COM10",
    "COMx", "LPT\xC2\xB4",  // acute accent, next to the superscripts
    "COM\xE2\x81\xB4",      // superscript four, outside Latin-1
    "COM\xC2\xB9\xC2\xB9", " CON", "xCON", ".CON", "a.CON", "\xC3\x87ON"};

std::wstring Wide(const char* utf8) { return Utf8ToWide(utf8); }

TEST(DeviceNamesTest, ReservedNamesInEitherEncoding) {
  for (const char* name : kDevices) {
    EXPECT_TRUE(IsDeviceName(std::string(name))) << name;
    EXPECT_TRUE(IsDeviceName(Wide(name))) << name;
  }
}

TEST(DeviceNamesTest, OtherNamesInEitherEncoding) {
  for (const char* name : kOrdinaryNames) {
    EXPECT_FALSE(IsDeviceName(std::string(name))) << name;
    EXPECT_FALSE(IsDeviceName(Wide(name))) << name;
  }
}

TEST(DeviceNamesTest, TextThatIsNotUtf8NamesNoDevice) {
  // A lone Latin-1 superscript byte is not the UTF-8 superscript.
  EXPECT_FALSE(IsDeviceName(std::string("COM\xB9")));
  EXPECT_FALSE(IsDeviceName(std::string("CON\xFF")));
}

}  // namespace
