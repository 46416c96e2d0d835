/*
 * Wraps a non-recursive std::mutex, and AutoLock holds that lock from its construction until its
 * destruction, so the lock is released on every exit from the scope.
 */
#ifndef CEF_INCLUDE_BASE_CEF_LOCK_H_
#define CEF_INCLUDE_BASE_CEF_LOCK_H_

#include <mutex>

namespace base {

class Lock {
 public:
  void Acquire() { mutex_.lock(); }
  void Release() { mutex_.unlock(); }
  // Never blocks; true only if the lock was taken.
  bool Try() { return mutex_.try_lock(); }
  void AssertAcquired() const {}

 private:
  std::mutex mutex_;
};

class AutoLock {
 public:
  explicit AutoLock(Lock& lock) : lock_(lock) { lock_.Acquire(); }
  ~AutoLock() { lock_.Release(); }

 private:
  Lock& lock_;
  AutoLock(const AutoLock&) = delete;
  void operator=(const AutoLock&) = delete;
};

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_LOCK_H_
