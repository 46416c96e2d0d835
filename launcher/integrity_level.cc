/*
 * Reads the integrity label of the process's own token and compares its last sub-authority, the
 * level, with the High mark.
 */
#include "launcher/integrity_level.h"

#include <windows.h>

#include <vector>

#include "platform/win_scoped_handle.h"

bool RunsAtHighIntegrity() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  const VXWINScopedHandle token(opened);
  DWORD size = 0;
  // This first call only asks for the buffer size; its failure is expected, and a size of zero
  // means the token gave nothing.
  GetTokenInformation(token.Get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.Get(), TokenIntegrityLevel, buffer.data(), size, &size)) {
    return false;
  }
  const PSID label = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
  // The label's level is its last sub-authority, so a SID with none is treated as unreadable.
  const UCHAR count = *GetSidSubAuthorityCount(label);
  if (count == 0) return false;
  return *GetSidSubAuthority(label, count - 1) >= SECURITY_MANDATORY_HIGH_RID;
}
