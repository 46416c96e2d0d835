/*
 * Checks the names and signatures of downloaded reader and editor bundle files, and gives up the
 * installed bundle when it no longer fits. Every name, whether from an address, a preference or a
 * pending record, passes IsBundleFileName before a path is made from it. The installed bundle is
 * known only through the "launchReader" or "launchEditor" preference, and RemoveLaunchedBundle,
 * where VerifyLaunchedBundle and RevertStaleBundle both end, clears that file and its preferences
 * together.
 */
#include "network/bundle_updater.h"

#include <windows.h>

#include <exception>
#include <vector>

#include <json/value.h>

#include "network/installer_log.h"
#include "network/signature_checks.h"
#include "network/update_verification_key.h"
#include "network/web_app_bundles.h"
#include "platform/device_names.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/full_path_name.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "platform/win_user_preference_delegate.h"
#include "storage/indexed_archive.h"
#include "storage/safe_file_names.h"
#include "webapp/system_queries.h"

namespace {

// Runs of separators give no empty pieces: "editor_3.3.9_sig_.idxar" gives editor, 3, 3, 9, sig,
// idxar, six pieces with the signature second from the end.
std::vector<std::string> NamePieces(const std::string& name) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : name) {
    if (c == '_' || c == '.') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace

std::string LaunchBundleName(bool isReader) {
  return g_userPreferenceDelegate->GetString(isReader ? "launchReader" : "launchEditor");
}

bool IsBundleInUse(const std::string& name) {
  const std::wstring wide = Utf8ToWide(name);
  for (const bool isReader : {false, true}) {
    const std::wstring installed = Utf8ToWide(LaunchBundleName(isReader));
    // Compared as Windows compares file names, so a name differing only in case from the installed
    // one counts as in use.
    if (!installed.empty() && SameFileNameText(installed, wide)) {
      return true;
    }
  }
  return false;
}

bool IsBundleFileName(const std::string& name) {
  // "three.piece.name" fails on its count of three pieces; "a:b_c_d.e" fails as no plain file
  // name; "CON.a.b.c" fails as a device name.
  return IsPlainFileName(name) && !IsDeviceName(name) && NamePieces(name).size() >= 4;
}

std::string BundleFileNameOfUrl(const std::string& downloadUrl) {
  // With no "?", rfind gives npos and substr keeps the whole address. Decoding comes before the
  // name is taken, so an escaped name such as "%2e%2e" is tested in its decoded form.
  return PathFileName(PercentDecode(downloadUrl.substr(0, downloadUrl.rfind('?'))));
}

std::string BundleFilePath(const std::string& name) {
  if (!IsBundleFileName(name)) return "";
  return CacheFilePath(name);
}

bool VerifyBundleFileSignature(const std::string& bundlePath) {
  try {
    // The count is checked again because the path can come from anywhere, not only from
    // IsBundleFileName.
    const std::vector<std::string> pieces = NamePieces(PathFileName(bundlePath));
    if (pieces.size() < 4) return false;
    const std::string signature = Base64DecodeToString(pieces[pieces.size() - 2]);
    return VerifyFileSignature(bundlePath, kUpdateVerificationPublicKey, signature);
  } catch (const std::exception&) {
    return false;
  }
}

bool VerifyBundle(const std::string& bundlePath) {
  if (bundlePath.empty() || !g_fileSystem->Exists(bundlePath)) return false;
  return VerifyBundleFileSignature(bundlePath);
}

std::string BundleAppVersion(const std::string& bundlePath) {
  const IndexedArchiveData data =
      IndexedArchive::ReadFile(bundlePath, {"webapp", "appVersion.json"});
  Json::Value root;
  // A missing file, a missing member, unparsable text or a value that is no object all give the
  // empty version.
  if (data.Empty() ||
      !ParseJsonText(std::string(reinterpret_cast<const char*>(data.Bytes()), data.size), &root) ||
      !root.isObject()) {
    return "";
  }
  return JsonText(root["appVersion"]);
}

bool VerifyLaunchedBundle(bool isReader) {
  const std::string name = LaunchBundleName(isReader);
  // No name means the built-in web application serves, so there is nothing to check.
  if (name.empty()) return true;
  // A name that is no bundle file name is never opened: it is given up too.
  const std::string path = BundleFilePath(name);
  if (!path.empty() && VerifyBundle(path)) return true;
  WriteInstallerLog("VerifyLaunchedBundle(): installed bundle failed verification: " + name);
  // Removal also clears the preference, so the same name is not checked again at the next start.
  RemoveLaunchedBundle(isReader);
  return false;
}

void RemoveLaunchedBundle(bool isReader) {
  const std::string path = BundleFilePath(LaunchBundleName(isReader));
  // The path goes through BundleFilePath again, so a hostile preference deletes no file, yet its
  // preferences are still removed.
  if (!path.empty() && g_fileSystem->Exists(path)) g_fileSystem->RemoveItem(path);
  for (const char* key : isReader ? std::vector<const char*>{"launchReader", "readerVersion",
                                                             "readerMinShell"}
                                  : std::vector<const char*>{"launchEditor", "editorVersion",
                                                             "editorMinShell"}) {
    g_userPreferenceDelegate->RemoveKey(key);
  }
}

void RevertStaleBundle(bool isReader) {
  const std::string installed = isReader ? InstalledReaderVersion() : InstalledEditorVersion();
  const std::string application = GetApplicationVersion();
  // Program 3.3.8 with installed reader 3.3.5 compares at least equal, so the reader is given up.
  if (!installed.empty() && CompareVersions(application, installed) >= 0) {
    RemoveLaunchedBundle(isReader);
  }
  const std::string minShell =
      g_userPreferenceDelegate->GetString(isReader ? "readerMinShell" : "editorMinShell");
  // Read after any removal above, which clears this preference too. Program 3.3.8 with a minimum
  // of 3.4.0 compares lower, so the bundle is given up.
  if (CompareVersions(application, minShell) < 0) RemoveLaunchedBundle(isReader);
}

void DiscardSupersededDownload(bool isReader, const std::string& newFileName) {
  const std::string recordPath = BundleDownloadPath(isReader);
  bool read = false;
  const std::string text = g_fileSystem->ReadTextFile(recordPath, &read);
  Json::Value record;
  // An unreadable or malformed record leaves both the record and its file alone.
  if (!read || !ParseJsonText(text, &record) || !record.isObject()) return;
  const std::string fileName = JsonText(record["filename"]);
  // The same name recorded again keeps its file, so a download rewriting its own record is not
  // deleted.
  if (fileName == newFileName) return;
  const std::string path = BundleFilePath(fileName);
  // The record's name is tested before any deletion; the record itself goes either way.
  if (!path.empty()) g_fileSystem->RemoveItem(path);
  g_fileSystem->RemoveItem(recordPath);
}
