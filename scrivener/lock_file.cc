#include "scrivener/lock_file.h"

#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "scrivener/project_file.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;

namespace {

// Where the value of the line's "app_path=" key begins: the key starts a word
// and a word character follows it. npos without such a key.
std::size_t AppPathValue(const std::string& line) {
  static const std::string kKey = "app_path=";
  for (std::size_t key = line.find(kKey); key != std::string::npos; key = line.find(kKey, key + 1)) {
    const std::size_t value = key + kKey.size();
    if ((key == 0 || !IsWordCharacter(line[key - 1])) && value < line.size() &&
        IsWordCharacter(line[value])) {
      return value;
    }
  }
  return std::string::npos;
}

}  // namespace

std::string ScrivenerLockFilePath(const std::string& projectPath) {
  const std::string binderFile = FindScrivenerProjectFile(projectPath);
  if (binderFile.empty()) return std::string();
  return PathParent(binderFile) + names::kFilesFolder + names::kLockFile;
}

std::string ReadScrivenerAppPath(const std::string& projectPath, XmlError& error) {
  try {
    const std::string lockFile = ScrivenerLockFilePath(projectPath);
    if (lockFile.empty()) {
      error.code = 14;
      error.message = "There is no valid Scrivener project at that path";
      return std::string();
    }
    bool ok = false;
    const std::string text = g_fileSystem->ReadTextFile(lockFile, &ok);
    if (!ok || text.empty()) return std::string();
    for (const std::string& line : SplitLines(text)) {
      // The value is what follows the key, also when the key is not at the
      // start of the line.
      const std::size_t value = AppPathValue(line);
      if (value != std::string::npos) return line.substr(value);
    }
    return std::string();
  } catch (...) {
    // A failing file system: no application path.
    return std::string();
  }
}
