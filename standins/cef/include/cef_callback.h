// Resumes an operation that a handler finished asynchronously.

#ifndef CEF_INCLUDE_CEF_CALLBACK_H_
#define CEF_INCLUDE_CEF_CALLBACK_H_

#include "include/cef_base.h"

class CefCallback : public virtual CefBaseRefCounted {
 public:
  // May be called on any thread.
  virtual void Continue() = 0;
  virtual void Cancel() = 0;
};

#endif  // CEF_INCLUDE_CEF_CALLBACK_H_
