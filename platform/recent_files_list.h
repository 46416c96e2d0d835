// The paths of the documents opened or saved most recently, newest first,
// kept in memory and in "recentFiles.xml" in the per-user data folder.
//
// Paths use "/" as the only separator. There are never more than m_maximum
// entries, and after every prune each entry names an existing file. Every
// save tells the observers, in ascending order of identifier, whether or not
// the file could be written. UI thread only.
//
// The file is the XML declaration, a RecentFileList root and one RecentFile
// child per path in list order. On reading, the RecentFile children of the
// root count, whatever the root is named.
#ifndef VX_PLATFORM_RECENT_FILES_LIST_H_
#define VX_PLATFORM_RECENT_FILES_LIST_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class VXWINRecentFilesList {
 public:
  VXWINRecentFilesList();
  virtual ~VXWINRecentFilesList();

  // Puts the path ("\\" turned into "/") at the front, removing one earlier
  // equal entry, prunes missing files, cuts to the maximum and saves. A path
  // whose file does not exist does not stay. Nothing changes while the list
  // cannot be loaded (see Load).
  void AddRecentFile(const std::string& path);
  // Reads the file, prunes, cuts to the maximum and saves, so a damaged or
  // missing file is rewritten from the list in memory. A file that exists
  // but cannot be opened right now (locked by another program) is neither
  // read nor overwritten, and the list stays unloaded so a later use retries.
  void Load();
  // Writes the file, then calls every observer.
  void Save();
  // Drops every entry whose file does not exist; does not save.
  void RemoveMissingFiles();
  // Drops the first entry equal to path with "\\" turned into "/"; does not
  // save.
  void RemoveEntry(const std::string& path);
  // "recentFiles.xml" in the per-user data folder; empty when that cannot
  // be made, and the list is then kept in memory only.
  std::string FilePath() const;
  // Empties the list and saves; the loaded flag stays as it was.
  void Clear();
  // Loads when not loaded yet, prunes missing files and returns the paths.
  std::vector<std::string> GetRecentFiles();

  // Called after every save. A registrant stores its callable under its own
  // identifier and erases it when it goes away.
  std::map<std::string, std::function<void()>> m_observers;

 private:
  void CutToMaximum();

  bool m_loaded = false;
  std::uint32_t m_maximum = 10;
  std::vector<std::string> m_paths;
};

// The process-wide list, created before the program's entry and never
// destroyed.
extern VXWINRecentFilesList* g_recentFilesList;

#endif  // VX_PLATFORM_RECENT_FILES_LIST_H_
