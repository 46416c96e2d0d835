#include "launcher/update_installation.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <vector>

#include "launcher/held_copy.h"
#include "launcher/integrity_level.h"
#include "launcher/launcher_environment.h"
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

// userenv.dll is not among the libraries Windows always takes from System32,
// so it is loaded from there by full path, like version.dll.
using CreateEnvironmentBlockFunction = BOOL(WINAPI*)(void**, HANDLE, BOOL);
using DestroyEnvironmentBlockFunction = BOOL(WINAPI*)(void*);

// The environment the installer starts with: the system's variables alone
// (none of the user's, which the user can set), TEMP and TMP naming folder,
// then InstallerEnvironmentAdditions(); each entry ends in a null, and one
// more ends the block. Empty, with the error in *error, when the system's
// variables cannot be had.
std::wstring InstallerEnvironment(const std::wstring& folder, DWORD* error) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  const HMODULE userenv =
      length == 0 || length >= MAX_PATH
          ? nullptr
          : LoadLibraryExW((std::wstring(system, length) + L"\\userenv.dll").c_str(), nullptr,
                           LOAD_LIBRARY_SEARCH_SYSTEM32);
  CreateEnvironmentBlockFunction create = nullptr;
  DestroyEnvironmentBlockFunction destroy = nullptr;
  void* variables = nullptr;
  if (userenv == nullptr || !Resolve(userenv, "CreateEnvironmentBlock", &create) ||
      !Resolve(userenv, "DestroyEnvironmentBlock", &destroy) ||
      !create(&variables, nullptr, FALSE)) {
    *error = GetLastError();
    if (userenv != nullptr) FreeLibrary(userenv);
    return std::wstring();
  }
  std::wstring block;
  for (const wchar_t* entry = static_cast<const wchar_t*>(variables); *entry != L'\0';
       entry += wcslen(entry) + 1) {
    if (_wcsnicmp(entry, L"TEMP=", 5) != 0 && _wcsnicmp(entry, L"TMP=", 4) != 0) {
      block.append(entry).push_back(L'\0');
    }
  }
  destroy(variables);
  FreeLibrary(userenv);
  for (const wchar_t* name : {L"TEMP=", L"TMP="}) block.append(name + folder).push_back(L'\0');
  for (const std::wstring& entry : InstallerEnvironmentAdditions()) {
    block.append(entry).push_back(L'\0');
  }
  block.push_back(L'\0');
  return block;
}

// The installer started by this process, with its program, current folder
// and environment given: nothing is looked up on a search path or taken from
// the user's settings. Null, with the error in *error, when it cannot start.
HANDLE StartDirectly(const std::wstring& file, const std::wstring& parameters,
                     const std::wstring& folder, DWORD* error) {
  std::wstring environment = InstallerEnvironment(folder, error);
  if (environment.empty()) return nullptr;
  std::wstring commandLine = L"\"" + file + L"\"" + parameters;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(file.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, &environment[0], folder.c_str(), &startup,
                      &process)) {
    *error = GetLastError();
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// The installer started by the shell with the elevation prompt, which takes
// no environment. Null, with the error in *error, when it does not start
// (the user declining the prompt included).
HANDLE StartElevated(const std::wstring& file, const std::wstring& parameters,
                     const std::wstring& folder, DWORD* error) {
  // No environment expansion: the paths come from a file. No error window:
  // the launcher reports only through the log.
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOW;
  if (!ShellExecuteExW(&info)) {
    *error = GetLastError();
    return nullptr;
  }
  return info.hProcess;
}

}  // namespace

bool ValidateUpdateFile(const HeldCopy& installer, const std::string& signature,
                        const std::string& expectedVersion, const std::string& installedExecutable) {
  WriteInstallerLog("Validating automatic update file (1)");
  std::string bytes;
  if (!installer.ReadBytes(&bytes) ||
      !VerifySignature(bytes.data(), bytes.size(), kUpdateVerificationPublicKey, signature)) {
    WriteInstallerLog("Aborting: Could not find valid configuration file (3)");
    return false;
  }
  WriteInstallerLog("Validating automatic update file (2)");
  if (!IsAcceptedSigner(QuerySignerInfo(installer.Path()))) {
    WriteInstallerLog("Aborting: Could not find valid configuration file (4)");
    return false;
  }
  const std::string installerVersion = GetProductVersion(installer.Path());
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
  const std::wstring folder = file.substr(0, file.find_last_of(L'\\'));
  const std::wstring parameters = Utf8ToWide(InstallerParameters(prefix));
  WriteInstallerLog("Executing installer");
  DWORD error = ERROR_SUCCESS;
  const VXWINScopedHandle installer(RunsAtHighIntegrity()
                                        ? StartDirectly(file, parameters, folder, &error)
                                        : StartElevated(file, parameters, folder, &error));
  if (!installer.IsValid()) {
    WriteInstallerLog("*** Installer could not be started: " + Win32ErrorDescription(error));
  }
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
