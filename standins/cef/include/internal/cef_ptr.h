/*
 * A reference-counted smart pointer built on base::scoped_refptr. It adds construction from
 * nullptr, raw pointers and pointers to convertible types, and assignment from each of these.
 * Copies and conversions go through the raw pointer, so each holder takes its own reference.
 */
#ifndef CEF_INCLUDE_INTERNAL_CEF_PTR_H_
#define CEF_INCLUDE_INTERNAL_CEF_PTR_H_

#include "include/base/cef_ref_counted.h"

// The reference-counting smart pointer of every CEF object.
template <class T>
class CefRefPtr : public base::scoped_refptr<T> {
 public:
  typedef base::scoped_refptr<T> parent;

  CefRefPtr() : parent() {}
  CefRefPtr(std::nullptr_t) : parent() {}
  CefRefPtr(T* p) : parent(p) {}
  CefRefPtr(const CefRefPtr<T>& r) : parent(r) {}
  CefRefPtr(CefRefPtr<T>&& r) noexcept : parent(std::move(r)) {}
  // Converts from a pointer to another type U by passing U's raw pointer to the parent, so it
  // compiles only where U* converts to T*.
  template <typename U>
  CefRefPtr(const CefRefPtr<U>& r) : parent(r.get()) {}
  template <typename U>
  CefRefPtr(const base::scoped_refptr<U>& r) : parent(r.get()) {}

  CefRefPtr<T>& operator=(T* p) {
    parent::operator=(p);
    return *this;
  }
  // Assigns through the raw pointer, so the parent takes a reference to the new object and drops
  // the old one.
  CefRefPtr<T>& operator=(const CefRefPtr<T>& r) {
    parent::operator=(r.get());
    return *this;
  }
  // A move hands over the reference without changing the count and leaves `r` empty.
  CefRefPtr<T>& operator=(CefRefPtr<T>&& r) noexcept {
    parent::operator=(std::move(r));
    return *this;
  }
  template <typename U>
  CefRefPtr<T>& operator=(const CefRefPtr<U>& r) {
    parent::operator=(r.get());
    return *this;
  }
};

// A pointer CEF passes for the length of one call only.
template <class T>
using CefRawPtr = T*;

#endif  // CEF_INCLUDE_INTERNAL_CEF_PTR_H_
