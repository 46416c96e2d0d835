// Resumes a request that a handler held back.

#ifndef CEF_INCLUDE_CEF_REQUEST_CALLBACK_H_
#define CEF_INCLUDE_CEF_REQUEST_CALLBACK_H_

#include "include/cef_base.h"

typedef enum {
  RV_CANCEL = 0,
  RV_CONTINUE,
  RV_CONTINUE_ASYNC,
} cef_return_value_t;

class CefRequestCallback : public virtual CefBaseRefCounted {
 public:
  // May be called on any thread; the first call decides.
  virtual void Continue(bool allow) = 0;
  virtual void Cancel() = 0;
};

#endif  // CEF_INCLUDE_CEF_REQUEST_CALLBACK_H_
