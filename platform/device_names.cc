/*
 * Decides whether a path component is a reserved device name, judged on the part before its first
 * dot with trailing spaces cut: CON, PRN, AUX, NUL, or COM or LPT plus one port digit, ASCII case
 * ignored. The UTF-8 overload screens by byte length, then converts and defers to the wide one.
 */
#include "platform/device_names.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? c - (L'a' - L'A') : c; }

bool StartsWithIgnoringAsciiCase(const std::wstring& text, const wchar_t* prefix) {
  std::size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i == text.size() || AsciiUpper(text[i]) != prefix[i]) return false;
  }
  return true;
}

bool IsPortDigit(wchar_t c) {
  // Zero is not a port digit, so "COM0" is no device.
  return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

}  // namespace

bool IsDeviceName(const std::wstring& component) {
  // Without a dot find gives npos and the whole component is the stem; "nul .txt" leaves "nul".
  std::wstring stem = component.substr(0, component.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  if (stem.size() != 3 && stem.size() != 4) return false;
  if (stem.size() == 3) {
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
      if (StartsWithIgnoringAsciiCase(stem, device)) return true;
    }
    return false;
  }
  return (StartsWithIgnoringAsciiCase(stem, L"COM") || StartsWithIgnoringAsciiCase(stem, L"LPT")) &&
         IsPortDigit(stem[3]);
}

bool IsDeviceName(const std::string& component) {
  // MultiByteToWideChar takes an int length, hence the INT_MAX bound.
  if (component.empty() || component.size() > INT_MAX) return false;
  // A device's stem is three or four UTF-16 units, 3 to 12 bytes of UTF-8;
  // any other name (most are longer) is answered without converting it.
  std::size_t stem = std::min(component.find('.'), component.size());
  while (stem > 0 && component[stem - 1] == ' ') --stem;
  if (stem < 3 || stem > 12) return false;
  const int size = static_cast<int>(component.size());
  // With MB_ERR_INVALID_CHARS, invalid UTF-8 gives 0, answered as no device.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, component.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, component.data(), size, &wide[0], length);
  return IsDeviceName(wide);
}
