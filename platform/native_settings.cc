/*
 * Reads one string member of the per-user settings file, turning every failure into the fallback.
 */
#include "platform/native_settings.h"

#include <exception>

#include <json/value.h>

#include "platform/file_system_delegate.h"
#include "platform/json_text.h"

std::string NativeSettingString(const std::string& key, const std::string& fallback) {
  std::string text;
  try {
    bool ok = false;
    text =
        g_fileSystem->ReadTextFile(g_fileSystem->UserDataPath("Settings") + "/settings.json", &ok);
    if (!ok) return fallback;
  } catch (const std::exception&) {
    return fallback;
  }
  Json::Value settings;
  if (!ParseJsonText(text, &settings) || !settings.isObject()) return fallback;
  const Json::Value& value = settings[key];
  // A member of another type, such as a number, gives the fallback.
  return value.isString() ? value.asString() : fallback;
}
