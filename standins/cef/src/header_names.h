// Header-map lookups with names compared without case, as HTTP does.

#ifndef STANDINS_CEF_SRC_HEADER_NAMES_H_
#define STANDINS_CEF_SRC_HEADER_NAMES_H_

#include <map>
#include <mutex>

#include "include/cef_base.h"

namespace cefstandin {

using HeaderMultimap = std::multimap<CefString, CefString>;

bool SameHeaderName(const CefString& a, const CefString& b);

// The header map of a request or response, safe to use from any thread.
class HeaderStore {
 public:
  void Get(HeaderMultimap& headers) const;
  void Set(const HeaderMultimap& headers);
  // The first value under `name`, or "".
  CefString Find(const CefString& name) const;
  // Adds the header; with `overwrite` it replaces every header of that name,
  // without it an existing header is left alone.
  void SetByName(const CefString& name, const CefString& value, bool overwrite);

 private:
  mutable std::mutex lock_;
  HeaderMultimap headers_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_HEADER_NAMES_H_
