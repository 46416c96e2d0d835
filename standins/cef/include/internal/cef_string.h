// CefString: UTF-16 text. It either owns its characters or writes through to
// a cef_string_t field of a settings record, as in
//   CefString(&settings.cache_path) = path;

#ifndef CEF_INCLUDE_INTERNAL_CEF_STRING_H_
#define CEF_INCLUDE_INTERNAL_CEF_STRING_H_

#include <cstddef>
#include <ostream>
#include <string>

typedef wchar_t char16;

// A string field of a plain CEF record; `dtor` frees `str` when set.
typedef struct _cef_string_utf16_t {
  char16* str;
  size_t length;
  void (*dtor)(char16* str);
} cef_string_t;

// Replaces the contents of `output` with a copy of `src`. Returns 1.
int cef_string_set(const char16* src, size_t src_len, cef_string_t* output,
                   int copy);
void cef_string_clear(cef_string_t* str);

typedef cef_string_t cef_string_utf16_t;
void cef_string_utf16_clear(cef_string_utf16_t* str);
// Writes the lower-case form of `src` into `output` (the system's case
// mapping, as CEF's ICU mapping for the basic multilingual plane). Returns 1.
int cef_string_utf16_to_lower(const char16* src, size_t src_len, cef_string_utf16_t* output);

class CefString {
 public:
  typedef std::wstring::size_type size_type;

  CefString() = default;
  CefString(const CefString& str);
  CefString(const std::string& utf8);
  CefString(const char* utf8);
  CefString(const std::wstring& utf16);
  CefString(const wchar_t* utf16);
  CefString(const char16_t* utf16);
  CefString(const std::u16string& utf16);
  // Reads a record's field (copies it).
  CefString(const cef_string_t* str);
  // Writes through to a record's field.
  CefString(cef_string_t* str);

  CefString& operator=(const CefString& str);
  CefString& operator=(const std::string& utf8) { return *this = CefString(utf8); }
  CefString& operator=(const char* utf8) { return *this = CefString(utf8); }
  CefString& operator=(const std::wstring& utf16) { return *this = CefString(utf16); }
  CefString& operator=(const wchar_t* utf16) { return *this = CefString(utf16); }

  const wchar_t* c_str() const;
  size_type length() const;
  size_type size() const { return length(); }
  bool empty() const { return length() == 0; }
  void clear();
  int compare(const CefString& str) const;

  std::string ToString() const;  // UTF-8
  std::wstring ToWString() const;
  std::u16string ToString16() const;
  bool FromString(const std::string& utf8);
  bool FromWString(const std::wstring& utf16);

  operator std::string() const { return ToString(); }
  operator std::wstring() const { return ToWString(); }

  friend bool operator==(const CefString& a, const CefString& b) {
    return a.compare(b) == 0;
  }
  friend bool operator!=(const CefString& a, const CefString& b) {
    return a.compare(b) != 0;
  }
  friend bool operator<(const CefString& a, const CefString& b) {
    return a.compare(b) < 0;
  }

 private:
  void Assign(const wchar_t* data, size_t length);

  std::wstring own_;
  cef_string_t* target_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& s, const CefString& str) {
  return s << str.ToString();
}

#endif  // CEF_INCLUDE_INTERNAL_CEF_STRING_H_
