#include "webapp/analytics_client_id.h"

#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

std::string ReadAnalyticsClientId() {
  const std::string path = g_fileSystem->UserDataPath("Settings") + "/user.txt";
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
