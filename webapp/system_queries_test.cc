#include "webapp/system_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "webapp/machine_product_name_for_tests.h"

namespace {

TEST(SystemQueriesTest, ApplicationVersionIsTheVersionResourcesProductVersion) {
  // This test links the program's own version resource.
  EXPECT_EQ(GetApplicationVersion(), VX_APPLICATION_VERSION);
  EXPECT_EQ(GetPlatformName(), "desktop");
}

TEST(SystemQueriesTest, OperatingSystemNameIsTheNewestReleaseTheTestAdmits) {
  using Version = std::tuple<WORD, WORD, WORD>;
  const std::vector<std::pair<Version, std::string>> cases = {
      {{10, 0, 0}, "Windows 10"},    {{6, 3, 0}, "Windows 8.1"}, {{6, 2, 0}, "Windows 8"},
      {{6, 1, 1}, "Windows 7 SP1"}, {{6, 1, 0}, "Windows 7"},   {{6, 0, 2}, "Windows XP"},
      {{5, 1, 3}, "Windows XP"},
  };
  for (const auto& [running, name] : cases) {
    const WindowsVersionTest isAtLeast = [&running = running](WORD major, WORD minor, WORD sp) {
      return running >= Version(major, minor, sp);
    };
    EXPECT_EQ(OperatingSystemName(isAtLeast), name)
        << std::get<0>(running) << "." << std::get<1>(running) << " SP" << std::get<2>(running);
  }
}

TEST(SystemQueriesTest, TheRunningSystemPassesTheTestsOfItsOwnVersion) {
  EXPECT_TRUE(IsWindowsVersionOrGreater(5, 1, 0));
  EXPECT_FALSE(IsWindowsVersionOrGreater(99, 0, 0));
  EXPECT_FALSE(GetOperatingSystemName().empty());
}

class DeviceModelTest : public ::testing::Test {
 protected:
  ScopedMachineProductName productName_;
};

TEST_F(DeviceModelTest, MissingOrEmptyValueGivesTheUnknownDevice) {
  productName_.Remove();
  EXPECT_EQ(GetDeviceModel(), "Unknown Windows Device");
  productName_.Set(L"", true);
  EXPECT_EQ(GetDeviceModel(), "Unknown Windows Device");
}

TEST_F(DeviceModelTest, ValueIsConvertedToUtf8) {
  productName_.Set(L"Surface Laptop \u00e9dition", true);
  EXPECT_EQ(GetDeviceModel(), "Surface Laptop \xc3\xa9" "dition");
}

TEST_F(DeviceModelTest, ValueThatFillsTheBufferEndsAtItsReportedSize) {
  const std::wstring full(255, L'M');
  // Windows reads a string value stored without its NUL as it stands; Wine
  // asks room for a NUL it adds. Bytes stored untyped read as they stand on
  // both, filling the buffer with no NUL.
  productName_.Set(full, false, REG_BINARY);
  EXPECT_EQ(GetDeviceModel(), std::string(255, 'M'));
  // With its NUL the value no longer fits: the read fails.
  productName_.Set(full, true);
  EXPECT_EQ(GetDeviceModel(), "Unknown Windows Device");
}

}  // namespace
