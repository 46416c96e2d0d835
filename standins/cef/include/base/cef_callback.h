// base::Callback: a copyable callable with a fixed signature, made by
// base::Bind (cef_bind.h) or from any callable of that signature.

#ifndef CEF_INCLUDE_BASE_CEF_CALLBACK_H_
#define CEF_INCLUDE_BASE_CEF_CALLBACK_H_

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace base {

template <typename Signature>
class Callback;

template <typename R, typename... Args>
class Callback<R(Args...)> {
 public:
  typedef R RunType(Args...);

  Callback() = default;
  Callback(std::nullptr_t) {}
  template <typename F,
            typename = std::enable_if_t<
                !std::is_same<std::decay_t<F>, Callback>::value &&
                !std::is_same<std::decay_t<F>, std::nullptr_t>::value &&
                std::is_invocable_r<R, std::decay_t<F>&, Args...>::value>>
  Callback(F&& f) : run_(std::forward<F>(f)) {}

  R Run(Args... args) const { return run_(std::forward<Args>(args)...); }
  bool is_null() const { return !run_; }
  void Reset() { run_ = nullptr; }

 private:
  std::function<R(Args...)> run_;
};

typedef Callback<void()> Closure;

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_CALLBACK_H_
