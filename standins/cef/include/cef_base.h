// The base of every reference-counted CEF interface.

#ifndef CEF_INCLUDE_CEF_BASE_H_
#define CEF_INCLUDE_CEF_BASE_H_

#include <atomic>

#include "include/base/cef_macros.h"
#include "include/internal/cef_ptr.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_types_wrappers.h"
#include "include/internal/cef_win.h"

// Each interface derives from this virtually, so a class implementing several of them has one
// AddRef, one Release and one count.
class CefBaseRefCounted {
 public:
  virtual void AddRef() const = 0;
  // Returns true when this dropped the last reference.
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;
  virtual bool HasAtLeastOneRef() const = 0;

 protected:
  // Protected, so outside code cannot delete through this pointer; virtual, so deleting a concrete
  // class runs every derived destructor.
  virtual ~CefBaseRefCounted() {}
};

// A thread-safe count for IMPLEMENT_REFCOUNTING.
class CefRefCount {
 public:
  // Starts at 0; the first holder's AddRef makes it 1.
  CefRefCount() : count_(0) {}

  // Relaxed ordering is enough for adding: the caller already holds a reference, so the object
  // cannot be freed meanwhile.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  bool Release() const {
    // True exactly when this call took the count from 1 to 0; acq_rel orders every earlier write
    // before the deletion that follows.
    return count_.fetch_sub(1, std::memory_order_acq_rel) == 1;
  }
  // Only a snapshot: another thread may change the count right after.
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }
  bool HasAtLeastOneRef() const {
    return count_.load(std::memory_order_acquire) > 0;
  }

 private:
  // Mutable so the const methods can count.
  mutable std::atomic<int> count_;
  DISALLOW_COPY_AND_ASSIGN(CefRefCount);
};

// Implements CefBaseRefCounted in a concrete class; the object deletes itself
// when the last reference goes.
#define IMPLEMENT_REFCOUNTING(ClassName)                          \
 public:                                                          \
  void AddRef() const override { ref_count_.AddRef(); }           \
  bool Release() const override {                                 \
    if (ref_count_.Release()) {                                   \
      delete static_cast<const ClassName*>(this);                 \
      return true;                                                \
    }                                                             \
    return false;                                                 \
  }                                                               \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); } \
  bool HasAtLeastOneRef() const override {                        \
    return ref_count_.HasAtLeastOneRef();                         \
  }                                                               \
                                                                  \
 private:                                                         \
  CefRefCount ref_count_

#endif  // CEF_INCLUDE_CEF_BASE_H_
