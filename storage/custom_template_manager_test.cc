/*
 * Tests CustomTemplateManager on a scratch folder. The cases cover the index file written for an
 * empty and a filled folder, and how template details replace defaults. They also cover record
 * order after re-adding and removing, what an unreadable template or a damaged index does, and
 * which labels are refused.
 */
#include "storage/custom_template_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system_delegate.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

std::string ReadText(const std::string& path) {
  bool ok = false;
  std::string text = g_fileSystem->ReadTextFile(path, &ok);
  EXPECT_TRUE(ok) << path;
  return text;
}

std::vector<std::string> Labels(const CustomTemplateManager& manager) {
  std::vector<std::string> labels;
  for (const Json::Value& record : manager.Index()) labels.push_back(record["label"].asString());
  return labels;
}

TEST(CustomTemplateManagerTest, EmptyFolderGivesEmptyIndexFile) {
  ScratchFolder folder;
  CustomTemplateManager manager(folder.Path());
  EXPECT_EQ(manager.IndexPath(), folder / "index.json");
  // With no index present, the constructor rebuilds and writes an empty array.
  EXPECT_EQ(ReadText(manager.IndexPath()), "[]\n");
  EXPECT_TRUE(manager.Index().isArray());
  EXPECT_EQ(manager.Index().size(), 0u);
}

TEST(CustomTemplateManagerTest, RecordDefaultsAndMemberOrderOnDisk) {
  ScratchFolder folder;
  g_fileSystem->WriteTextFile(folder / "Plan.vexaTpl", "{\"events\": []}");
  CustomTemplateManager manager(folder.Path());
  // Members come out sorted by name with three-space indents, as jsoncpp's styled writer prints
  // objects, not in the order AddTemplate sets them.
  EXPECT_EQ(ReadText(manager.IndexPath()),
            "[\n"
            "   {\n"
            "      \"category\" : \"custom\",\n"
            "      \"creator\" : \"Anonymous\",\n"
            "      \"description\" : \"\",\n"
            "      \"icon\" : \"custom\",\n"
            "      \"id\" : \"Plan\",\n"
            "      \"label\" : \"Plan\",\n"
            "      \"name\" : \"Plan\"\n"
            "   }\n"
            "]\n");
}

TEST(CustomTemplateManagerTest, TemplateDetailsReplaceDefaults) {
  ScratchFolder folder;
  g_fileSystem->WriteTextFile(
      folder / "War.vexaTpl",
      "{\"templateDetails\": {\"category\": \"history\", \"creator\": \"Ann\", \"icon\": 7,"
      " \"description\": {\"nested\": true}}, \"category\": \"ignored\"}");
  // The top-level "category" is ignored, and only members inside templateDetails count.
  CustomTemplateManager manager(folder.Path());
  ASSERT_EQ(manager.Index().size(), 1u);
  const Json::Value& record = manager.Index()[0];
  EXPECT_EQ(record["category"].asString(), "history");
  EXPECT_EQ(record["creator"].asString(), "Ann");
  // The number 7 is stored as the text "7".
  EXPECT_EQ(record["icon"].asString(), "7");
  // A detail that is no text must not stop the template from being listed.
  EXPECT_EQ(record["description"].asString(), "");
}

TEST(CustomTemplateManagerTest, SavingAgainMovesRecordToEndAndLabelsAreCaseSensitive) {
  ScratchFolder folder;
  CustomTemplateManager manager(folder.Path());
  for (const char* label : {"A", "B", "C"}) {
    g_fileSystem->WriteTextFile(manager.TemplatePath(label), "{}");
    manager.AddTemplate(manager.TemplatePath(label), true);
  }
  // Adding A again removes its record and appends a new one, so A moves to the end.
  manager.AddTemplate(manager.TemplatePath("A"), true);
  EXPECT_EQ(Labels(manager), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_TRUE(manager.HasTemplate("A"));
  // Labels match exactly, case included.
  EXPECT_FALSE(manager.HasTemplate("a"));

  // A fresh manager reads the saved order back from index.json.
  CustomTemplateManager reloaded(folder.Path());
  EXPECT_EQ(Labels(reloaded), (std::vector<std::string>{"B", "C", "A"}));

  manager.RemoveTemplate("B", true);
  EXPECT_EQ(Labels(CustomTemplateManager(folder.Path())), (std::vector<std::string>{"C", "A"}));
}

TEST(CustomTemplateManagerTest, UnreadableTemplateLosesRecordInMemoryOnly) {
  ScratchFolder folder;
  CustomTemplateManager manager(folder.Path());
  const std::string path = manager.TemplatePath("Plan");
  g_fileSystem->WriteTextFile(path, "{}");
  manager.AddTemplate(path, true);
  const std::string saved = ReadText(manager.IndexPath());

  g_fileSystem->WriteTextFile(path, "not json");
  // The failed add drops Plan in memory but returns before writing, so the file on disk still
  // lists it.
  manager.AddTemplate(path, true);
  EXPECT_FALSE(manager.HasTemplate("Plan"));
  EXPECT_EQ(ReadText(manager.IndexPath()), saved);
}

TEST(CustomTemplateManagerTest, DamagedIndexIsRebuiltButHandAddedFileWaitsForRebuild) {
  ScratchFolder folder;
  g_fileSystem->WriteTextFile(folder / "One.vexaTpl", "{}");
  { CustomTemplateManager manager(folder.Path()); }
  g_fileSystem->WriteTextFile(folder / "Two.vexaTpl", "{}");
  g_fileSystem->WriteTextFile(folder / "notes.txt", "{}");
  // index.json exists and parses, so the hand-written Two is not listed until a rebuild. notes.txt
  // lacks the template extension and is never listed.
  EXPECT_EQ(Labels(CustomTemplateManager(folder.Path())), (std::vector<std::string>{"One"}));

  // Truncated JSON fails to parse, which makes the constructor rebuild from the folder.
  g_fileSystem->WriteTextFile(folder / "index.json", "[ {\"label\": ");
  CustomTemplateManager rebuilt(folder.Path());
  EXPECT_TRUE(rebuilt.HasTemplate("One"));
  EXPECT_TRUE(rebuilt.HasTemplate("Two"));
  EXPECT_FALSE(rebuilt.HasTemplate("notes"));
  EXPECT_EQ(rebuilt.Index().size(), 2u);
}

TEST(CustomTemplateManagerTest, LabelsThatLeaveTheFolderAreRefused) {
  ScratchFolder folder;
  CustomTemplateManager manager(folder.Path());
  // These are expected to be refused: path separators, colons, dot pairs and control bytes. So are
  // device names in any case or with a trailing space or extension, and byte-escaped variants of
  // them.
  for (const char* label : {"../evil", "a/b", "a\\b", "C:x", "x:stream", "a..b", "..", "CON",
                            "nul.txt", "Com1", "LPT9 ", "aux", "COM\xC2\xB9", "lpt\xC2\xB3.x", "tab\there",
                            "bell\x7f"}) {
    EXPECT_FALSE(CustomTemplateManager::IsValidLabel(label)) << label;
    EXPECT_EQ(manager.TemplatePath(label), "") << label;
  }
  // These are expected to pass: names that only begin like a device name, COM0, a leading space
  // and non-ASCII bytes.
  for (const char* label : {"Plan", "My plan. v2", "caf\xC3\xA9 \xE2\x98\x95", "COM0", "console",
                            "nullable", " lead"}) {
    EXPECT_TRUE(CustomTemplateManager::IsValidLabel(label)) << label;
    EXPECT_EQ(manager.TemplatePath(label), folder.Path() + "/" + label + ".vexaTpl");
  }

  // A file whose name is no valid label is not listed: its label would name
  // no template path.
  g_fileSystem->WriteTextFile(folder / "a..b.vexaTpl", "{}");
  g_fileSystem->WriteTextFile(folder / "Good.vexaTpl", "{}");
  // AddTemplate refuses the label taken from this file name, so no record appears for it.
  manager.AddTemplate(folder / "a..b.vexaTpl", true);
  manager.AddTemplate(folder / "Good.vexaTpl", true);
  EXPECT_EQ(Labels(manager), (std::vector<std::string>{"Good"}));
  // A rebuild lists the folder itself and skips the same file.
  manager.RebuildIndex();
  EXPECT_EQ(Labels(manager), (std::vector<std::string>{"Good"}));
}

}  // namespace
