#include "webapp/system_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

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

// Sets the machine's product name for one test and puts back what was there.
class DeviceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", 0,
                              nullptr, REG_OPTION_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
    DWORD size = sizeof(saved_);
    hadValue_ = RegQueryValueExW(key_, kValue, nullptr, &savedType_,
                                 reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
    savedSize_ = size;
  }
  void TearDown() override {
    if (hadValue_) {
      RegSetValueExW(key_, kValue, 0, savedType_, reinterpret_cast<const BYTE*>(saved_),
                     savedSize_);
    } else {
      RegDeleteValueW(key_, kValue);
    }
    RegCloseKey(key_);
  }

  // Stores the bytes of text, with the NUL only when withNul.
  void SetProductName(const std::wstring& text, bool withNul, DWORD type = REG_SZ) {
    const DWORD bytes = static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t));
    ASSERT_EQ(RegSetValueExW(key_, kValue, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             bytes),
              ERROR_SUCCESS);
  }

  static constexpr const wchar_t* kValue = L"SystemProductName";
  HKEY key_ = nullptr;
  bool hadValue_ = false;
  DWORD savedType_ = 0;
  DWORD savedSize_ = 0;
  wchar_t saved_[1024] = {};
};

TEST_F(DeviceModelTest, MissingOrEmptyValueGivesTheUnknownDevice) {
  RegDeleteValueW(key_, kValue);
  EXPECT_EQ(GetDeviceModel(), "Unknown Windows Device");
  SetProductName(L"", true);
  EXPECT_EQ(GetDeviceModel(), "Unknown Windows Device");
}

TEST_F(DeviceModelTest, ValueIsConvertedToUtf8) {
  SetProductName(L"Surface Laptop \u00e9dition", true);
  EXPECT_EQ(GetDeviceModel(), "Surface Laptop \xc3\xa9" "dition");
}

TEST_F(DeviceModelTest, ValueThatFillsTheBufferEndsAtItsReportedSize) {
  const std::wstring full(255, L'M');
  // Windows reads a string value stored without its NUL as it stands; Wine
  // asks room for a NUL it adds. Bytes stored untyped read as they stand on
  // both, filling the buffer with no NUL.
  SetProductName(full, false, REG_BINARY);
  EXPECT_EQ(GetDeviceModel(), std::string(255, 'M'));
  // With its NUL the value no longer fits: the read fails.
  SetProductName(full, true);
  EXPECT_EQ(GetDeviceModel(), "Unknown Windows Device");
}

}  // namespace
