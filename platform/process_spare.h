// One object of type T that the process keeps between uses and lends to one
// user at a time, for objects that cost more to make (allocating and first
// touching their memory, say) than to keep. A user takes the kept object, or
// null while it is lent out (or none is kept yet), and gives it back when
// done; what comes back while one is kept already is dropped. There is one
// slot per type. Safe to use from any thread.
#ifndef VX_PLATFORM_PROCESS_SPARE_H_
#define VX_PLATFORM_PROCESS_SPARE_H_

#include <memory>
#include <mutex>
#include <utility>

template <typename T>
class VXProcessSpare {
 public:
  static std::unique_ptr<T> Take() {
    std::lock_guard<std::mutex> hold(Lock());
    return std::move(Slot());
  }

  static void GiveBack(std::unique_ptr<T> object) {
    std::lock_guard<std::mutex> hold(Lock());
    if (!Slot()) Slot() = std::move(object);
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }

  // Never destroyed: users may give back during the process's exit.
  static std::unique_ptr<T>& Slot() {
    static auto* const slot = new std::unique_ptr<T>();
    return *slot;
  }
};

#endif  // VX_PLATFORM_PROCESS_SPARE_H_
