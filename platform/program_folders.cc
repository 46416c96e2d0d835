/*
 * Wraps the delegate's folder operations so that an exception becomes a logged line and an empty
 * result. The Unmade variants then fall back to building the path from the data folder.
 */
#include "platform/program_folders.h"

#include <exception>
#include <functional>

#include "platform/diagnostics.h"
#include "platform/file_system_delegate.h"

namespace {

// The delegate throws its file-system error, and a conversion error for a
// path that is no text.
std::string FolderOrEmpty(const std::string& description,
                          const std::function<std::string()>& folder) {
  try {
    return folder();
  } catch (const std::exception& error) {
    LogLine("The folder " + description + " cannot be made: " + error.what());
    return std::string();
  }
}

}  // namespace

std::string UserDataDirectoryOrEmpty() {
  return FolderOrEmpty("for the user's data", [] { return g_fileSystem->UserDataDirectory(); });
}

std::string UserDataPathOrEmpty(const std::string& name) {
  // name is captured by reference; the lambda runs inside FolderOrEmpty, while name still exists.
  return FolderOrEmpty("\"" + name + "\"", [&name] { return g_fileSystem->UserDataPath(name); });
}

std::string UserDataPathOrUnmade(const std::string& name) {
  const std::string folder = UserDataPathOrEmpty(name);
  if (!folder.empty()) return folder;
  // When the folder cannot be made, the per-user data folder alone is tried; if that fails too, a
  // second line is logged and "" returned.
  const std::string parent = UserDataDirectoryOrEmpty();
  return parent.empty() ? std::string() : parent + "/" + name;
}

std::string SharedDataPathOrUnmade(const std::string& name) {
  const std::string folder =
      FolderOrEmpty("\"" + name + "\"", [&name] { return g_fileSystem->SharedDataPath(name); });
  // SharedDataDirectory is called outside any try, so its exception reaches the caller.
  return folder.empty() ? g_fileSystem->SharedDataDirectory() + "/" + name : folder;
}

std::string CachePathOrEmpty(const std::string& name) {
  return FolderOrEmpty("\"" + name + "\" of the cache",
                       [&name] { return g_fileSystem->CachePath(name); });
}
