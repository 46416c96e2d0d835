#include "launcher/private_folder.h"

#include <windows.h>

#include <sddl.h>

#include <vector>

#include "launcher/integrity_level.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

namespace {

// The string form of the process's user SID ("S-1-5-21-..."); empty when
// the token cannot be read.
std::wstring CurrentUserSid() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return std::wstring();
  const VXWINScopedHandle token(opened);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::wstring result;
  if (size != 0 && GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) {
    wchar_t* text = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      result = text;
      LocalFree(text);
    }
  }
  return result;
}

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Create(unsigned long* error) {
  // Protected (P): nothing inherited from the temporary folder. Full access
  // for SYSTEM and the Administrators, passed on to what the folder holds;
  // the user's share and the label as the header says.
  std::wstring descriptor = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
  if (RunsAtHighIntegrity()) {
    descriptor += L"S:(ML;OICI;NW;;;HI)";
  } else {
    const std::wstring user = CurrentUserSid();
    if (user.empty()) {
      *error = GetLastError();
      return nullptr;
    }
    descriptor += L"(A;OICI;FA;;;" + user + L")";
  }
  PSECURITY_DESCRIPTOR security = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor.c_str(), SDDL_REVISION_1,
                                                            &security, nullptr)) {
    *error = GetLastError();
    return nullptr;
  }
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH) {
    *error = GetLastError();
    LocalFree(security);
    return nullptr;
  }
  const std::wstring folder =
      std::wstring(temp, length) + L"VexaTimelineUpdate-" + Utf8ToWide(GenerateUuidString());
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, security, FALSE};
  const BOOL created = CreateDirectoryW(folder.c_str(), &attributes);
  *error = created ? ERROR_SUCCESS : GetLastError();
  LocalFree(security);
  if (!created) return nullptr;
  // Without delete sharing: nobody renames the folder away and puts another
  // in its place.
  const HANDLE held =
      CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    RemoveDirectoryW(folder.c_str());
    return nullptr;
  }
  return std::unique_ptr<PrivateFolder>(
      new PrivateFolder(NormalizeSlashes(WideToUtf8(folder)), held));
}

PrivateFolder::~PrivateFolder() {
  m_folder.Reset();
  g_fileSystem->RemoveDirectoryRecursively(m_path);
}
