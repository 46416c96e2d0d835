/*
 * Compares header names with towlower, character by character, once their lengths match. Keeps a
 * multimap of headers under a mutex, and its lookups and replacements use that comparison rather
 * than the map's exact key order.
 */
#include "standins/cef/src/header_names.h"

#include <algorithm>
#include <cwctype>

namespace cefstandin {

bool SameHeaderName(const CefString& a, const CefString& b) {
  std::wstring x = a.ToWString();
  std::wstring y = b.ToWString();
  return x.size() == y.size() &&
         std::equal(x.begin(), x.end(), y.begin(), [](wchar_t l, wchar_t r) {
           return std::towlower(l) == std::towlower(r);
         });
}

void HeaderStore::Get(HeaderMultimap& headers) const {
  std::lock_guard<std::mutex> lock(lock_);
  headers = headers_;
}

void HeaderStore::Set(const HeaderMultimap& headers) {
  std::lock_guard<std::mutex> lock(lock_);
  headers_ = headers;
}

CefString HeaderStore::Find(const CefString& name) const {
  std::lock_guard<std::mutex> lock(lock_);
  for (const auto& header : headers_) {
    if (SameHeaderName(header.first, name)) return header.second;
  }
  return CefString();
}

void HeaderStore::SetByName(const CefString& name, const CefString& value,
                            bool overwrite) {
  std::lock_guard<std::mutex> lock(lock_);
  // With overwrite, every header of that name is erased and one new header is added, so two Accept
  // entries become one. Without overwrite, the header is added only if none matched, so an
  // existing one stays.
  bool found = false;
  for (auto it = headers_.begin(); it != headers_.end();) {
    if (SameHeaderName(it->first, name)) {
      found = true;
      if (overwrite) {
        it = headers_.erase(it);
        continue;
      }
    }
    ++it;
  }
  if (!found || overwrite) headers_.emplace(name, value);
}

}  // namespace cefstandin
