/*
 * Tests NativeSettingString against a scratch per-user folder, writing settings.json with plain
 * file access.
 */
#include "platform/native_settings.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"

namespace {

TEST(NativeSettingString, ReadsAStringMemberOfSettingsJson) {
  ScratchUserDataFileSystem fileSystem;
  WriteRawFile(fileSystem.UserDataPath("Settings") + "/settings.json",
               R"({"AccountServerBaseUrl": "http://127.0.0.1:8080", "Empty": "", "Port": 8080})");
  EXPECT_EQ(NativeSettingString("AccountServerBaseUrl", "https://fallback.example"),
            "http://127.0.0.1:8080");
  // An empty string is still a string member, so it is returned instead of the fallback.
  EXPECT_EQ(NativeSettingString("Empty", "fallback"), "");
  // 8080 is a number, not a string, so the fallback is returned.
  EXPECT_EQ(NativeSettingString("Port", "fallback"), "fallback");
  EXPECT_EQ(NativeSettingString("Missing", "fallback"), "fallback");
}

TEST(NativeSettingString, FallsBackWithoutAUsableFile) {
  ScratchUserDataFileSystem fileSystem;
  EXPECT_EQ(NativeSettingString("Key", "fallback"), "fallback");
  const std::string file = fileSystem.UserDataPath("Settings") + "/settings.json";
  // Empty text, a cut-off object, an array and a bare string: none is a JSON object.
  for (const char* text : {"", "{\"Key\": ", "[\"Key\", \"value\"]", "\"value\""}) {
    WriteRawFile(file, text);
    EXPECT_EQ(NativeSettingString("Key", "fallback"), "fallback") << text;
  }
  fileSystem.RemoveItem(file);
  // A folder in the file's place cannot be read as a file.
  fileSystem.CreateDirectories(file);
  EXPECT_EQ(NativeSettingString("Key", "fallback"), "fallback");
}

}  // namespace
