/*
 * Tests VXWINScopedHandleOf through its three aliases, using exclusive opens as a probe. A file
 * opened with no sharing cannot be opened again while any handle holds it, so Held tells whether
 * an owner has really closed. The tests cover closing on scope exit during an exception, handing
 * over by move, Reset and Release, Close's result, and the closers for searches and change
 * notifications.
 */
#include "platform/win_scoped_handle.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "gtest/gtest.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

class ScopedHandleTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteRawFile(first_, "first");
    WriteRawFile(second_, "second");
  }

  // Opens path without sharing it: while the handle lives, no one else can.
  static HANDLE OpenExclusively(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }

  // Whether some handle still holds path.
  static bool Held(const std::wstring& path) {
    // The probe is itself an owner, so a successful probe closes its handle at once and does not
    // leave the file held.
    VXWINScopedHandle probe(OpenExclusively(path));
    if (probe.IsValid()) return false;
    // Any failure other than a sharing violation means the open failed for some other reason, and
    // the test reports it.
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    return true;
  }

  ScratchFolder folder_;
  const std::wstring first_ = folder_ / L"first.txt";
  const std::wstring second_ = folder_ / L"second.txt";
};

TEST_F(ScopedHandleTest, ClosesWhenLeavingScopeAlsoOnAnException) {
  try {
    VXWINScopedHandle file(OpenExclusively(first_));
    ASSERT_TRUE(file.IsValid());
    EXPECT_TRUE(Held(first_));
    // Unwinding runs file's destructor, which closes the handle before the catch block runs.
    throw std::runtime_error("a failing sink");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(Held(first_));
}

TEST_F(ScopedHandleTest, MovesHandOverAndAssignmentClosesWhatWasHeld) {
  VXWINScopedHandle first(OpenExclusively(first_));
  const HANDLE raw = first.Get();
  VXWINScopedHandle moved(std::move(first));
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(raw, moved.Get());

  VXWINScopedHandle target(OpenExclusively(second_));
  // Move assignment goes through Reset, which closes target's handle on second_ before taking the
  // one on first_.
  target = std::move(moved);
  EXPECT_FALSE(Held(second_));
  EXPECT_TRUE(Held(first_));
  EXPECT_EQ(raw, target.Get());
  EXPECT_FALSE(moved.IsValid());

  // Reset closes the handle on first_ before it takes the new one on second_.
  target.Reset(OpenExclusively(second_));
  EXPECT_FALSE(Held(first_));
  EXPECT_TRUE(Held(second_));
}

TEST_F(ScopedHandleTest, ReleaseGivesTheHandleUpOpen) {
  VXWINScopedHandle file(OpenExclusively(first_));
  const HANDLE raw = file.Release();
  EXPECT_FALSE(file.IsValid());
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(Held(first_));
  // Release left the handle open, so a temporary owner takes it back and closes it on Reset.
  VXWINScopedHandle(raw).Reset();
  EXPECT_FALSE(Held(first_));
}

TEST_F(ScopedHandleTest, CloseReportsItsResult) {
  VXWINScopedHandle file(OpenExclusively(first_));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.IsValid());
  EXPECT_FALSE(Held(first_));
  // Values that opening calls give on failure are never closed.
  for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    VXWINScopedHandle empty(none);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(none, empty.Get());
    EXPECT_TRUE(empty.Close());
  }
  // A value no process was ever given.
  VXWINScopedHandle bogus(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FFFFFFC)));
  // Close passes this value to CloseHandle and reports that call's failure as false.
  EXPECT_FALSE(bogus.Close());
}

// A search and a watch are no kernel handles: each closes with its own call.
TEST_F(ScopedHandleTest, SearchesAndWatchesCloseWithTheirOwnCall) {
  WIN32_FIND_DATAW entry;
  VXWINScopedFindHandle search(FindFirstFileW((folder_ / L"*").c_str(), &entry));
  ASSERT_TRUE(search.IsValid());
  EXPECT_TRUE(search.Close());
  // FindFirstFileW gives INVALID_HANDLE_VALUE when nothing matches. The owner counts that as no
  // handle and never calls FindClose on it.
  VXWINScopedFindHandle none(FindFirstFileW((folder_ / L"missing*").c_str(), &entry));
  EXPECT_FALSE(none.IsValid());

  VXWINScopedChangeNotification watch(
      FindFirstChangeNotificationW(folder_.WidePath().c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME));
  ASSERT_TRUE(watch.IsValid());
  EXPECT_TRUE(watch.Close());
}

}  // namespace
