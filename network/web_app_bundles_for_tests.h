// A fresh per-user data folder with a preference store of its own, and
// bundle archives written into its Cache folder, for tests of which web
// application serves.
#ifndef VX_NETWORK_WEB_APP_BUNDLES_FOR_TESTS_H_
#define VX_NETWORK_WEB_APP_BUNDLES_FOR_TESTS_H_

#include <cstring>
#include <map>
#include <string>

#include <json/value.h>

#include "platform/scratch_user_data_for_tests.h"
#include "platform/user_preference_store.h"
#include "storage/indexed_archive.h"

class ScratchBundleFolder {
 public:
  ScratchBundleFolder() : previous_(g_userPreferenceStore) { g_userPreferenceStore = &store_; }
  ~ScratchBundleFolder() { g_userPreferenceStore = previous_; }
  ScratchBundleFolder(const ScratchBundleFolder&) = delete;
  ScratchBundleFolder& operator=(const ScratchBundleFolder&) = delete;

  // Saves the preferences with these string members.
  void SetPreferences(const std::map<std::string, std::string>& members) {
    Json::Value root(Json::objectValue);
    for (const auto& [key, text] : members) root[key] = text;
    store_.Save(root);
  }

  std::string CachePath(const std::string& name) { return files_.UserDataPath("Cache") + "/" + name; }

  // Writes Cache/name as an archive whose block "webapp" holds the files
  // (file identifier to content); gives its path.
  std::string WriteBundle(const std::string& name,
                          const std::map<std::string, std::string>& files) {
    const std::string path = CachePath(name);
    IndexedArchive::Create(path, {"webapp"});
    for (const auto& [identifier, content] : files) {
      IndexedArchiveData data;
      AllocateArchiveData(data, content.size());
      std::memcpy(data.Bytes(), content.data(), content.size());
      data.name = identifier;
      IndexedArchive::CopyWithFile(path, path + ".new", {"webapp", identifier}, data);
      g_fileSystem->MoveItem(path + ".new", path);
    }
    return path;
  }

 private:
  ScratchUserDataFileSystem files_;
  UserPreferenceStore store_;
  UserPreferenceStore* previous_;
};

#endif  // VX_NETWORK_WEB_APP_BUNDLES_FOR_TESTS_H_
