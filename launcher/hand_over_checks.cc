/*
 * Implements the hand-over checks mostly as comparisons of path text, with backslashes turned into
 * forward slashes first so either separator matches. Only IsAcceptablePrefix looks at the disk,
 * for the program file, and only NamesInstallation asks the system whether two folders are one
 * item.
 */
#include "launcher/hand_over_checks.h"

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/full_path_name.h"
#include "platform/text_utilities.h"
#include "platform/win_file_identity.h"

namespace {

std::string WithForwardSlashes(std::string path) {
  ReplaceAll(path, "\\", "/");
  return path;
}

// A purely textual comparison: ".." segments, short names and links are not resolved, so any other
// spelling of the same place does not match.
bool SamePathText(const std::string& a, const std::string& b) {
  return SameFileNameText(Utf8ToWide(WithForwardSlashes(a)), Utf8ToWide(WithForwardSlashes(b)));
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string UpdateInstallerPath() { return g_fileSystem->SharedDataPath("AutoUpdate") + "/update.exe"; }

bool IsUpdateInstallerPath(const std::string& path) {
  return !path.empty() && SamePathText(path, UpdateInstallerPath());
}

bool IsAcceptablePrefix(const std::string& prefix) {
  // "C:/" or "C:\": a drive path. UNC ("\\server") and device paths
  // ("\\?\", "\\.\") fail here already.
  if (prefix.size() < 3 || !IsDriveLetter(prefix[0]) || prefix[1] != ':' ||
      (prefix[2] != '/' && prefix[2] != '\\')) {
    return false;
  }
  // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so non-ASCII folder names pass
  // this scan.
  for (const char c : prefix) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || byte < 0x20 || byte == 0x7F) return false;
  }
  const std::string program = prefix + "/VexaTimeline.exe";
  return g_fileSystem->Exists(program) && !g_fileSystem->IsDirectory(program);
}

bool NamesInstallation(const std::string& prefix, const std::string& installation) {
  // value_or(false): when the system cannot tell whether the two are one item, they count as
  // different.
  return IsAcceptablePrefix(prefix) && IsAcceptablePrefix(installation) &&
         SameFileSystemItem(Utf8ToWide(prefix), Utf8ToWide(installation)).value_or(false);
}

bool IsHandedOverPrefix(const std::string& prefix, const std::string& handedOver) {
  // The empty check matters because an absent -prefix argument reads as "", which would otherwise
  // be compared.
  return !handedOver.empty() && SamePathText(prefix, handedOver);
}

bool IsInstalledProgramPath(const std::string& path, const std::string& prefix) {
  return IsAcceptablePrefix(prefix) && SamePathText(path, prefix + "/VexaTimeline.exe");
}
