// The current manager's folder watcher and its "sync.log".
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "scrivener/scrivener_manager.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using vexatimeline::ScrivenerManager;
using Clock = std::chrono::steady_clock;

class ScrivenerWatcherTest : public ::testing::Test {
 protected:
  ScratchUserDataFileSystem files_;
  ScratchFolder folder_;
  ScrivenerPackageBuilder package_ = WriteNovelProject(folder_.Path());
};

TEST_F(ScrivenerWatcherTest, BurstOfChangesGivesOneReload) {
  // Before the manager, so that it outlives the watcher that sets it.
  const VXWINScopedHandle reloaded(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ScrivenerManager manager(package_.BinderFilePath());
  std::atomic<int> reloads{0};
  manager.SetReloadCallback([&] {
    ++reloads;
    SetEvent(reloaded.Get());
  });
  // The watcher sets its notification up when its thread starts; a first
  // change that it sees tells that it is in place.
  for (int attempt = 0; attempt < 10 && reloads == 0; ++attempt) {
    WriteRawFile(package_.PackagePath() + "/ready.txt", std::to_string(attempt));
    WaitForSingleObject(reloaded.Get(), 1000);
  }
  ASSERT_GE(reloads.load(), 1) << "the watcher never reported a change";
  WaitForSingleObject(reloaded.Get(), 600);  // a late report of the readiness writes
  reloads = 0;
  const std::string burst = package_.PackagePath() + "/burst.txt";

  // The watcher waits for a quiet spell: writes closer together than that
  // are one burst. A machine too busy to write them so close shows nothing.
  auto lastWrite = Clock::now();
  Clock::duration longestGap{};
  for (int i = 0; i < 10; ++i) {
    WriteRawFile(burst, std::string(i + 1, 'x'));
    const auto now = Clock::now();
    longestGap = std::max(longestGap, now - lastWrite);
    lastWrite = now;
  }
  if (longestGap >= std::chrono::milliseconds(200)) {
    GTEST_SKIP() << "the machine was too busy to write the changes as one burst";
  }
  ASSERT_EQ(WaitForSingleObject(reloaded.Get(), 3000), WAIT_OBJECT_0);
  EXPECT_GE(Clock::now() - lastWrite, std::chrono::milliseconds(200)) << "no debounce";
  // Nothing more follows the one report.
  EXPECT_EQ(WaitForSingleObject(reloaded.Get(), 1000), WAIT_TIMEOUT);
  EXPECT_EQ(reloads.load(), 1);
}

TEST_F(ScrivenerWatcherTest, ChangeBeforeTheCallbackIsSetIsReported) {
  const VXWINScopedHandle reloaded(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ScrivenerManager manager(package_.BinderFilePath());
  WriteRawFile(package_.PackagePath() + "/early.txt", "x");
  // The window between construction and the hand-over of the callback: long
  // enough for a change to be debounced in it.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  manager.SetReloadCallback([&] { SetEvent(reloaded.Get()); });
  EXPECT_EQ(WaitForSingleObject(reloaded.Get(), 5000), WAIT_OBJECT_0)
      << "a change made before the callback was set was never reported";
}

TEST_F(ScrivenerWatcherTest, ReloadCallbackCanCallBackIntoTheManager) {
  const VXWINScopedHandle replaced(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const VXWINScopedHandle callbackDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ScrivenerManager manager(package_.BinderFilePath());
  std::thread replacer;
  std::atomic<DWORD> waitResult{WAIT_FAILED};
  manager.SetReloadCallback([&] {
    if (replacer.joinable()) return;
    // Another thread touches the manager while this callback runs and the
    // callback waits for it, as a callback handing work to the UI thread may.
    replacer = std::thread([&] {
      manager.SetReloadCallback([] {});
      SetEvent(replaced.Get());
    });
    waitResult = WaitForSingleObject(replaced.Get(), 5000);
    SetEvent(callbackDone.Get());
  });
  for (int attempt = 0; attempt < 10 && WaitForSingleObject(callbackDone.Get(), 0) != WAIT_OBJECT_0; ++attempt) {
    WriteRawFile(package_.PackagePath() + "/ready.txt", std::to_string(attempt));
    WaitForSingleObject(callbackDone.Get(), 2000);
  }
  ASSERT_EQ(WaitForSingleObject(callbackDone.Get(), 10000), WAIT_OBJECT_0) << "the watcher never reported a change";
  EXPECT_EQ(waitResult.load(), WAIT_OBJECT_0)
      << "the manager stayed locked while its reload callback ran: a callback that waits on a thread that calls "
         "into the manager deadlocks";
  WaitForSingleObject(replaced.Get(), 10000);
  replacer.join();
}

TEST_F(ScrivenerWatcherTest, DeletingAnIdleManagerReturnsAtOnce) {
  auto manager = std::make_unique<ScrivenerManager>(package_.BinderFilePath());
  manager->SetReloadCallback([] {});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the watcher is in its idle wait
  const auto start = Clock::now();
  manager.reset();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ScrivenerWatcherTest, ProjectWithoutBinderFileIsNotWatchedAndStillDeletes) {
  const auto start = Clock::now();
  { ScrivenerManager manager(folder_ / "Missing.scriv"); }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ScrivenerWatcherTest, SyncLogLinesShowTheHashPrefix) {
  ScrivenerManager manager(package_.BinderFilePath());
  manager.ReadProject();
  manager.Log("three: abc");
  const std::string log = ReadRawFile(files_.SharedDataPath("Logs") + "/sync.log");
  const std::vector<std::string> lines = SplitLines(log);
  ASSERT_GE(lines.size(), 2u) << log;
  const std::regex line(R"(^\[\d+\] \d{4}(-\d\d){5}: (.*)$)");
  std::smatch read;
  ASSERT_TRUE(std::regex_match(lines[0], read, line)) << lines[0];
  EXPECT_TRUE(std::regex_match(
      read[2].str(),
      std::regex(R"(ScrivenerManager::ReadProject\(\): Read project, updated _lastReadHash = [A-Za-z0-9+/=]{5}, )"
                 R"(_lastSyncModifiedMs = [1-9]\d*)")))
      << read[2];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(^\[\d+\] \d{4}(-\d\d){5}: three: abc$)"))) << lines[1];

  // An unreadable project: no hash at all.
  ScrivenerManager missing(folder_ / "Missing.scriv");
  EXPECT_EQ(missing.ReadProject(), "");
  const std::string last = SplitLines(ReadRawFile(files_.SharedDataPath("Logs") + "/sync.log")).back();
  EXPECT_NE(last.find("updated _lastReadHash = , _lastSyncModifiedMs = 0"), std::string::npos) << last;
}

}  // namespace
