#include "launcher/update_installation.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <vector>

#include "network/installer_log.h"
#include "network/signature_checks.h"
#include "network/signer_info.h"
#include "network/update_verification_key.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"

namespace {

constexpr const char* kAcceptedSigners[] = {"Plinthwork", "Corvane Pty Ltd"};

// version.dll is loaded from System32 and nowhere else: the user role runs
// from the AutoUpdate folder, which every user can write to, and a static
// import would load a version.dll planted there.
struct VersionApi {
  decltype(&GetFileVersionInfoSizeW) infoSize = nullptr;
  decltype(&GetFileVersionInfoW) info = nullptr;
  decltype(&VerQueryValueW) queryValue = nullptr;
};

template <typename Function>
bool Resolve(HMODULE module, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *function != nullptr;
}

// Null when version.dll cannot be had. Loaded once and kept for the process,
// by its full path: a library of the same name that is already loaded (Wine's
// user32 imports version.dll) would otherwise be taken by its name alone.
const VersionApi* LoadVersionApi() {
  static const VersionApi* const api = []() -> const VersionApi* {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(system, length) + L"\\version.dll";
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return nullptr;
    static VersionApi functions;
    const bool complete = Resolve(module, "GetFileVersionInfoSizeW", &functions.infoSize) &&
                          Resolve(module, "GetFileVersionInfoW", &functions.info) &&
                          Resolve(module, "VerQueryValueW", &functions.queryValue);
    return complete ? &functions : nullptr;
  }();
  return api;
}

bool IsAcceptedSigner(const SignerInfo& signer) {
  if (!signer.found) return false;
  for (const char* name : kAcceptedSigners) {
    if (signer.signerName == name) return true;
  }
  return false;
}

std::string WithBackslashes(std::string path) {
  ReplaceAll(path, "/", "\\");
  return path;
}

}  // namespace

bool ValidateUpdateFile(const std::string& path, const std::string& signature,
                        const std::string& expectedVersion, const std::string& installedExecutable) {
  WriteInstallerLog("Validating automatic update file (1)");
  if (!VerifyFileSignature(path, kUpdateVerificationPublicKey, signature)) {
    WriteInstallerLog("Aborting: Could not find valid configuration file (3)");
    return false;
  }
  WriteInstallerLog("Validating automatic update file (2)");
  if (!IsAcceptedSigner(QuerySignerInfo(path))) {
    WriteInstallerLog("Aborting: Could not find valid configuration file (4)");
    return false;
  }
  const std::string installerVersion = GetProductVersion(path);
  const std::string installedVersion = GetProductVersion(installedExecutable);
  if (installerVersion.empty() || installerVersion != expectedVersion ||
      CompareVersions(installerVersion, installedVersion) <= 0) {
    WriteInstallerLog("Installer version " + installerVersion + ", update version " +
                      expectedVersion + ", installed version " + installedVersion);
    WriteInstallerLog("Aborting: Could not find valid configuration file (5)");
    return false;
  }
  WriteInstallerLog("Automatic update passed validation checks");
  return true;
}

std::string GetProductVersion(const std::string& path) {
  const VersionApi* api = LoadVersionApi();
  if (api == nullptr) return std::string();
  const std::wstring widePath = Utf8ToWide(path);
  DWORD ignored = 0;
  const DWORD size = api->infoSize(widePath.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<unsigned char> block(size, 0);
  if (!api->info(widePath.c_str(), 0, size, block.data())) return std::string();

  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT translationBytes = 0;
  if (!api->queryValue(block.data(), L"\\VarFileInfo\\Translation",
                       reinterpret_cast<void**>(&translations), &translationBytes) ||
      translationBytes < sizeof(Translation)) {
    return std::string();
  }
  for (UINT i = 0; i < translationBytes / sizeof(Translation); ++i) {
    wchar_t key[50];
    if (std::swprintf(key, 50, L"\\StringFileInfo\\%04x%04x\\ProductVersion",
                      translations[i].language, translations[i].codePage) < 0) {
      continue;
    }
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!api->queryValue(block.data(), key, reinterpret_cast<void**>(&value), &length) ||
        length == 0) {
      continue;
    }
    const std::string version = WideToUtf8(std::wstring(value, length - 1));
    if (!version.empty() && version != "0.0.0") return version;
  }
  return std::string();
}

std::string InstallerParameters(const std::string& prefix) {
  return " --mode unattended --unattendedmodeui minimal --prefix " +
         QuotedCommandLineArgument(WithBackslashes(prefix));
}

void RunInstaller(const std::string& path, const std::string& prefix) {
  const std::wstring file = Utf8ToWide(WithBackslashes(path));
  const std::wstring parameters = Utf8ToWide(InstallerParameters(prefix));
  WriteInstallerLog("Executing installer");
  // No environment expansion: the paths come from a file. No error window:
  // the launcher reports only through the log.
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteExW(&info)) {
    WriteInstallerLog("*** Installer could not be started: " +
                      Win32ErrorDescription(GetLastError()));
  }
  const VXWINScopedHandle installer(info.hProcess);
  WriteInstallerLog("Installation process started, waiting for completion");
  if (installer.IsValid()) {
    WaitForSingleObject(installer.Get(), INFINITE);
    DWORD exitCode = 0;
    if (GetExitCodeProcess(installer.Get(), &exitCode)) {
      WriteInstallerLog("Installer exit code: " + std::to_string(exitCode));
    }
  }
  WriteInstallerLog("Installation complete");
}

void PostUpdateReadyEvent() {
  // By full path: the search path would include the launcher's own folder,
  // where any user can put a program of that name.
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring tool = std::wstring(system, length) + L"\\eventcreate.exe";
  const std::wstring parameters =
      L"/T INFORMATION /ID 152 /L APPLICATION /SO \"Vexa Timeline\" /D \"An Vexa Timeline update "
      L"is ready to install\"";
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpFile = tool.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
}
