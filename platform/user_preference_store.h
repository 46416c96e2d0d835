// The user's settings: one JSON object in "preferences.json" in the per-user
// data folder, of which only listed keys may be set.
//
// Reads return a copy of the cached object, loaded on first use after
// construction or after a save, with the default of every listed key filled
// in where the member is missing or its text form is empty; reading never
// writes. Every write goes straight to the file (replaced whole) and then
// tells the preference observers, in ascending order of identifier. Writers
// run on the UI thread; the cached object is also read from the update
// check's thread and is guarded by a lock.
//
// The store also owns the backup manager and the custom-template manager
// from Start on. Both live in the storage library, which the platform library
// does not link: the program hands the store the services below.
#ifndef VX_PLATFORM_USER_PREFERENCE_STORE_H_
#define VX_PLATFORM_USER_PREFERENCE_STORE_H_

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

class BackupManager;
class CustomTemplateManager;

// An owner whose deleter comes from the code that made the object, so the
// owning side needs no complete type.
template <typename T>
using InjectedOwner = std::unique_ptr<T, void (*)(T*)>;

// What the store uses of other parts of the program, filled in once before
// Start. A step whose service is missing is left out.
struct UserPreferenceServices {
  // new BackupManager(backup location, special-backup folder, enabled).
  std::function<InjectedOwner<BackupManager>(const std::string&, const std::string&, bool)>
      makeBackupManager;
  // BackupManager::SetEnabled.
  std::function<void(BackupManager&, bool)> setBackupsEnabled;
  // new CustomTemplateManager(templates folder).
  std::function<InjectedOwner<CustomTemplateManager>(const std::string&)> makeTemplateManager;
  // CustomTemplateManager::Index.
  std::function<Json::Value(const CustomTemplateManager&)> templateIndex;
  // ExtractEmbeddedArchiveEntry(archive, file identifier, block, destination).
  std::function<bool(const std::string&, const std::string&, const std::string&,
                     const std::string&)>
      extractEmbeddedArchiveEntry;
  // ListEmbeddedArchiveEntries(archive): JSON text of the archive's files.
  std::function<std::string(const std::string&)> listEmbeddedArchiveEntries;
  std::function<bool()> editorVersionAtLeast320;
  // VXVersionManager::ApplyDownloadedBundles.
  std::function<void()> applyDownloadedBundles;
};

class UserPreferenceStore {
 public:
  using Observers = std::map<std::string, std::function<void()>>;

  UserPreferenceStore();
  UserPreferenceStore(const UserPreferenceStore&) = delete;
  UserPreferenceStore& operator=(const UserPreferenceStore&) = delete;

  void SetServices(UserPreferenceServices services);

  // Copy of the preferences with defaults filled in.
  Json::Value GetPreferences();
  // Writes root as the whole file, makes the next read load it again and
  // calls every preference observer. Write failures are not reported.
  void Save(const Json::Value& root);
  // Sets a listed key to a JSON string and saves. Throws std::runtime_error
  // "Attempting to set preference value for key " + key + " which is not
  // listed in m_preferenceKeys" for any other key, writing nothing.
  void SetString(const std::string& key, const std::string& text);
  // Copies the listed members of the posted object, whatever their type,
  // saves, and switches the backup manager when "autoBackupEnabled" changed.
  void ApplyFromWebApp(const Json::Value& posted);
  // Base64 of the compact JSON of the preferences.
  std::string ToBase64Json();
  // Base64 of the compact JSON {"recentFiles", "customTemplates",
  // "exampleFiles"} for the welcome screen.
  std::string FileListsToBase64Json();
  // Start-up: creates the backup and template managers from the stored
  // preferences, then applies downloaded web-application bundles. A folder
  // that cannot be made stops nothing: the managers get its path, the
  // output says why. Without the per-user folder no manager is made.
  void Start();
  // Empty when the per-user folder cannot be made; nothing is read or
  // written then.
  std::string FilePath() const;
  // The file's object; an empty object when it cannot be read or parsed, or
  // holds something other than an object.
  Json::Value LoadFile() const;
  // The default of a listed key, or null when it has none. "skin" depends
  // on whether the loaded file had any member; "autoBackupLocation" creates
  // the "Backup" folder, and is its path also when that cannot be made;
  // without the per-user folder it has none.
  Json::Value DefaultValue(const std::string& key, bool loadedFileHadMembers) const;

  // Every key that may be set, then the keys grouped by the type of value the
  // web application posts for them.
  const std::vector<std::string> m_preferenceKeys;
  const std::vector<std::string> m_boolKeys;
  const std::vector<std::string> m_numberKeys;
  const std::vector<std::string> m_stringKeys;
  // Told after every save of the preferences.
  Observers m_preferenceObservers;
  // Told after every change of the completed tutorial steps.
  Observers m_tutorialObservers;
  InjectedOwner<BackupManager> m_backupManager{nullptr, nullptr};
  InjectedOwner<CustomTemplateManager> m_templateManager{nullptr, nullptr};

 private:
  // The name of the samples archive that suits the installed editor.
  std::string SamplesArchive() const;

  std::mutex m_lock;
  Json::Value m_root;
  bool m_loaded = false;
  UserPreferenceServices m_services;

  friend std::string ExtractExampleFile(const std::string& name);
};

// The process-wide store, created before the program's entry and never
// destroyed.
extern UserPreferenceStore* g_userPreferenceStore;

// The recent-files rows the web application shows: one object per path, in
// the given order, with "fullPath" (the path), "displayPath" (the path before
// its last "/" or "\\", all of it without one) and "name" (the file name
// without its extension).
Json::Value RecentFileRows(const std::vector<std::string>& paths);

// The text form of a stored value: empty for null, "true" or "false", the
// decimal form of a number, the text of a string; empty for an array or an
// object, which have none.
std::string PreferenceValueText(const Json::Value& value);

// The functions below work on g_userPreferenceStore.

// From the value's text form: "" and "false" give false, "true" gives true,
// any other text is read as a decimal integer (leading white space, a sign,
// then digits; the rest ignored) and gives true when above 0. No number, or
// one beyond 32 bits, gives false.
bool GetBoolPreference(const std::string& key);
// SetString(key, "true" or "false").
void SetBoolPreference(bool value, const std::string& key);
// "autoCloseScrivener" = value and "autoCloseScrivenerRequested" = true, as
// JSON booleans, in one save.
void SetAutoCloseScrivener(bool value);

// "DayMonthYear" when the user's short-date pattern has its first "d" before
// its first "M", else "MonthDayYear" (also when it lacks "y", "M" or "d").
std::string LocaleDateOrder();
// The same rule on a given pattern.
std::string DateOrderOfPattern(const std::string& pattern);

// Writes the example document of that name (a file identifier of the samples
// archive's "samples" block) into the "Examples" folder of the per-user data
// folder, replacing a file of that name, and gives its path. The name comes
// from the web application: it must be one path component that the archive's
// listing holds. Empty on any failure, with an existing file left as it was.
std::string ExtractExampleFile(const std::string& name);

#endif  // VX_PLATFORM_USER_PREFERENCE_STORE_H_
