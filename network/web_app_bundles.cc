/*
 * Builds the paths of the bundle and updater files in the per-user Cache folder, and reads the
 * installed versions from the user preference store. Every path goes through CacheFilePath, so a
 * Cache folder that cannot be had leaves each path empty. The launch path also drops any
 * preference that is not one plain, non-device file name. A bundle's file version comes from its
 * appVersion.json entry, parsed by ParseFileVersion.
 */
#include "network/web_app_bundles.h"

#include <json/value.h>

#include "platform/device_names.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/program_folders.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "storage/indexed_archive.h"
#include "storage/safe_file_names.h"
#include "webapp/system_queries.h"

std::string CacheFilePath(const std::string& name) {
  const std::string folder = UserDataPathOrEmpty("Cache");
  // Keeps the result empty rather than turning a lone name into a path from the root.
  return folder.empty() ? std::string() : folder + "/" + name;
}

namespace {

std::string PreferenceText(const std::string& key) {
  return PreferenceValueText(g_userPreferenceStore->GetPreferences()[key]);
}

std::string InstalledVersion(const std::string& key) {
  const std::string version = PreferenceText(key);
  return version.empty() ? GetApplicationVersion() : version;
}

}  // namespace

std::string ReleaseNotesPath(bool isReader) {
  return CacheFilePath(isReader ? "readerNotes.html" : "editorNotes.html");
}

std::string BundleDownloadPath(bool isReader) {
  return CacheFilePath(isReader ? "screech" : "squawk");
}

std::string LaunchBundlePath(bool isReader) {
  const std::string name = PreferenceText(isReader ? "launchReader" : "launchEditor");
  // The name is joined to the Cache folder: it must stay a file inside it,
  // and never open a device.
  if (name.empty() || !IsPlainFileName(name) || IsDeviceName(name)) return "";
  return CacheFilePath(name);
}

bool IsEditorBundleDownloaded() {
  const std::string path = LaunchBundlePath(false);
  // An empty path means no usable name, so it counts as not downloaded without asking the file
  // system.
  return !path.empty() && g_fileSystem->Exists(path);
}

std::string InstalledEditorVersion() { return InstalledVersion("editorVersion"); }

std::string InstalledReaderVersion() { return InstalledVersion("readerVersion"); }

bool EditorVersionAtLeast320() { return CompareVersions(InstalledEditorVersion(), "3.2.0") >= 0; }

int ReadWebAppFileVersion(const std::string& bundlePath) {
  if (bundlePath.empty()) return ParseFileVersion("");
  const IndexedArchiveData data = IndexedArchive::ReadFile(bundlePath, {"webapp", "appVersion.json"});
  // A missing archive or entry goes through ParseFileVersion's empty-text check, which gives 0.
  if (data.Empty()) return ParseFileVersion("");
  return ParseFileVersion(std::string(reinterpret_cast<const char*>(data.Bytes()), data.size));
}

int ParseFileVersion(const std::string& appVersionJson) {
  Json::Value root;
  if (appVersionJson.empty() || !ParseJsonText(appVersionJson, &root) || !root.isObject()) return 0;
  const Json::Value& fileVersion = root["fileVersion"];
  return fileVersion.isInt() ? fileVersion.asInt() : 0;
}
