// base::WeakPtr: a pointer that turns null once the object it points to has
// invalidated its WeakPtrFactory (normally by destroying it). A Callback
// bound with a WeakPtr receiver does nothing once that receiver is gone.
// One thread only: weak pointers are made, tested and invalidated on the
// thread that owns the object.

#ifndef CEF_INCLUDE_BASE_CEF_WEAK_PTR_H_
#define CEF_INCLUDE_BASE_CEF_WEAK_PTR_H_

#include <memory>

namespace base {

template <typename T>
class WeakPtrFactory;

template <typename T>
class WeakPtr {
 public:
  WeakPtr() {}
  WeakPtr(std::nullptr_t) {}

  T* get() const { return flag_ && *flag_ ? ptr_ : nullptr; }
  T& operator*() const { return *get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    flag_.reset();
    ptr_ = nullptr;
  }

 private:
  friend class WeakPtrFactory<T>;
  WeakPtr(std::shared_ptr<const bool> flag, T* ptr) : flag_(std::move(flag)), ptr_(ptr) {}

  // True while the factory that made this pointer has not invalidated it.
  std::shared_ptr<const bool> flag_;
  T* ptr_ = nullptr;
};

// Meant to be the last member of the object it points to, so that it is
// destroyed, and every weak pointer invalidated, before the other members.
template <typename T>
class WeakPtrFactory {
 public:
  explicit WeakPtrFactory(T* ptr) : ptr_(ptr) {}
  ~WeakPtrFactory() { InvalidateWeakPtrs(); }

  WeakPtr<T> GetWeakPtr() {
    if (!flag_)
      flag_ = std::make_shared<bool>(true);
    return WeakPtr<T>(flag_, ptr_);
  }
  void InvalidateWeakPtrs() {
    if (flag_)
      *flag_ = false;
    flag_.reset();
  }
  bool HasWeakPtrs() const { return flag_ && flag_.use_count() > 1; }

 private:
  std::shared_ptr<bool> flag_;
  T* const ptr_;

  WeakPtrFactory(const WeakPtrFactory&) = delete;
  void operator=(const WeakPtrFactory&) = delete;
};

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_WEAK_PTR_H_
