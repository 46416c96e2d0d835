// base::Bind(function, bound arguments...) makes a base::Callback whose
// remaining parameters come at Run time. As in CEF, the function is a plain
// function pointer, a method pointer (the first bound argument is then the
// receiver) or another Callback; nothing else binds. Bound arguments are
// copied. A receiver that is a raw pointer to a reference-counted object is
// kept alive by a reference until the Callback goes (base::Unretained opts
// out); any other bound raw pointer to a reference-counted object must be a
// scoped_refptr or Unretained, and a non-const reference parameter cannot be
// bound. A method bound to a base::WeakPtr receiver is not called once the
// receiver is gone (the method must then return void).

#ifndef CEF_INCLUDE_BASE_CEF_BIND_H_
#define CEF_INCLUDE_BASE_CEF_BIND_H_

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "include/base/cef_callback.h"
#include "include/base/cef_ref_counted.h"
#include "include/base/cef_weak_ptr.h"

namespace base {
namespace cef_internal {

template <typename T>
class UnretainedWrapper {
 public:
  explicit UnretainedWrapper(T* o) : ptr_(o) {}
  T* get() const { return ptr_; }

 private:
  T* ptr_;
};

}  // namespace cef_internal

template <typename T>
cef_internal::UnretainedWrapper<T> Unretained(T* o) {
  return cef_internal::UnretainedWrapper<T>(o);
}

namespace cef_internal {

template <typename T, typename = void>
struct IsRefCounted : std::false_type {};
template <typename T>
struct IsRefCounted<T, std::void_t<decltype(std::declval<T*>()->AddRef()),
                                   decltype(std::declval<T*>()->Release())>>
    : std::true_type {};

template <typename T>
struct IsRawRefCountedPointer : std::false_type {};
template <typename T>
struct IsRawRefCountedPointer<T*> : IsRefCounted<T> {};

// What Bind accepts as the function; anything else leaves Bind unusable.
template <typename Functor>
struct FunctorTraits {};
template <typename R, typename... P>
struct FunctorTraits<R (*)(P...)> {
  typedef R RunType(P...);
  static constexpr bool kIsMethod = false;
};
template <typename R, typename T, typename... P>
struct FunctorTraits<R (T::*)(P...)> {
  typedef R RunType(T*, P...);
  static constexpr bool kIsMethod = true;
};
template <typename R, typename T, typename... P>
struct FunctorTraits<R (T::*)(P...) const> {
  typedef R RunType(const T*, P...);
  static constexpr bool kIsMethod = true;
};
template <typename R, typename... P>
struct FunctorTraits<Callback<R(P...)>> {
  typedef R RunType(P...);
  static constexpr bool kIsMethod = false;
};

// A receiver held by a reference for the life of the Callback.
template <typename T>
struct RetainedReceiver {
  scoped_refptr<T> ref;
};

// A method's receiver given as a WeakPtr: the call is dropped once it is null.
template <typename T>
struct WeakReceiver {
  WeakPtr<T> ptr;
};

// How a bound argument is stored.
template <bool kIsReceiver, typename P>
struct BoundStorage {
  static_assert(kIsReceiver || !IsRawRefCountedPointer<P>::value,
                "a raw pointer to a reference-counted object must be bound as "
                "a scoped_refptr (or base::Unretained)");
  typedef typename std::decay<const P>::type Type;
  static Type Make(const P& p) { return p; }
};
template <typename T>
struct BoundStorage<true, T*> {
  typedef typename std::conditional<IsRefCounted<T>::value, RetainedReceiver<T>, T*>::type Type;
  static Type Make(T* p) { return Type{p}; }
};

template <typename T>
struct BoundStorage<true, WeakPtr<T>> {
  typedef WeakReceiver<T> Type;
  static Type Make(const WeakPtr<T>& p) { return Type{p}; }
};

template <typename T>
T& Unwrap(T& value) {
  return value;
}
template <typename T>
T* Unwrap(UnretainedWrapper<T>& value) {
  return value.get();
}
template <typename T>
T* Unwrap(RetainedReceiver<T>& value) {
  return value.ref.get();
}

template <typename T>
T* Unwrap(WeakReceiver<T>& value) {
  return value.ptr.get();
}

// Whether a method is bound to a WeakPtr receiver.
template <typename... Stored>
struct IsWeakCall : std::false_type {};
template <typename T, typename... Rest>
struct IsWeakCall<WeakReceiver<T>, Rest...> : std::true_type {};

template <typename R, typename... Sig, typename... A>
R Invoke(const Callback<Sig...>& callback, A&&... args) {
  return callback.Run(std::forward<A>(args)...);
}
template <typename R, typename Functor, typename... A>
R Invoke(Functor functor, A&&... args) {
  return std::invoke(functor, std::forward<A>(args)...);
}

template <typename RunType>
struct RunTypeParts;
template <typename R, typename... P>
struct RunTypeParts<R(P...)> {
  typedef R Result;
  typedef std::tuple<P...> Params;
  static constexpr size_t kArity = sizeof...(P);
};

// R(P[N], ..., P[last]) of a run type R(P...).
template <typename R, typename Params, size_t N, typename Indices>
struct DropParams;
template <typename R, typename Params, size_t N, size_t... I>
struct DropParams<R, Params, N, std::index_sequence<I...>> {
  typedef R Type(typename std::tuple_element<N + I, Params>::type...);
};

template <typename Functor, typename Stored, typename UnboundRunType>
class BindState;
template <typename Functor, typename... Stored, typename R, typename... Unbound>
class BindState<Functor, std::tuple<Stored...>, R(Unbound...)>
    : public BindStateBase<R(Unbound...)> {
 public:
  BindState(Functor functor, Stored... stored)
      : functor_(functor), stored_(std::move(stored)...) {}

  R Run(typename CallbackParamTraits<Unbound>::ForwardType... args) override {
    return RunWith(std::index_sequence_for<Stored...>(), args...);
  }

 private:
  template <size_t... I>
  R RunWith(std::index_sequence<I...>,
            typename CallbackParamTraits<Unbound>::ForwardType... args) {
    if constexpr (IsWeakCall<Stored...>::value) {
      static_assert(std::is_void<R>::value, "a method bound to a WeakPtr must return void");
      if (!std::get<0>(stored_).ptr)
        return;
    }
    return Invoke<R>(functor_, Unwrap(std::get<I>(stored_))..., args...);
  }

  Functor functor_;
  std::tuple<Stored...> stored_;
};

template <typename Enable, typename Functor, typename... Bound>
struct BindTraits {};
template <typename Functor, typename... Bound>
struct BindTraits<std::void_t<typename FunctorTraits<Functor>::RunType>, Functor, Bound...> {
  typedef FunctorTraits<Functor> Traits;
  typedef RunTypeParts<typename Traits::RunType> Parts;
  static constexpr size_t kBound = sizeof...(Bound);
  static constexpr bool kArityFits = kBound <= Parts::kArity;
  typedef typename DropParams<
      typename Parts::Result, typename Parts::Params, kBound,
      std::make_index_sequence<kArityFits ? Parts::kArity - kBound : 0>>::Type UnboundRunType;

  template <size_t I>
  using Param = typename std::tuple_element<I, typename Parts::Params>::type;

  template <size_t I, typename P>
  using Storage = BoundStorage<Traits::kIsMethod && I == 0, P>;

  template <size_t... I>
  static constexpr bool NoNonConstReference(std::index_sequence<I...>) {
    return (true && ... &&
            !(std::is_lvalue_reference<Param<I>>::value &&
              !std::is_const<typename std::remove_reference<Param<I>>::type>::value));
  }

  template <size_t... I>
  static Callback<UnboundRunType> Make(std::index_sequence<I...>, Functor functor,
                                       const Bound&... bound) {
    typedef BindState<Functor, std::tuple<typename Storage<I, Bound>::Type...>, UnboundRunType>
        State;
    return Callback<UnboundRunType>(new State(functor, Storage<I, Bound>::Make(bound)...));
  }
};

}  // namespace cef_internal

template <typename Functor, typename... Bound>
Callback<typename cef_internal::BindTraits<void, Functor, Bound...>::UnboundRunType> Bind(
    Functor functor, const Bound&... bound) {
  typedef cef_internal::BindTraits<void, Functor, Bound...> Traits;
  static_assert(Traits::kArityFits, "more arguments bound than the function takes");
  static_assert(Traits::NoNonConstReference(std::index_sequence_for<Bound...>()),
                "a non-const reference parameter cannot be bound");
  return Traits::Make(std::index_sequence_for<Bound...>(), functor, bound...);
}

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_BIND_H_
