// This executable is also the child it starts: with "--report-handles A B"
// it tells through its exit code which of the two event handles it holds.

#include "standins/cef/src/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kReportSwitch[] = "--report-handles";

// Bit 1: `listed` is a signalled event here; bit 2: `unlisted` is one.
int ReportHandles(const char* listed, const char* unlisted) {
  auto signalled = [](const char* text) {
    HANDLE handle = reinterpret_cast<HANDLE>(std::strtoull(text, nullptr, 16));
    return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  };
  return (signalled(listed) ? 1 : 0) | (signalled(unlisted) ? 2 : 0);
}

std::wstring SelfPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

std::wstring Hex(HANDLE handle) {
  wchar_t text[32];
  swprintf(text, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
  return text;
}

TEST(ChildProcessTest, ChildInheritsOnlyTheHandlesItIsGiven) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  cefstandin::ScopedHandle listed(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  // Inheritable, as a handle made elsewhere in the process might be.
  cefstandin::ScopedHandle unlisted(CreateEventW(&inheritable, TRUE, TRUE, nullptr));
  ASSERT_TRUE(listed.IsValid() && unlisted.IsValid());

  cefstandin::ChildProcess child;
  std::wstring command = L"\"" + SelfPath() + L"\" --report-handles " + Hex(listed.Get()) +
                         L" " + Hex(unlisted.Get());
  ASSERT_TRUE(cefstandin::StartChildProcess(command, {listed.Get()}, 0, &child))
      << GetLastError();
  ASSERT_EQ(WaitForSingleObject(child.process.Get(), 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(child.process.Get(), &code));
  EXPECT_EQ(code, 1u) << "1: the listed handle only; 2: the unlisted one leaked";
}

TEST(ChildProcessTest, FailureToStartIsReported) {
  cefstandin::ChildProcess child;
  EXPECT_FALSE(cefstandin::StartChildProcess(L"\"C:\\no such folder\\missing.exe\"", {}, 0,
                                             &child));
  EXPECT_FALSE(child.process.IsValid());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], kReportSwitch) == 0)
    return ReportHandles(argv[2], argv[3]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
