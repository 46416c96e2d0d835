#include "scrivener/lock_file.h"

#include <regex>

#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "scrivener/project_file.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;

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
    const std::regex appPath("\\bapp_path=\\b", std::regex::ECMAScript);
    for (const std::string& line : SplitLines(text)) {
      std::smatch match;
      // The value is what follows the key, also when the key is not at the
      // start of the line.
      if (std::regex_search(line, match, appPath)) return match.suffix().str();
    }
    return std::string();
  } catch (...) {
    // A failing file system or a line too long for the expression engine:
    // no application path.
    return std::string();
  }
}
