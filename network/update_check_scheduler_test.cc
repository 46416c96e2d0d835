/*
 * Tests UpdateCheckScheduler with a recorder whose callable notes, under a mutex, the thread of
 * each check and wakes any waiter. A 10 ms interval shows the first check running on the calling
 * thread inside Start and later ones on the scheduler's thread. Other tests show that Stop ends a
 * 180-minute wait promptly and that Stop works without Start and twice.
 */
#include "network/update_check_scheduler.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Records every check: on which thread, and whether the user asked for it.
class CheckRecorder {
 public:
  UpdateCheckScheduler::CheckForUpdate Callable() {
    return [this](bool userInitiated) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_threads.push_back(std::this_thread::get_id());
      if (userInitiated) m_anyUserInitiated = true;
      m_changed.notify_all();
    };
  }
  // False when fewer than count checks ran within the time limit.
  bool WaitForChecks(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The 30-second limit stops a broken scheduler from hanging the test. The predicate also
    // covers checks that ran before the wait began.
    return m_changed.wait_for(lock, std::chrono::seconds(30),
                              [&] { return m_threads.size() >= count; });
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
  }
  bool AnyUserInitiated() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_anyUserInitiated;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::thread::id> m_threads;
  bool m_anyUserInitiated = false;
};

TEST(UpdateCheckScheduler, ChecksAtStartOnTheCallingThreadThenPeriodically) {
  CheckRecorder recorder;
  UpdateCheckScheduler scheduler(recorder.Callable(), milliseconds(10));
  scheduler.Start();
  ASSERT_EQ(recorder.Threads().size(), 1u);
  EXPECT_EQ(recorder.Threads()[0], std::this_thread::get_id());

  ASSERT_TRUE(recorder.WaitForChecks(4));
  // Stop joins the thread, so the list read next is final: each entry after the first must come
  // from the scheduler's thread.
  scheduler.Stop();
  const std::vector<std::thread::id> threads = recorder.Threads();
  for (std::size_t i = 1; i < threads.size(); ++i) {
    EXPECT_NE(threads[i], std::this_thread::get_id());
  }
  EXPECT_FALSE(recorder.AnyUserInitiated());
}

TEST(UpdateCheckScheduler, StopEndsTheWaitAtOnce) {
  CheckRecorder recorder;
  UpdateCheckScheduler scheduler(recorder.Callable());
  scheduler.Start();
  const steady_clock::time_point before = steady_clock::now();
  scheduler.Stop();
  // With the default interval the thread is parked on the condition variable, so only Stop's
  // notify can end the wait, and only Start's own check has run.
  EXPECT_LT(steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_EQ(recorder.Threads().size(), 1u);
}

TEST(UpdateCheckScheduler, StopsWithoutStartAndMoreThanOnce) {
  CheckRecorder recorder;
  {
    UpdateCheckScheduler scheduler(recorder.Callable());
    scheduler.Stop();
    scheduler.Stop();
  }
  EXPECT_TRUE(recorder.Threads().empty());
}

}  // namespace
