// Intrusive reference counting: scoped_refptr and RefCountedThreadSafe.
// Counts are atomic, so references may be taken and dropped on any thread;
// the object is destroyed through its Traits when the last one goes.

#ifndef CEF_INCLUDE_BASE_CEF_REF_COUNTED_H_
#define CEF_INCLUDE_BASE_CEF_REF_COUNTED_H_

#include <atomic>
#include <cstddef>
#include <utility>

namespace base {

// Holds one reference to a T that provides AddRef and Release: each non-null pointer it takes
// gains a reference, and the one it holds is released on destruction or reassignment; null is
// allowed throughout.
template <class T>
class scoped_refptr {
 public:
  typedef T element_type;

  scoped_refptr() : ptr_(nullptr) {}
  scoped_refptr(std::nullptr_t) : ptr_(nullptr) {}
  // Adds its own reference, so the caller keeps whatever reference it had; a new
  // RefCountedThreadSafe object goes from a count of 0 to 1 here.
  scoped_refptr(T* p) : ptr_(p) {
    if (ptr_)
      ptr_->AddRef();
  }
  scoped_refptr(const scoped_refptr<T>& r) : scoped_refptr(r.ptr_) {}
  template <typename U>
  scoped_refptr(const scoped_refptr<U>& r) : scoped_refptr(r.get()) {}
  // Takes the source's reference without touching the count and leaves the source null.
  scoped_refptr(scoped_refptr<T>&& r) noexcept : ptr_(r.ptr_) { r.ptr_ = nullptr; }
  template <typename U>
  scoped_refptr(scoped_refptr<U>&& r) noexcept : ptr_(r.release_ownership()) {}

  ~scoped_refptr() {
    if (ptr_)
      ptr_->Release();
  }

  T* get() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // Lets a raw-pointer comparison or a pointer-taking call read the object.
  operator T*() const { return ptr_; }

  // Adds before releasing so that self-assignment survives: with a count of 1 and p equal to ptr_,
  // the count goes 1 to 2 to 1 rather than to 0.
  scoped_refptr<T>& operator=(T* p) {
    if (p)
      p->AddRef();
    T* old = ptr_;
    ptr_ = p;
    if (old)
      old->Release();
    return *this;
  }
  scoped_refptr<T>& operator=(const scoped_refptr<T>& r) { return *this = r.ptr_; }
  template <typename U>
  scoped_refptr<T>& operator=(const scoped_refptr<U>& r) { return *this = r.get(); }
  // The temporary takes r's reference, the swap gives it ours, and its destructor then releases
  // our old object.
  scoped_refptr<T>& operator=(scoped_refptr<T>&& r) noexcept {
    scoped_refptr<T>(std::move(r)).swap(*this);
    return *this;
  }

  void swap(scoped_refptr<T>& r) noexcept { std::swap(ptr_, r.ptr_); }

  // Hands the reference to the caller; used by converting moves.
  T* release_ownership() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }

 protected:
  T* ptr_;
};

namespace subtle {

class RefCountedThreadSafeBase {
 public:
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const {
    return count_.load(std::memory_order_acquire) > 0;
  }

 protected:
  RefCountedThreadSafeBase() : count_(0) {}
  ~RefCountedThreadSafeBase() = default;

  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // True when the last reference went.
  bool Release() const {
    // fetch_sub returns the old value, so 1 means the count just reached 0; the acquire half lets
    // the deleting thread see every write made before the other releases.
    return count_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }

 private:
  mutable std::atomic<int> count_;

  RefCountedThreadSafeBase(const RefCountedThreadSafeBase&) = delete;
  void operator=(const RefCountedThreadSafeBase&) = delete;
};

}  // namespace subtle

template <typename T, typename Traits>
class RefCountedThreadSafe;

template <typename T>
struct DefaultRefCountedThreadSafeTraits {
  static void Destruct(const T* x) {
    RefCountedThreadSafe<T, DefaultRefCountedThreadSafeTraits>::DeleteInternal(x);
  }
};

// T derives from this with itself as the first argument; the release that takes the count to 0
// hands the object to Traits::Destruct, which by default deletes it.
template <typename T, typename Traits = DefaultRefCountedThreadSafeTraits<T>>
class RefCountedThreadSafe : public subtle::RefCountedThreadSafeBase {
 public:
  RefCountedThreadSafe() = default;

  void AddRef() const { subtle::RefCountedThreadSafeBase::AddRef(); }
  void Release() const {
    if (subtle::RefCountedThreadSafeBase::Release())
      Traits::Destruct(static_cast<const T*>(this));
  }

 protected:
  ~RefCountedThreadSafe() = default;

 private:
  friend struct DefaultRefCountedThreadSafeTraits<T>;
  static void DeleteInternal(const T* x) { delete x; }
};

}  // namespace base

using base::scoped_refptr;

#endif  // CEF_INCLUDE_BASE_CEF_REF_COUNTED_H_
