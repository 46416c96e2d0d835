/*
 * Gives the per-user client id, read back from a settings file or made and stored on first use.
 */
#include "webapp/analytics_client_id.h"

#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/program_folders.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

std::string ReadAnalyticsClientId() {
  // Read as a window is made, where nothing may be thrown.
  const std::string folder = UserDataPathOrEmpty("Settings");
  // Without a folder the id is not stored, so each such call returns a different one.
  if (folder.empty()) return GenerateUuidString();
  const std::string path = folder + "/user.txt";
  if (g_fileSystem->Exists(path)) {
    bool ok = false;
    const std::string id = TrimCharacters(g_fileSystem->ReadTextFile(path, &ok), " \r\n");
    if (ok && !id.empty()) return id;
  }
  const std::string id = GenerateUuidString();
  g_fileSystem->WriteTextFile(path, id);
  return id;
}

}  // namespace vexatimeline
