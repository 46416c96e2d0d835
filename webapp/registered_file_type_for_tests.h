// A file type that a program is registered to open, for tests whose files
// must open without the question an unknown type gets. A machine that has
// no program for the type (a fresh Wine prefix has none for ".txt") gets a
// class whose "open" command is Notepad while this object lives; a type
// that already opens with a program is left alone.
#ifndef VX_WEBAPP_REGISTERED_FILE_TYPE_FOR_TESTS_H_
#define VX_WEBAPP_REGISTERED_FILE_TYPE_FOR_TESTS_H_

#include <windows.h>
#include <shlwapi.h>

#include <string>

class RegisteredFileType {
 public:
  // `extension` with its dot, such as L".txt".
  explicit RegisteredFileType(const std::wstring& extension)
      : m_extension(extension), m_class(L"VexaTimelineTests" + extension) {
    if (HasOpenCommand()) return;
    m_created = SetDefault(m_extension, m_class) &&
                SetDefault(m_class + L"\\shell\\open\\command", L"notepad.exe \"%1\"");
  }
  ~RegisteredFileType() {
    if (!m_created) return;
    RegDeleteTreeW(HKEY_CLASSES_ROOT, m_class.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, m_extension.c_str());
  }
  RegisteredFileType(const RegisteredFileType&) = delete;
  RegisteredFileType& operator=(const RegisteredFileType&) = delete;

  bool HasOpenCommand() const {
    DWORD length = 0;
    const HRESULT result = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND,
                                             m_extension.c_str(), L"open", nullptr, &length);
    return result == S_OK || result == S_FALSE;
  }

 private:
  static bool SetDefault(const std::wstring& key_name, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key_name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
      return false;
    const LONG result =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
  }

  const std::wstring m_extension;
  const std::wstring m_class;
  bool m_created = false;
};

#endif  // VX_WEBAPP_REGISTERED_FILE_TYPE_FOR_TESTS_H_
