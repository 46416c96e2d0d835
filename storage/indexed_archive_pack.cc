#include <json/value.h>

#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "storage/indexed_archive.h"

namespace IndexedArchive {

namespace {

const char kManifestName[] = "archive.json";
const char kTemporaryArchiveName[] = "tmpArchiveCache";

// Members of anything but an object read as null, as missing ones do.
const Json::Value& Member(const Json::Value& value, const char* name) {
  return value.isObject() ? value[name] : Json::Value::nullSingleton();
}

// The manifest's blocks, and an add for every file it lists; false when it is
// missing, unreadable, or lists a file that is not in the folder.
bool ReadManifest(const std::string& folder, std::vector<std::string>* blocks,
                  std::vector<IndexedArchiveOperation>* adds) {
  const std::string manifestPath = folder + "/" + kManifestName;
  if (!g_fileSystem->Exists(manifestPath)) return false;
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(manifestPath, &ok);
  Json::Value manifest;
  if (!ok || !ParseJsonText(text, &manifest)) return false;
  bool complete = true;
  const Json::Value& blockList = Member(manifest, "blocks");
  if (!blockList.isArray()) return true;
  for (const Json::Value& block : blockList) {
    const std::string blockIdentifier = JsonText(Member(block, "identifier"));
    blocks->push_back(blockIdentifier);
    const Json::Value& files = Member(block, "files");
    if (!files.isArray()) continue;
    for (const Json::Value& file : files) {
      const std::string fileIdentifier = JsonText(Member(file, "identifier"));
      const std::string source = folder + "/" + blockIdentifier + "/" + fileIdentifier;
      // Names from the manifest must not reach files outside the folder.
      if (!IsSafeArchiveIdentifier(blockIdentifier) || !IsSafeArchiveIdentifier(fileIdentifier) ||
          !g_fileSystem->Exists(source)) {
        complete = false;
        continue;
      }
      adds->push_back(IndexedArchiveOperation::AddFromPath({blockIdentifier, fileIdentifier},
                                                           JsonText(Member(file, "name")), source));
    }
  }
  return complete;
}

}  // namespace

bool PackFolder(const std::string& folder, std::ostream& out) {
  std::vector<std::string> blocks;
  std::vector<IndexedArchiveOperation> adds;
  if (!ReadManifest(folder, &blocks, &adds)) return false;

  const std::string temporaryPath = folder + "/" + kTemporaryArchiveName;
  std::ofstream empty = g_fileSystem->OpenOutputStream(temporaryPath);
  if (!empty.good()) return false;
  WriteEmpty(empty, blocks);
  empty.close();
  bool packed = false;
  if (!empty.fail()) {
    std::unique_ptr<std::istream> in = g_fileSystem->OpenInputStream(temporaryPath);
    if (in->good()) {
      IndexedArchiveFile archive(*in);
      packed = archive.RewriteWithOperations(*in, out, adds);
    }
  }
  g_fileSystem->RemoveItem(temporaryPath);
  return packed;
}

}  // namespace IndexedArchive
