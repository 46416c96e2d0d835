#include "scrivener/binder_item_files.h"

#include <cctype>
#include <exception>
#include <utility>

#include "platform/device_names.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_names.h"
#include "storage/safe_file_names.h"

namespace names = scrivener_names;

bool IsUsableBinderItemUuid(const std::string& uuid) {
  // Windows drops a trailing dot or space from a name, so "X." would open "X".
  return IsPlainFileName(uuid) && !IsDeviceName(uuid) && uuid.back() != '.' && uuid.back() != ' ';
}

bool IsUsableBinderItemNumber(const std::string& id) {
  if (id.empty()) return false;
  for (const char c : id) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string BinderItemDataFolder(const std::string& packageFolder, const std::string& uuid) {
  if (!IsUsableBinderItemUuid(uuid)) return std::string();
  return packageFolder + names::kFilesFolder + names::kDataFolder + uuid;
}

std::string SynopsisFilePath(const std::string& packageFolder, const std::string& uuid,
                             const std::string& id, bool isScrivener2) {
  if (isScrivener2) {
    if (!IsUsableBinderItemNumber(id)) return std::string();
    return packageFolder + names::kFilesFolder + names::kDocsFolder + id + "_" + names::kSynopsisFile;
  }
  const std::string folder = BinderItemDataFolder(packageFolder, uuid);
  return folder.empty() ? folder : folder + "/" + names::kSynopsisFile;
}

std::string ContentRtfPath(const std::string& packageFolder, const std::string& uuid) {
  const std::string folder = BinderItemDataFolder(packageFolder, uuid);
  return folder.empty() ? folder : folder + "/" + names::kContentFile;
}

std::string ReadSynopsis(const std::string& packageFolder, const std::string& uuid,
                         const std::string& id, bool isScrivener2) {
  return BinderItemFiles(packageFolder, isScrivener2).Synopsis(uuid, id);
}

bool WriteSynopsis(const std::string& packageFolder, const std::string& uuid, const std::string& id,
                   bool isScrivener2, const std::string& text) {
  return BinderItemFiles(packageFolder, isScrivener2).WriteSynopsis(uuid, id, text);
}

std::string DeriveBinderItemTitle(const std::string& title, const std::string& synopsis,
                                  const std::string& packageFolder, const std::string& uuid) {
  // The main text lies in the same place in both layouts.
  return BinderItemFiles(packageFolder, false).Title(title, synopsis, uuid);
}

std::string BinderItemTitle(const PLLibrary::PLXmlElement& item, const std::string& packageFolder,
                            bool isScrivener2) {
  return BinderItemFiles(packageFolder, isScrivener2).ItemTitle(item);
}

BinderItemFiles::BinderItemFiles(const std::string& packageFolder, bool isScrivener2)
    : _packageFolder(packageFolder), _isScrivener2(isScrivener2) {}

const BinderItemFiles::FileState& BinderItemFiles::Read(const std::string& path, Form form) {
  const auto known = _files.find(path);
  if (known != _files.end()) return known->second;
  FileState state;
  bool ok = false;
  state.text = form == Form::kText ? g_fileSystem->ReadTextFile(path, &ok)
                                   : g_fileSystem->ReadRtfAsPlainTextCompact(path, &ok);
  state.readable = ok;
  // Most files open; only a failed open asks whether the file is there.
  state.exists = ok || g_fileSystem->Exists(path);
  if (!ok) state.text.clear();
  return _files.emplace(path, std::move(state)).first->second;
}

std::string BinderItemFiles::Synopsis(const std::string& uuid, const std::string& id) {
  const std::string path = SynopsisFilePath(_packageFolder, uuid, id, _isScrivener2);
  if (path.empty()) return std::string();
  return Read(path, Form::kText).text;
}

bool BinderItemFiles::WriteSynopsis(const std::string& uuid, const std::string& id, const std::string& text) {
  const std::string path = SynopsisFilePath(_packageFolder, uuid, id, _isScrivener2);
  if (path.empty()) return true;
  const FileState& current = Read(path, Form::kText);
  if (current.exists) {
    // A synopsis held open by another program is the author's text all the
    // same: what cannot be read is not overwritten.
    if (!current.readable) return false;
    if (current.text == text) return true;
  } else if (text.empty()) {
    return true;
  }
  // Until the change is known to have been made, nothing is known of the file.
  _files.erase(path);
  bool changed = false;
  if (text.empty()) {
    changed = g_fileSystem->RemoveItem(path);
  } else {
    try {
      const std::string folder = PathParent(path);
      if (!g_fileSystem->IsDirectory(folder)) g_fileSystem->CreateDirectories(folder);
    } catch (const std::exception&) {
      return false;
    }
    changed = g_fileSystem->WriteTextFile(path, text);
  }
  if (changed) _files[path] = FileState{!text.empty(), true, text};
  return changed;
}

namespace {

bool IsSentenceEnd(char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

}  // namespace

std::string BinderItemFiles::Title(const std::string& title, const std::string& synopsis,
                                   const std::string& uuid) {
  if (!title.empty()) return title;
  std::string source = FirstNonEmptyLine(synopsis);
  const bool sentenceCut = !source.empty();
  if (!sentenceCut) {
    const std::string path = ContentRtfPath(_packageFolder, uuid);
    if (!path.empty()) source = Read(path, Form::kRtfFirstParagraph).text;
  }
  if (source.empty()) return source;

  std::string work = TruncateAtWordBreak(source);
  if (sentenceCut) work = TruncateAtSentenceBreak(work);
  if (work.size() == source.size()) return work;
  return IsSentenceEnd(source[work.size()]) ? work : work + "...";
}

std::string BinderItemFiles::ItemTitle(const PLLibrary::PLXmlElement& item) {
  const std::string uuid = AttributeText(&item, names::kUuid);
  return Title(ChildText(&item, names::kTitle), Synopsis(uuid, AttributeText(&item, names::kId)), uuid);
}
