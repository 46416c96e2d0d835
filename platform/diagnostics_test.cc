/*
 * Checks, through gtest's capture of standard output, that LogLine writes each line whole with its
 * end, embedded zero bytes included, and that Win32 error text comes trimmed of line ends and
 * prefixed with the code.
 */
#include "platform/diagnostics.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(DiagnosticsTest, LinesGoToStandardOutputWhole) {
  testing::internal::CaptureStdout();
  LogLine("first");
  // Nine bytes with a zero inside, so the captured length shows whether the line was cut at the
  // zero.
  LogLine(std::string("with\0zero", 9));
  LogLine("");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("first\nwith\0zero\n\n", 17));
}

TEST(DiagnosticsTest, Win32ErrorsCarryTheirCodeAndTheSystemsText) {
  const std::string denied = Win32ErrorText(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(denied.empty());
  EXPECT_NE(denied, "unknown error");
  EXPECT_NE(denied.back(), '\n');
  EXPECT_NE(denied.back(), '\r');
  // A code the system has no text for must give the fallback.
  EXPECT_EQ(Win32ErrorText(0x20001234), "unknown error");

  testing::internal::CaptureStdout();
  LogWin32Error("Writing C:/x.json", ERROR_ACCESS_DENIED);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Writing C:/x.json: error 5: " + denied + "\n");
}

}  // namespace
