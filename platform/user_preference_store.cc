/*
 * Keeps the user's preferences as one cached JSON object behind a mutex: the file is loaded on
 * demand through LoadFile, and missing or empty listed members are filled from DefaultValue. Each
 * writer takes a copy from GetPreferences, changes it and hands it to Save. Save replaces the
 * file, clears the cache flag so the next read reloads, and then calls the preference observers
 * outside the lock. Start should run after SetServices: it builds the backup and template managers
 * through the injected services, and later calls use those managers and services only when they
 * are present.
 */
#include "platform/user_preference_store.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/json_text.h"
#include "platform/number_text.h"
#include "platform/program_folders.h"
#include "platform/recent_files_list.h"
#include "platform/text_utilities.h"

namespace {

// The seven keys grouped as booleans; their stored text is read by BoolOfText.
std::vector<std::string> BoolKeys() {
  return {"autoBackupEnabled", "autoCheckUpdates", "autoDownloadUpdates",
          "autoCloseScrivener", "autoCloseScrivenerRequested", "showNotesAfterLaunch",
          "tutorialSilenced"};
}

std::vector<std::string> NumberKeys() { return {"globalFontSize"}; }

std::vector<std::string> StringKeys() {
  return {"dateOrder", "thousandsSeparator", "skin", "inspectorBehavior",
          "autoBackupLocation", "editorVersion", "launchEditor", "readerVersion",
          "launchReader", "editorMinShell", "readerMinShell", "analyticsUserId"};
}

// Bool keys first, then number keys, then string keys, 20 in all; GetPreferences fills defaults in
// this order and SetString checks against this list.
std::vector<std::string> AllKeys() {
  std::vector<std::string> keys = BoolKeys();
  for (const auto& group : {NumberKeys(), StringKeys()}) {
    keys.insert(keys.end(), group.begin(), group.end());
  }
  return keys;
}

// Empty text and "false" give false and "true" gives true; anything else goes through Int32OfText,
// so "12abc" counts as 12 and is true, while "-3" and "abc" are false.
bool BoolOfText(const std::string& text) {
  if (text.empty() || text == "false") return false;
  return text == "true" || Int32OfText(text) > 0;
}

// Booleans as the store reads them from any stored type: a number counts as
// true when not zero, text by the rule of GetBoolPreference.
bool BoolOfValue(const Json::Value& value) {
  if (value.isBool()) return value.asBool();
  // A stored 2 is true here; the array [true] has empty text and is false.
  if (value.isNumeric()) return value.asDouble() != 0;
  return BoolOfText(PreferenceValueText(value));
}

// The example document's name comes from the web application: it may only
// pick a file of the samples block, never a path.
bool IsListedExample(const std::string& name, const std::string& listing) {
  // Rejects anything that is not one plain path component before the listing is asked for: "/",
  // "\\" and ":" would let names like "..\\preferences.json" or "C:Story.vexa" leave the Examples
  // folder.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\:") != std::string::npos) {
    return false;
  }
  Json::Value rows;
  // Listing text that is not valid JSON, or is not an array, accepts no name.
  if (!ParseJsonText(listing, &rows) || !rows.isArray()) return false;
  for (const Json::Value& row : rows) {
    // Only rows of the samples block count, so a listed webapp file such as "index.html" is
    // refused.
    if (row.isObject() && PreferenceValueText(row["blockIdentifier"]) == "samples" &&
        PreferenceValueText(row["fileIdentifier"]) == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

UserPreferenceStore* g_userPreferenceStore = new UserPreferenceStore();

UserPreferenceStore::UserPreferenceStore()
    : m_preferenceKeys(AllKeys()),
      m_boolKeys(BoolKeys()),
      m_numberKeys(NumberKeys()),
      m_stringKeys(StringKeys()) {}

void UserPreferenceStore::SetServices(UserPreferenceServices services) {
  m_services = std::move(services);
}

Json::Value UserPreferenceStore::GetPreferences() {
  std::lock_guard<std::mutex> hold(m_lock);
  // The cached copy is returned while it is valid; Save and ApplyFromWebApp clear m_loaded to
  // force a reload.
  if (m_loaded) return m_root;
  Json::Value root = LoadFile();
  // Taken before any default is added. It decides the "skin" default: "VexaBlue" for a file with
  // members, "Light" for a fresh, empty or unreadable one.
  const bool hadMembers = !root.empty();
  for (const std::string& key : m_preferenceKeys) {
    // A member is kept only when its text form is not empty. Empty strings, null, arrays and
    // objects are replaced by the default, so {"autoBackupLocation": {"a": 1}} reads as the Backup
    // folder's path.
    if (root.isMember(key) && !PreferenceValueText(root[key]).empty()) continue;
    Json::Value value = DefaultValue(key, hadMembers);
    // Keys whose default is null stay absent, which leaves a fresh profile with 11 members;
    // defaults live only in the cache until some save writes them.
    if (!value.isNull()) root[key] = std::move(value);
  }
  m_root = root;
  m_loaded = true;
  return root;
}

void UserPreferenceStore::Save(const Json::Value& root) {
  {
    // A load on another thread holds the file open, and a file open for
    // reading cannot be replaced.
    std::lock_guard<std::mutex> hold(m_lock);
    // An empty path means there is no per-user folder, and nothing is written; the write's result
    // is ignored.
    const std::string path = FilePath();
    if (!path.empty()) g_fileSystem->WriteTextFile(path, StyledJsonText(root));
    // Cleared even after a failed write, so the next read shows what the file actually holds.
    m_loaded = false;
  }
  // Observers run after the lock is released, so one may read the preferences again; the map calls
  // them in ascending key order.
  for (const auto& observer : m_preferenceObservers) observer.second();
}

void UserPreferenceStore::SetString(const std::string& key, const std::string& text) {
  // Checked before any read or write, so an unlisted key throws and leaves the file untouched.
  if (std::find(m_preferenceKeys.begin(), m_preferenceKeys.end(), key) == m_preferenceKeys.end()) {
    throw std::runtime_error("Attempting to set preference value for key " + key +
                             " which is not listed in m_preferenceKeys");
  }
  // The copy carries the filled-in defaults, so the first save writes all of them into the file
  // along with this key.
  Json::Value root = GetPreferences();
  root[key] = text;
  Save(root);
}

void UserPreferenceStore::ApplyFromWebApp(const Json::Value& posted) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Forces a reload, so the posted values are merged onto what the file holds now.
    m_loaded = false;
  }
  Json::Value root = GetPreferences();
  // Read before the merge, so afterwards it can tell whether the posted value changed it.
  const bool wasEnabled = BoolOfValue(root["autoBackupEnabled"]);
  const bool isObject = posted.isObject();
  if (isObject) {
    for (const std::string& key : m_preferenceKeys) {
      // Posted values are copied as they are, of any JSON type; unlisted members are dropped.
      if (posted.isMember(key)) root[key] = posted[key];
    }
  }
  // Saved even when posted is not an object; the current values are then rewritten and the
  // observers told.
  Save(root);
  if (!isObject || !posted.isMember("autoBackupEnabled")) return;
  const bool enabled = BoolOfValue(posted["autoBackupEnabled"]);
  // Only a real change reaches the backup manager, and only once Start has made one. For example,
  // true changing to false gives one setBackupsEnabled(manager, false) call.
  if (enabled != wasEnabled && m_backupManager && m_services.setBackupsEnabled) {
    m_services.setBackupsEnabled(*m_backupManager, enabled);
  }
}

std::string UserPreferenceStore::ToBase64Json() {
  return Base64EncodeToString(CompactJsonText(GetPreferences()));
}

std::string UserPreferenceStore::FileListsToBase64Json() {
  Json::Value lists(Json::objectValue);
  lists["recentFiles"] = RecentFileRows(g_recentFilesList->GetRecentFiles());
  // Without a template manager (before Start, or without the per-user folder) or without the index
  // service, the list is empty.
  lists["customTemplates"] = m_templateManager && m_services.templateIndex
                                 ? m_services.templateIndex(*m_templateManager)
                                 : Json::Value(Json::arrayValue);
  Json::Value examples;
  // A missing listing service, or listing text that does not parse, gives an empty array.
  if (!m_services.listEmbeddedArchiveEntries ||
      !ParseJsonText(m_services.listEmbeddedArchiveEntries(SamplesArchive()), &examples)) {
    examples = Json::Value(Json::arrayValue);
  }
  lists["exampleFiles"] = examples;
  return Base64EncodeToString(CompactJsonText(lists));
}

void UserPreferenceStore::Start() {
  // Read through GetPreferences, so wrong-typed or empty stored values have already been replaced
  // by defaults.
  const Json::Value preferences = GetPreferences();
  const std::string location = PreferenceValueText(preferences["autoBackupLocation"]);
  const bool enabled = BoolOfValue(preferences["autoBackupEnabled"]);
  const std::string specialBackups = UserDataPathOrUnmade("SpecialBackup");
  const std::string templates = UserDataPathOrUnmade("Templates");
  try {
    g_fileSystem->CreateDirectories(location);
  } catch (const std::filesystem::filesystem_error&) {
    // A backup location on a drive that is gone must not stop the program
    // from starting; backups fail until it is back.
  }
  // Without the per-user folder the managers have nowhere to write: an empty
  // folder would put their files at the drive's root.
  if (m_services.makeBackupManager && !location.empty() && !specialBackups.empty()) {
    m_backupManager = m_services.makeBackupManager(location, specialBackups, enabled);
  }
  if (m_services.makeTemplateManager && !templates.empty()) {
    m_templateManager = m_services.makeTemplateManager(templates);
  }
  // Runs last, after any managers that could be made exist.
  if (m_services.applyDownloadedBundles) m_services.applyDownloadedBundles();
}

std::string UserPreferenceStore::FilePath() const {
  const std::string folder = UserDataDirectoryOrEmpty();
  // An empty folder gives an empty path, which LoadFile and Save both treat as no file.
  return folder.empty() ? std::string() : folder + "/preferences.json";
}

Json::Value UserPreferenceStore::LoadFile() const {
  const std::string path = FilePath();
  if (path.empty()) return Json::Value(Json::objectValue);
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(path, &ok);
  Json::Value root;
  // A read failure, a parse failure or a top level that is not an object all read as an empty
  // object, which yields the fresh-profile defaults, skin included.
  if (!ok || !ParseJsonText(text, &root) || !root.isObject()) return Json::Value(Json::objectValue);
  return root;
}

Json::Value UserPreferenceStore::DefaultValue(const std::string& key,
                                              bool loadedFileHadMembers) const {
  if (key == "autoBackupEnabled" || key == "autoCheckUpdates" || key == "autoDownloadUpdates") {
    return true;
  }
  if (key == "autoCloseScrivener" || key == "autoCloseScrivenerRequested") return false;
  if (key == "globalFontSize") return 13;
  // Taken from the system locale at each fill; it is stored only when a save writes the filled
  // copy.
  if (key == "dateOrder") return LocaleDateOrder();
  if (key == "thousandsSeparator") return "Comma";
  if (key == "skin") return loadedFileHadMembers ? "VexaBlue" : "Light";
  if (key == "inspectorBehavior") return "Automatic";
  if (key == "autoBackupLocation") {
    // The stored default is the folder's path also while it cannot be made;
    // without a per-user folder there is none.
    const std::string backup = UserDataPathOrUnmade("Backup");
    return backup.empty() ? Json::Value() : Json::Value(backup);
  }
  return Json::Value();
}

std::string UserPreferenceStore::SamplesArchive() const {
  // A missing version service counts as an older editor and picks samples_v31.idxar.
  const bool current = m_services.editorVersionAtLeast320 && m_services.editorVersionAtLeast320();
  return current ? "samples.idxar" : "samples_v31.idxar";
}

Json::Value RecentFileRows(const std::vector<std::string>& paths) {
  Json::Value rows(Json::arrayValue);
  // Rows keep the order of paths; an empty list gives an empty array.
  for (const std::string& path : paths) {
    Json::Value row;
    row["fullPath"] = path;
    row["displayPath"] = PathParent(path);
    row["name"] = PathBaseName(path);
    rows.append(row);
  }
  return rows;
}

std::string PreferenceValueText(const Json::Value& value) {
  // Booleans become "true" or "false", so BoolOfText reads them like stored text; a number such as
  // 13 becomes "13".
  if (value.isBool()) return value.asBool() ? "true" : "false";
  if (value.isNumeric() || value.isString()) return value.asString();
  return std::string();
}

bool GetBoolPreference(const std::string& key) {
  return BoolOfText(PreferenceValueText(g_userPreferenceStore->GetPreferences()[key]));
}

void SetBoolPreference(bool value, const std::string& key) {
  g_userPreferenceStore->SetString(key, value ? "true" : "false");
}

void SetAutoCloseScrivener(bool value) {
  Json::Value root = g_userPreferenceStore->GetPreferences();
  root["autoCloseScrivener"] = value;
  root["autoCloseScrivenerRequested"] = true;
  g_userPreferenceStore->Save(root);
}

std::string LocaleDateOrder() {
  wchar_t pattern[200] = {};
  // A failed lookup returns 0; the pattern is then emptied, which gives "MonthDayYear".
  if (GetLocaleInfoW(LOCALE_NEUTRAL, LOCALE_SSHORTDATE, pattern, 200) == 0) pattern[0] = L'\0';
  return DateOrderOfPattern(WideToUtf8(pattern));
}

std::string DateOrderOfPattern(const std::string& pattern) {
  // Only the first of each letter counts. In "dd/MM/yyyy", d is at 0 and M at 3, giving
  // "DayMonthYear"; in "yyyy-MM-dd", M is at 5 and d at 8, giving "MonthDayYear".
  const std::size_t year = pattern.find('y');
  const std::size_t month = pattern.find('M');
  const std::size_t day = pattern.find('d');
  if (year == std::string::npos || month == std::string::npos || day == std::string::npos) {
    return "MonthDayYear";
  }
  return day < month ? "DayMonthYear" : "MonthDayYear";
}

std::string ExtractExampleFile(const std::string& name) {
  const UserPreferenceStore& store = *g_userPreferenceStore;
  // The private services are reached through the friend declaration.
  const UserPreferenceServices& services = store.m_services;
  if (!services.listEmbeddedArchiveEntries || !services.extractEmbeddedArchiveEntry) return "";
  const std::string archive = store.SamplesArchive();
  // The name is checked against the listing before any folder is touched.
  if (!IsListedExample(name, services.listEmbeddedArchiveEntries(archive))) return "";

  const std::string userFolder = UserDataDirectoryOrEmpty();
  if (userFolder.empty()) return "";
  const std::string folder = userFolder + "/Examples";
  try {
    // A file named Examples makes the folder impossible to create; that failure gives an empty
    // result.
    if (!g_fileSystem->IsDirectory(folder)) g_fileSystem->CreateDirectories(folder);
  } catch (const std::filesystem::filesystem_error&) {
    return "";
  }
  const std::string destination = JoinPath(folder, name);
  // The extractor empties its target first; only a whole copy may replace
  // the example the user already has.
  const std::string temporary = JoinPath(folder, GenerateUuidString() + ".tmp");
  if (services.extractEmbeddedArchiveEntry(archive, name, "samples", temporary) &&
      g_fileSystem->MoveItem(temporary, destination)) {
    return destination;
  }
  // Removes whatever the extractor left, whole or partial, after either failure.
  g_fileSystem->RemoveItem(temporary);
  return "";
}
