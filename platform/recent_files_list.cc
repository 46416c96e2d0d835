/*
 * Keeps the recent-files list in memory and mirrors it into an XML file in the per-user data
 * folder. AddRecentFile and GetRecentFiles load on first use. AddRecentFile and Load prune missing
 * files, cut to the maximum and save, in that order. Every save runs the observers.
 */
#include "platform/recent_files_list.h"

#include <algorithm>

#include "platform/file_system_delegate.h"
#include "platform/program_folders.h"
#include "platform/text_utilities.h"
#include "platform/xml_document.h"

namespace {

// The root name is written on save; reading looks only at the children named kEntryName.
const char kRootName[] = "RecentFileList";
const char kEntryName[] = "RecentFile";

}  // namespace

VXWINRecentFilesList* g_recentFilesList = new VXWINRecentFilesList();

VXWINRecentFilesList::VXWINRecentFilesList() = default;

VXWINRecentFilesList::~VXWINRecentFilesList() = default;

void VXWINRecentFilesList::AddRecentFile(const std::string& path) {
  if (!m_loaded) Load();
  // A list that exists but cannot be read now must not be replaced by this
  // one entry.
  if (!m_loaded) return;
  RemoveMissingFiles();
  const std::string normalized = NormalizeSlashes(path);
  // Removing before inserting keeps one copy, now at the front: adding a to [b, a] gives [a, b].
  RemoveEntry(normalized);
  m_paths.insert(m_paths.begin(), normalized);
  // This prune drops the new path itself when its file does not exist.
  RemoveMissingFiles();
  CutToMaximum();
  Save();
}

void VXWINRecentFilesList::Load() {
  const std::string path = FilePath();
  XmlError error;
  // Without the per-user folder the list lives in memory only.
  auto document = path.empty() ? nullptr : PLLibrary::PLXmlDocument::LoadFile(path, error);
  if (document) {
    // Cleared only after a successful read, so a failed read keeps what is in memory.
    m_paths.clear();
    for (const PLLibrary::PLXmlElement* entry : document->Root()->ChildrenNamed(kEntryName)) {
      m_paths.push_back(NormalizeSlashes(entry->Value()));
    }
  } else if (!path.empty() && error.code == 7 && g_fileSystem->Exists(path)) {
    // Rewriting now would replace a good list with whatever is in memory.
    return;
  }
  m_loaded = true;
  RemoveMissingFiles();
  CutToMaximum();
  Save();
}

void VXWINRecentFilesList::Save() {
  PLLibrary::PLXmlDocument document(PLLibrary::PLXmlElement::Create(kRootName));
  for (const std::string& path : m_paths) document.Root()->AddChildWithValue(kEntryName, path);
  XmlError error;
  const std::string path = FilePath();
  // Without a path nothing is written, but the observers below are still called.
  if (!path.empty()) document.SaveFile(path, error);
  for (const auto& observer : m_observers) observer.second();
}

void VXWINRecentFilesList::RemoveMissingFiles() {
  std::vector<std::string> missing;
  for (const std::string& path : m_paths) {
    // Collected first and removed afterwards, so m_paths is not changed while it is iterated.
    if (!g_fileSystem->Exists(path)) missing.push_back(path);
  }
  for (const std::string& path : missing) RemoveEntry(path);
}

void VXWINRecentFilesList::RemoveEntry(const std::string& path) {
  // Normalized here too, so a path with backslashes finds its slash form.
  auto equal = std::find(m_paths.begin(), m_paths.end(), NormalizeSlashes(path));
  if (equal != m_paths.end()) m_paths.erase(equal);
}

std::string VXWINRecentFilesList::FilePath() const {
  const std::string folder = UserDataDirectoryOrEmpty();
  return folder.empty() ? std::string() : folder + "/recentFiles.xml";
}

void VXWINRecentFilesList::Clear() {
  m_paths.clear();
  Save();
}

std::vector<std::string> VXWINRecentFilesList::GetRecentFiles() {
  if (!m_loaded) Load();
  RemoveMissingFiles();
  return m_paths;
}

void VXWINRecentFilesList::CutToMaximum() {
  // Keeps the first m_maximum entries, the newest, and drops the oldest from the end.
  if (m_paths.size() > m_maximum) m_paths.resize(m_maximum);
}
