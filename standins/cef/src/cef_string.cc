/*
 * Implements the C string record and the CefString wrapper over it. cef_string_set clears the
 * record, and for non-empty input allocates a null-terminated copy with a destructor that deletes
 * it; cef_string_clear calls that destructor and resets the record. A CefString either owns a
 * std::wstring or, when built from a non-const cef_string_t pointer, reads and writes that record,
 * and every accessor checks which. Conversions to and from UTF-8 go through the utf helpers.
 */
#include "include/internal/cef_string.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "standins/cef/src/utf.h"

namespace {

void FreeChars(char16* str) { delete[] str; }

}  // namespace

int cef_string_set(const char16* src, size_t src_len, cef_string_t* output,
                   int /*copy*/) {
  // Any earlier text is freed first; empty input leaves str null and length 0.
  cef_string_clear(output);
  if (src_len == 0)
    return 1;
  output->str = new char16[src_len + 1];
  std::memcpy(output->str, src, src_len * sizeof(char16));
  output->str[src_len] = 0;
  output->length = src_len;
  output->dtor = FreeChars;
  return 1;
}

void cef_string_clear(cef_string_t* str) {
  if (str->dtor && str->str)
    str->dtor(str->str);
  str->str = nullptr;
  str->length = 0;
  str->dtor = nullptr;
}

void cef_string_utf16_clear(cef_string_utf16_t* str) { cef_string_clear(str); }

int cef_string_utf16_to_lower(const char16* src, size_t src_len, cef_string_utf16_t* output) {
  if (src_len == 0) return cef_string_set(src, 0, output, 1);
  const int length = static_cast<int>(src_len);
  std::vector<char16> lower(src_len);
  // Lowercasing uses the invariant locale, so the result does not depend on the user's locale; on
  // failure the text is copied unchanged.
  int written = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, src, length, lower.data(),
                              length, nullptr, nullptr, 0);
  if (written <= 0) return cef_string_set(src, src_len, output, 1);
  return cef_string_set(lower.data(), static_cast<size_t>(written), output, 1);
}

CefString::CefString(const CefString& str) : own_(str.c_str(), str.length()) {}
CefString::CefString(const std::string& utf8)
    : own_(cefstandin::Utf8ToWide(utf8)) {}
CefString::CefString(const char* utf8)
    : own_(utf8 ? cefstandin::Utf8ToWide(utf8) : std::wstring()) {}
CefString::CefString(const std::wstring& utf16) : own_(utf16) {}
CefString::CefString(const wchar_t* utf16) : own_(utf16 ? utf16 : L"") {}
CefString::CefString(const char16_t* utf16)
    : CefString(std::u16string(utf16 ? utf16 : u"")) {}
CefString::CefString(const std::u16string& utf16)
    : own_(utf16.begin(), utf16.end()) {}
CefString::CefString(const cef_string_t* str) {
  if (str && str->str)
    own_.assign(str->str, str->length);
}
// No copy is made: every later read and write goes to the caller's record, which must outlive this
// object.
CefString::CefString(cef_string_t* str) : target_(str) {}

CefString& CefString::operator=(const CefString& str) {
  if (this != &str)
    Assign(str.c_str(), str.length());
  return *this;
}

void CefString::Assign(const wchar_t* data, size_t length) {
  if (target_) {
    // The source may be this record's own text.
    std::wstring copy(data, length);
    cef_string_set(copy.data(), copy.size(), target_, 1);
  } else {
    own_.assign(data, length);
  }
}

const wchar_t* CefString::c_str() const {
  // A record with a null str reads as empty, so c_str() never returns null.
  if (target_)
    return target_->str ? target_->str : L"";
  return own_.c_str();
}

CefString::size_type CefString::length() const {
  return target_ ? target_->length : own_.size();
}

void CefString::clear() {
  if (target_)
    cef_string_clear(target_);
  else
    own_.clear();
}

int CefString::compare(const CefString& str) const {
  return std::wstring(c_str(), length()).compare(std::wstring(str.c_str(), str.length()));
}

std::string CefString::ToString() const {
  return cefstandin::WideToUtf8(ToWString());
}

std::wstring CefString::ToWString() const {
  return std::wstring(c_str(), length());
}

std::u16string CefString::ToString16() const {
  return std::u16string(c_str(), c_str() + length());
}

// Conversion cannot fail here, so the result is always true.
bool CefString::FromString(const std::string& utf8) {
  *this = CefString(utf8);
  return true;
}

bool CefString::FromWString(const std::wstring& utf16) {
  *this = CefString(utf16);
  return true;
}
