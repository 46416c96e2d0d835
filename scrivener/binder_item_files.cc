#include "scrivener/binder_item_files.h"

#include <cctype>
#include <exception>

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
  const std::string path = SynopsisFilePath(packageFolder, uuid, id, isScrivener2);
  if (path.empty() || !g_fileSystem->Exists(path)) return std::string();
  bool ok = false;
  return g_fileSystem->ReadTextFile(path, &ok);
}

bool WriteSynopsis(const std::string& packageFolder, const std::string& uuid, const std::string& id,
                   bool isScrivener2, const std::string& text) {
  const std::string path = SynopsisFilePath(packageFolder, uuid, id, isScrivener2);
  if (path.empty()) return true;
  if (g_fileSystem->Exists(path)) {
    bool ok = false;
    const std::string current = g_fileSystem->ReadTextFile(path, &ok);
    // A synopsis held open by another program is the author's text all the
    // same: what cannot be read is not overwritten.
    if (!ok) return false;
    if (current == text) return true;
    if (text.empty()) return g_fileSystem->RemoveItem(path);
  } else if (text.empty()) {
    return true;
  }
  try {
    const std::string folder = PathParent(path);
    if (!g_fileSystem->IsDirectory(folder)) g_fileSystem->CreateDirectories(folder);
  } catch (const std::exception&) {
    return false;
  }
  return g_fileSystem->WriteTextFile(path, text);
}

namespace {

bool IsSentenceEnd(char c) { return c == '.' || c == '!' || c == '?' || c == ':'; }

std::string MainTextFirstParagraph(const std::string& packageFolder, const std::string& uuid) {
  const std::string path = ContentRtfPath(packageFolder, uuid);
  if (path.empty() || !g_fileSystem->Exists(path)) return std::string();
  bool ok = false;
  return g_fileSystem->ReadRtfAsPlainTextCompact(path, &ok);
}

}  // namespace

std::string DeriveBinderItemTitle(const std::string& title, const std::string& synopsis,
                                  const std::string& packageFolder, const std::string& uuid) {
  if (!title.empty()) return title;
  std::string source = FirstNonEmptyLine(synopsis);
  const bool sentenceCut = !source.empty();
  if (!sentenceCut) source = MainTextFirstParagraph(packageFolder, uuid);
  if (source.empty()) return source;

  std::string work = TruncateAtWordBreak(source);
  if (sentenceCut) work = TruncateAtSentenceBreak(work);
  if (work.size() == source.size()) return work;
  return IsSentenceEnd(source[work.size()]) ? work : work + "...";
}

std::string BinderItemTitle(const PLLibrary::PLXmlElement& item, const std::string& packageFolder,
                            bool isScrivener2) {
  const std::string uuid = AttributeText(&item, names::kUuid);
  const std::string synopsis =
      ReadSynopsis(packageFolder, uuid, AttributeText(&item, names::kId), isScrivener2);
  return DeriveBinderItemTitle(ChildText(&item, names::kTitle), synopsis, packageFolder, uuid);
}
