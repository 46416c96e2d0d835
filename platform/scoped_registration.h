// A registration that undoes itself. Whoever adds a callback to a list kept
// elsewhere holds one of these; it removes the entry once, when reset or
// destroyed, so an owner that goes away cannot leave its callback behind
// to be called on a dead object. Move-only; used on the thread of the list
// it undoes.
#ifndef VX_PLATFORM_SCOPED_REGISTRATION_H_
#define VX_PLATFORM_SCOPED_REGISTRATION_H_

#include <functional>
#include <map>
#include <string>
#include <utility>

class ScopedRegistration {
 public:
  ScopedRegistration() = default;
  // `remove` undoes the registration; it runs at most once.
  explicit ScopedRegistration(std::function<void()> remove) : remove_(std::move(remove)) {}
  ScopedRegistration(ScopedRegistration&& other) noexcept
      : remove_(std::exchange(other.remove_, nullptr)) {}
  ScopedRegistration& operator=(ScopedRegistration&& other) noexcept {
    if (this != &other) {
      Reset();
      remove_ = std::exchange(other.remove_, nullptr);
    }
    return *this;
  }
  ScopedRegistration(const ScopedRegistration&) = delete;
  ScopedRegistration& operator=(const ScopedRegistration&) = delete;
  ~ScopedRegistration() { Reset(); }

  // Removes the entry now; nothing when it is gone already.
  void Reset() {
    if (!remove_) return;
    std::function<void()> remove = std::exchange(remove_, nullptr);
    remove();
  }

 private:
  std::function<void()> remove_;
};

// Stores `callback` in `observers` under `id`, replacing what the id held,
// and returns the registration that erases the id. The map must outlive it.
template <typename Callback>
ScopedRegistration RegisterObserver(std::map<std::string, Callback>& observers,
                                    const std::string& id, Callback callback) {
  observers[id] = std::move(callback);
  std::map<std::string, Callback>* map = &observers;
  return ScopedRegistration([map, id] { map->erase(id); });
}

#endif  // VX_PLATFORM_SCOPED_REGISTRATION_H_
