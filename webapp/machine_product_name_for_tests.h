// The machine's product name (HKLM\HARDWARE\DESCRIPTION\System\BIOS
// "SystemProductName", what GetDeviceModel reads) set for one test; the
// value that was there, or its absence, comes back afterwards. Tests that use
// it hold the CTest resource lock "machine_product_name".
#ifndef VX_WEBAPP_MACHINE_PRODUCT_NAME_FOR_TESTS_H_
#define VX_WEBAPP_MACHINE_PRODUCT_NAME_FOR_TESTS_H_

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

class ScopedMachineProductName {
 public:
  ScopedMachineProductName() {
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", 0,
                              nullptr, REG_OPTION_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
    DWORD size = sizeof(saved_);
    hadValue_ = RegQueryValueExW(key_, kValue, nullptr, &savedType_,
                                 reinterpret_cast<BYTE*>(saved_), &size) == ERROR_SUCCESS;
    savedSize_ = size;
  }
  ~ScopedMachineProductName() {
    if (hadValue_) {
      RegSetValueExW(key_, kValue, 0, savedType_, reinterpret_cast<const BYTE*>(saved_),
                     savedSize_);
    } else {
      RegDeleteValueW(key_, kValue);
    }
    RegCloseKey(key_);
  }
  ScopedMachineProductName(const ScopedMachineProductName&) = delete;
  ScopedMachineProductName& operator=(const ScopedMachineProductName&) = delete;

  // Stores the bytes of text, with the NUL only when withNul.
  void Set(const std::wstring& text, bool withNul = true, DWORD type = REG_SZ) {
    const DWORD bytes = static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t));
    EXPECT_EQ(RegSetValueExW(key_, kValue, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             bytes),
              ERROR_SUCCESS);
  }
  // Leaves the machine without a product name.
  void Remove() { RegDeleteValueW(key_, kValue); }

 private:
  static constexpr const wchar_t* kValue = L"SystemProductName";
  HKEY key_ = nullptr;
  bool hadValue_ = false;
  DWORD savedType_ = 0;
  DWORD savedSize_ = 0;
  wchar_t saved_[1024] = {};
};

#endif  // VX_WEBAPP_MACHINE_PRODUCT_NAME_FOR_TESTS_H_
