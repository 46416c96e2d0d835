// A top-level window of CEF's Views framework. The stand-in has no Views:
// the type is declared so that code naming it compiles, and no object of it
// ever exists.

#ifndef CEF_INCLUDE_VIEWS_CEF_WINDOW_H_
#define CEF_INCLUDE_VIEWS_CEF_WINDOW_H_

#include "include/cef_base.h"

class CefWindow : public virtual CefBaseRefCounted {};

#endif  // CEF_INCLUDE_VIEWS_CEF_WINDOW_H_
