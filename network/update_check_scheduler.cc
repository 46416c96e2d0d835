#include "network/update_check_scheduler.h"

#include <utility>

UpdateCheckScheduler::UpdateCheckScheduler(CheckForUpdate check,
                                           std::chrono::steady_clock::duration interval)
    : _check(std::move(check)), _interval(interval) {}

UpdateCheckScheduler::~UpdateCheckScheduler() { Stop(); }

void UpdateCheckScheduler::Start() {
  _check(false);
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _nextDue = std::chrono::steady_clock::now() + _interval;
  }
  _thread = std::thread(&UpdateCheckScheduler::UpdateCheckThreadMain, this);
}

void UpdateCheckScheduler::Stop() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopRequested = true;
  }
  _wakeUp.notify_all();
  if (_thread.joinable()) _thread.join();
}

void UpdateCheckScheduler::UpdateCheckThreadMain() {
  std::unique_lock<std::mutex> lock(_mutex);
  while (!_stopRequested) {
    if (std::chrono::steady_clock::now() >= _nextDue) {
      // The check may take long and call back into the program: never under
      // the lock, so that Stop is not kept waiting for the lock itself.
      lock.unlock();
      _check(false);
      lock.lock();
      _nextDue = std::chrono::steady_clock::now() + _interval;
      continue;
    }
    // Tested under the lock, so a stop requested just before the wait is
    // never missed.
    _wakeUp.wait_until(lock, _nextDue, [this] { return _stopRequested; });
  }
}
