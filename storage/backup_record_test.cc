/*
 * Checks the index round trip and its exact styled layout, the case-insensitive type names and
 * their fallbacks, the dropping of hostile index members and entry names, and the shape rules for
 * document keys.
 */
#include "storage/backup_record.h"

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr char kKey[] = "0A1B2C3D-0000-4000-8000-00000000000A";

// The expected text shows the derived members: numBackupFiles 3 is two entries plus one, and
// totalBackupSize 230 is 110 + 100 + 20. Members appear in alphabetical order, indented three
// spaces per level.
TEST(BackupRecordTest, IndexTextHasTheStyledLayoutAndDerivedTotals) {
  BackupRecord record;
  record.guid = kKey;
  record.originalFilePath = "C:/Docs/A.vexa";
  record.backupFiles = {{"2024-03-05-09-07-02.full.vexaBk", 100, BackupType::Full},
                        {"2024-03-05-10-00-00.increment.vexaBk", 20, BackupType::Increment}};
  record.latestBackupDate = "2024-03-05-10-00-00";
  record.latestBackupFileSize = 110;
  const BackupRecordMap records{{kKey, record}};
  const std::string text = FormatBackupIndex(records);
  EXPECT_EQ(text,
            "{\n"
            "   \"0A1B2C3D-0000-4000-8000-00000000000A\" : {\n"
            "      \"backupFiles\" : [\n"
            "         {\n"
            "            \"backupType\" : \"Full\",\n"
            "            \"fileName\" : \"2024-03-05-09-07-02.full.vexaBk\",\n"
            "            \"fileSize\" : 100\n"
            "         },\n"
            "         {\n"
            "            \"backupType\" : \"Increment\",\n"
            "            \"fileName\" : \"2024-03-05-10-00-00.increment.vexaBk\",\n"
            "            \"fileSize\" : 20\n"
            "         }\n"
            "      ],\n"
            "      \"guid\" : \"0A1B2C3D-0000-4000-8000-00000000000A\",\n"
            "      \"latestBackupDate\" : \"2024-03-05-10-00-00\",\n"
            "      \"latestBackupFileSize\" : 110,\n"
            "      \"numBackupFiles\" : 3,\n"
            "      \"originalFilePath\" : \"C:/Docs/A.vexa\",\n"
            "      \"totalBackupSize\" : 230\n"
            "   }\n"
            "}\n");

  // Reading back checks only stored fields, because the derived numBackupFiles and totalBackupSize
  // have no place in BackupRecord.
  const BackupRecordMap back = ParseBackupIndex(text);
  ASSERT_EQ(back.size(), 1u);
  const BackupRecord& read = back.at(kKey);
  EXPECT_EQ(read.originalFilePath, record.originalFilePath);
  EXPECT_EQ(read.latestBackupDate, record.latestBackupDate);
  EXPECT_EQ(read.latestBackupFileSize, 110);
  ASSERT_EQ(read.backupFiles.size(), 2u);
  EXPECT_EQ(read.backupFiles[1].fileName, record.backupFiles[1].fileName);
  EXPECT_EQ(read.backupFiles[1].fileSize, 20);
  EXPECT_EQ(read.backupFiles[1].backupType, BackupType::Increment);
}

TEST(BackupRecordTest, TypeNamesReadWithoutRegardToCase) {
  const struct {
    const char* name;
    BackupType type;
  } cases[] = {{"Full", BackupType::Full},           {"FULL", BackupType::Full},
               {"partial", BackupType::Partial},     {"increment", BackupType::Increment},
               {"Incremental", BackupType::None},    {"", BackupType::None},
               {"None", BackupType::None}};
  for (const auto& c : cases) EXPECT_EQ(BackupTypeFromName(c.name), c.type) << c.name;
  // 7 is outside the enum's named values and reaches the default branch.
  EXPECT_EQ(BackupTypeName(static_cast<BackupType>(7)), "None");
  // None has no file-name word of its own and falls back to "full".
  EXPECT_EQ(BackupTypeWord(BackupType::None), "full");
}

TEST(BackupRecordTest, HostileIndexRecordsAreLeftOut) {
  // Each rejected member fails one rule: the empty name and ".." are not keys, the lower-case key
  // fails the upper-case hex check, B names guid C, D is an array so its guid reads empty, and E
  // has no guid.
  const std::string text = std::string("{") +
      "\"\": {\"originalFilePath\": \"C:/x.txt\"},"
      "\"..\": {\"guid\": \"..\", \"originalFilePath\": \"C:/x.txt\"},"
      "\"0a1b2c3d-0000-4000-8000-00000000000a\": {\"guid\": \"0a1b2c3d-0000-4000-8000-00000000000a\"},"
      "\"0A1B2C3D-0000-4000-8000-00000000000B\": {\"guid\": \"0A1B2C3D-0000-4000-8000-00000000000C\"},"
      "\"0A1B2C3D-0000-4000-8000-00000000000D\": [1, 2],"
      "\"0A1B2C3D-0000-4000-8000-00000000000E\": {\"originalFilePath\": \"C:/y.vexa\"},"
      "\"" + kKey + "\": {\"guid\": \"" + kKey + "\", \"originalFilePath\": 5,"
      " \"latestBackupFileSize\": \"12\", \"backupFiles\": ["
      "  {\"fileName\": \"../../outside.vexa\"}, {\"fileName\": \"C:\\\\Windows\\\\x\"},"
      "  {\"fileName\": \"a/b\"}, {\"fileName\": \"..\"}, {\"fileName\": \"\"}, 7,"
      "  {\"fileName\": \"2024-01-01-00-00-00.full.vexaBk\", \"fileSize\": \"big\","
      "   \"backupType\": {\"x\": 1}}]}}";
  // In the one kept record, values of the wrong type read as empty or 0, and the bare 7 is skipped
  // as a non-object. The five path-like or empty names are dropped, leaving only the last entry,
  // with size 0 and type None.
  const BackupRecordMap records = ParseBackupIndex(text);
  ASSERT_EQ(records.size(), 1u);
  const BackupRecord& record = records.at(kKey);
  EXPECT_EQ(record.originalFilePath, "");
  EXPECT_EQ(record.latestBackupFileSize, 0);
  ASSERT_EQ(record.backupFiles.size(), 1u);
  EXPECT_EQ(record.backupFiles[0].fileName, "2024-01-01-00-00-00.full.vexaBk");
  EXPECT_EQ(record.backupFiles[0].fileSize, 0);
  EXPECT_EQ(record.backupFiles[0].backupType, BackupType::None);

  // An array root and unparseable text both give an empty map rather than an error.
  EXPECT_TRUE(ParseBackupIndex("[1, 2]").empty());
  EXPECT_TRUE(ParseBackupIndex("{ broken").empty());
}

TEST(BackupRecordTest, KeysAreUpperCaseIdentifiers) {
  EXPECT_TRUE(IsBackupKey(kKey));
  // The failures, in order: empty text, 35 characters, a digit where the first dash belongs, a
  // lower-case 'g', and '.' and '/' in place of hex digits.
  for (const char* text : {"", "0A1B2C3D-0000-4000-8000-00000000000", "0A1B2C3D00000-4000-8000-00000000000A",
                           "0A1B2C3D-0000-4000-8000-00000000000g", "../B2C3D-0000-4000-8000-00000000000A"}) {
    EXPECT_FALSE(IsBackupKey(text)) << text;
  }
}

}  // namespace
