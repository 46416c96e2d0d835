// The periodic update check: one check when the program's first main window
// opens, then one on a thread of its own each time the interval has passed
// since the end of the previous one, until the program ends.
#ifndef VX_NETWORK_UPDATE_CHECK_SCHEDULER_H_
#define VX_NETWORK_UPDATE_CHECK_SCHEDULER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class UpdateCheckScheduler {
 public:
  // Runs one update check; the argument tells whether the user asked for it
  // (always false here). It must be callable from any thread.
  using CheckForUpdate = std::function<void(bool userInitiated)>;

  static constexpr std::int64_t kDefaultIntervalMinutes = 180;

  explicit UpdateCheckScheduler(CheckForUpdate check,
                                std::chrono::steady_clock::duration interval =
                                    std::chrono::minutes(kDefaultIntervalMinutes));
  // Stops the schedule.
  ~UpdateCheckScheduler();
  UpdateCheckScheduler(const UpdateCheckScheduler&) = delete;
  UpdateCheckScheduler& operator=(const UpdateCheckScheduler&) = delete;

  // Checks at once on the calling thread, then starts the periodic thread.
  // Call once.
  void Start();
  // Ends the schedule and joins the thread; returns as soon as a check under
  // way on that thread has returned. Safe to call more than once, and without
  // Start.
  void Stop();

 private:
  void UpdateCheckThreadMain();

  const CheckForUpdate _check;
  const std::chrono::steady_clock::duration _interval;
  std::chrono::steady_clock::time_point _nextDue;
  bool _stopRequested = false;
  std::mutex _mutex;
  std::condition_variable _wakeUp;
  std::thread _thread;
};

#endif  // VX_NETWORK_UPDATE_CHECK_SCHEDULER_H_
