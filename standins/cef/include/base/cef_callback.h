// base::Callback: a copyable, reference-counted handle on a function and the
// arguments bound to it, made only by base::Bind (cef_bind.h). A default
// Callback is null; running a null Callback is an error.

#ifndef CEF_INCLUDE_BASE_CEF_CALLBACK_H_
#define CEF_INCLUDE_BASE_CEF_CALLBACK_H_

#include <type_traits>

#include "include/base/cef_ref_counted.h"

namespace base {
namespace cef_internal {

// How Run takes each parameter: by const reference, except references,
// which pass through.
template <typename T>
struct CallbackParamTraits {
  typedef const T& ForwardType;
};
template <typename T>
struct CallbackParamTraits<T&> {
  typedef T& ForwardType;
};

template <typename Signature>
class BindStateBase;

// The bound state shared by a Callback and its copies.
template <typename R, typename... Args>
class BindStateBase<R(Args...)>
    : public RefCountedThreadSafe<BindStateBase<R(Args...)>> {
 public:
  virtual R Run(typename CallbackParamTraits<Args>::ForwardType... args) = 0;

 protected:
  friend class RefCountedThreadSafe<BindStateBase<R(Args...)>>;
  virtual ~BindStateBase() {}
};

}  // namespace cef_internal

template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> {
 public:
  typedef R RunType(Args...);

  Callback() {}
  // Used by base::Bind.
  template <typename BindState,
            typename = typename std::enable_if<
                std::is_base_of<cef_internal::BindStateBase<R(Args...)>, BindState>::value>::type>
  explicit Callback(BindState* bind_state) : bind_state_(bind_state) {}

  R Run(typename cef_internal::CallbackParamTraits<Args>::ForwardType... args) const {
    return bind_state_->Run(args...);
  }

  bool is_null() const { return bind_state_.get() == nullptr; }
  void Reset() { bind_state_ = nullptr; }
  // True when both are copies of one Bind (or both null).
  bool Equals(const Callback& other) const {
    return bind_state_.get() == other.bind_state_.get();
  }

 private:
  scoped_refptr<cef_internal::BindStateBase<R(Args...)>> bind_state_;
};

typedef Callback<void()> Closure;

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_CALLBACK_H_
