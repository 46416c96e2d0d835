// base::Bind(function, bound arguments...) gives a callable for base::Callback
// whose remaining parameters come at Run time. A raw pointer to a
// reference-counted object is kept alive by a reference until the callable
// goes, as Chromium's Bind does; base::Unretained opts out of that.

#ifndef CEF_INCLUDE_BASE_CEF_BIND_H_
#define CEF_INCLUDE_BASE_CEF_BIND_H_

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/base/cef_ref_counted.h"

namespace base {

template <typename T>
struct UnretainedWrapper {
  T* ptr;
};

template <typename T>
UnretainedWrapper<T> Unretained(T* p) {
  return UnretainedWrapper<T>{p};
}

namespace cef_internal {

template <typename T, typename = void>
struct IsRefCounted : std::false_type {};
template <typename T>
struct IsRefCounted<T, std::void_t<decltype(std::declval<T*>()->AddRef())>>
    : std::true_type {};

template <typename T>
struct RetainedRef {
  scoped_refptr<T> ref;
};

template <typename T>
auto Store(T&& value) {
  using V = std::decay_t<T>;
  if constexpr (std::is_pointer<V>::value &&
                IsRefCounted<std::remove_pointer_t<V>>::value) {
    return RetainedRef<std::remove_pointer_t<V>>{scoped_refptr<std::remove_pointer_t<V>>(value)};
  } else {
    return V(std::forward<T>(value));
  }
}

template <typename T>
T& Unwrap(T& value) {
  return value;
}
template <typename T>
T* Unwrap(RetainedRef<T>& value) {
  return value.ref.get();
}
template <typename T>
T* Unwrap(UnretainedWrapper<T>& value) {
  return value.ptr;
}

}  // namespace cef_internal

template <typename Functor, typename... Bound>
auto Bind(Functor&& functor, Bound&&... bound) {
  return [f = std::forward<Functor>(functor),
          args = std::make_tuple(cef_internal::Store(std::forward<Bound>(bound))...)](
             auto&&... unbound) mutable -> decltype(auto) {
    return std::apply(
        [&](auto&... b) -> decltype(auto) {
          return std::invoke(f, cef_internal::Unwrap(b)...,
                             std::forward<decltype(unbound)>(unbound)...);
        },
        args);
  };
}

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_BIND_H_
