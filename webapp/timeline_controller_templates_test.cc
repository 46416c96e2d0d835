/*
 * Tests the page's custom template requests end to end. Each test gets a fresh template manager on
 * a folder of its own and opens a window whose page then reports a document, so a handler sends
 * only the template index unless the welcome screen comes back. Heard empties the page's received
 * list, posts one message, and returns the names heard, keeping each one's decoded data in data_.
 * Scripted message boxes and file dialogs answer in order and record what was asked, so tests
 * check both the questions shown and the files changed on disk.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/user_preference_store.h"
#include "storage/custom_template_manager.h"
#include "webapp/scripted_file_dialogs_for_tests.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Initialising this at namespace scope installs the window runtime during static initialisation,
// before any test runs.
const bool kRuntime = InstallTimelineWindowRuntime();

const char kIndex[] = "nativeComms:CUSTOM_TEMPLATE_INDEX";
const char kWelcome[] = "nativeComms:WELCOME_UPDATE_ALL";

class TimelineControllerTemplatesTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    folder_ = m_folders.UserDataPath("Templates");
    // The manager works in this test's folder. The deleter frees it when TearDown resets the
    // owner.
    g_userPreferenceStore->m_templateManager = InjectedOwner<CustomTemplateManager>(
        new CustomTemplateManager(folder_),
        [](CustomTemplateManager* manager) { delete manager; });
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
    // A window showing a document hears the index alone.
    RunInPage(browser_, "post({msg: 'nativeBroadcast:FILE_CREATED'})");
  }
  // Resetting here keeps the next test from meeting this manager or its folder.
  void TearDown() override { g_userPreferenceStore->m_templateManager.reset(); }

  CustomTemplateManager& Templates() { return *g_userPreferenceStore->m_templateManager; }
  // The path the manager is expected to give a name: the name plus ".vexaTpl" inside the folder.
  std::string TemplateFile(const std::string& name) { return folder_ + "/" + name + ".vexaTpl"; }

  // The names of the messages the page heard after posting `message`.
  std::vector<std::string> Heard(const std::string& message) {
    RunInPage(browser_, "received = []; post(" + message + ")");
    std::vector<std::string> names;
    const int count = std::stoi(Evaluate(browser_, "received.length"));
    for (int i = 0; i < count; ++i) {
      const std::string line = Evaluate(browser_, "received[" + std::to_string(i) + "]");
      // The name is the text before the first '|'. The data after it is base64-decoded, and a
      // later message of the same name overwrites the stored data.
      names.push_back(line.substr(0, line.find('|')));
      data_[names.back()] = Base64DecodeToString(line.substr(line.find('|') + 1));
    }
    return names;
  }
  std::vector<std::string> Save(const std::string& name, const std::string& json) {
    // Quoting as script literals lets names with quotes or newlines, such as "x\n", reach the
    // handler unchanged.
    return Heard("{msg: 'nativeBroadcast:SAVE_CUSTOM_TEMPLATE_DATA', name: " +
                 ToSingleQuotedScriptLiteral(name) + ", json: " +
                 ToSingleQuotedScriptLiteral(json) + "}");
  }
  std::vector<std::string> Named(const char* message, const std::string& name) {
    return Heard(std::string("{msg: 'nativeBroadcast:") + message +
                 "', name: " + ToSingleQuotedScriptLiteral(name) + "}");
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    // Labels are listed in index order.
    for (const Json::Value& record : Templates().Index())
      labels.push_back(record["label"].asString());
    return labels;
  }

  std::string folder_;
  std::map<std::string, std::string> data_;  // the last data of each name, decoded
  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

using Names = std::vector<std::string>;

TEST_F(TimelineControllerTemplatesTest, SavingANameTwiceAsksAndOverwritesOnlyOnOk) {
  // First answer OK, second Cancel. The first save of a new name asks nothing, so it uses neither.
  ScriptedMessageBoxes boxes({IDOK, IDCANCEL});
  EXPECT_EQ(Names{kIndex}, Save("Plan", "{\"v\": 1}"));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ("{\"v\": 1}", ReadRawFile(TemplateFile("Plan")));
  // The index data sent equals the index file's bytes.
  EXPECT_EQ(ReadRawFile(Templates().IndexPath()), data_[kIndex]);

  EXPECT_EQ(Names{kIndex}, Save("Plan", "{\"v\": 2}"));
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Save Custom Template", boxes.Boxes()[0].caption);
  EXPECT_EQ("A custom template already exists with that name. Do you wish to overwrite?",
            boxes.Boxes()[0].text);
  EXPECT_EQ("{\"v\": 2}", ReadRawFile(TemplateFile("Plan")));
  // Overwriting keeps a single index entry.
  EXPECT_EQ(Names{"Plan"}, Labels());

  const std::string index = ReadRawFile(Templates().IndexPath());
  // Cancelled: the handler returns before writing or sending, so the file and the index bytes stay
  // as they were.
  EXPECT_EQ(Names{}, Save("Plan", "{\"v\": 3}"));
  EXPECT_EQ(2u, boxes.Boxes().size());
  EXPECT_EQ("{\"v\": 2}", ReadRawFile(TemplateFile("Plan")));
  EXPECT_EQ(index, ReadRawFile(Templates().IndexPath()));

  // Letter case counts: another template, no question.
  EXPECT_EQ(Names{kIndex}, Save("plan", "{\"v\": 4}"));
  EXPECT_EQ(2u, boxes.Boxes().size());
  EXPECT_EQ((Names{"Plan", "plan"}), Labels());
  EXPECT_EQ("{\"v\": 4}", ReadRawFile(TemplateFile("plan")));
}

TEST_F(TimelineControllerTemplatesTest, TheWelcomeScreenAlsoHearsItsListsAndNoIndexFileNoIndex) {
  // Without a document, the welcome lists follow the index.
  RunInPage(browser_, "post({msg: 'nativeBroadcast:UPGRADE_WIZARD_CANCELLED'})");
  EXPECT_EQ((Names{kIndex, kWelcome}),
            Heard("{msg: 'nativeBroadcast:REQUEST_CUSTOM_TEMPLATE_INDEX'}"));
  // An empty index file holds "[]\n".
  EXPECT_EQ("[]\n", data_[kIndex]);

  ASSERT_TRUE(g_fileSystem->RemoveItem(Templates().IndexPath()));
  // With no index file, Base64OfFile yields empty data, so only the welcome lists are sent.
  EXPECT_EQ(Names{kWelcome}, Save("Plan", "not json"));
  // Stored all the same, but the manager lists no template it cannot read
  // and so leaves the index file as it was.
  EXPECT_EQ("not json", ReadRawFile(TemplateFile("Plan")));
  EXPECT_EQ(Names{}, Labels());
  EXPECT_FALSE(g_fileSystem->Exists(Templates().IndexPath()));

  // A readable template makes the manager write the index again, and it is sent.
  EXPECT_EQ((Names{kIndex, kWelcome}), Save("Plan", "{}"));
  EXPECT_EQ(Names{"Plan"}, Labels());
}

TEST_F(TimelineControllerTemplatesTest, RequestDeleteExportAndImport) {
  Save("Plan", "{\"templateDetails\": {\"creator\": \"Ann\"}}");
  EXPECT_EQ(Names{"nativeComms:CUSTOM_TEMPLATE_DATA"},
            Named("REQUEST_CUSTOM_TEMPLATE", "Plan"));
  EXPECT_EQ("{\"templateDetails\": {\"creator\": \"Ann\"}}",
            data_["nativeComms:CUSTOM_TEMPLATE_DATA"]);
  // An unknown name gets no answer.
  EXPECT_EQ(Names{}, Named("REQUEST_CUSTOM_TEMPLATE", "Other"));

  const std::string exported = m_folders.UserDataPath("Out") + "/Shared.vexaTpl";
  {
    // The first dialog is cancelled, so nothing is copied or sent. The second gives a destination.
    ScriptedFileDialogs dialogs({"", exported});
    EXPECT_EQ(Names{}, Named("EXPORT_CUSTOM_TEMPLATE", "Plan"));
    EXPECT_FALSE(g_fileSystem->Exists(exported));
    EXPECT_EQ(Names{kIndex}, Named("EXPORT_CUSTOM_TEMPLATE", "Plan"));
    EXPECT_EQ(ReadRawFile(TemplateFile("Plan")), ReadRawFile(exported));
    ASSERT_EQ(2u, dialogs.Requests().size());
    EXPECT_TRUE(dialogs.Requests()[1].save);
    ASSERT_EQ(1u, dialogs.Requests()[1].file_types.size());
    // The save dialog offers the single template filter, with its trailing ";".
    EXPECT_EQ(L"Vexa Template Files", dialogs.Requests()[1].file_types[0].first);
    EXPECT_EQ(L"*.vexaTpl;", dialogs.Requests()[1].file_types[0].second);
  }

  // The chosen file's name less its last extension names the template; one
  // of that name is replaced without a question.
  const std::string downloads = m_folders.UserDataPath("Downloads");
  WriteRawFile(downloads + "/Plan.old.vexaTpl", "{\"v\": \"old\"}");
  WriteRawFile(downloads + "/Plan.vexaTpl", "{\"v\": \"new\"}");
  {
    ScriptedMessageBoxes boxes;
    // The import dialogs are cancelled first, then return "Plan.old.vexaTpl", which becomes
    // template "Plan.old", then "Plan.vexaTpl", which replaces the saved Plan without a box.
    ScriptedFileDialogs dialogs({"", downloads + "/Plan.old.vexaTpl", downloads + "/Plan.vexaTpl"});
    EXPECT_EQ(Names{}, Heard("{msg: 'nativeBroadcast:IMPORT_CUSTOM_TEMPLATE'}"));
    EXPECT_EQ(Names{kIndex}, Heard("{msg: 'nativeBroadcast:IMPORT_CUSTOM_TEMPLATE'}"));
    EXPECT_EQ(Names{kIndex}, Heard("{msg: 'nativeBroadcast:IMPORT_CUSTOM_TEMPLATE'}"));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(dialogs.Requests()[0].save);
  }
  EXPECT_EQ("{\"v\": \"old\"}", ReadRawFile(TemplateFile("Plan.old")));
  EXPECT_EQ("{\"v\": \"new\"}", ReadRawFile(TemplateFile("Plan")));
  EXPECT_EQ((Names{"Plan.old", "Plan"}), Labels());

  EXPECT_EQ(Names{kIndex}, Named("DELETE_CUSTOM_TEMPLATE", "Plan"));
  EXPECT_FALSE(g_fileSystem->Exists(TemplateFile("Plan")));
  EXPECT_EQ(Names{"Plan.old"}, Labels());
  // A file already gone: its entry goes, and the page hears nothing.
  g_fileSystem->RemoveItem(TemplateFile("Plan.old"));
  // The index entry is dropped before the file removal fails, so the label goes but no index is
  // sent.
  EXPECT_EQ(Names{}, Named("DELETE_CUSTOM_TEMPLATE", "Plan.old"));
  EXPECT_EQ(Names{}, Labels());
}

TEST_F(TimelineControllerTemplatesTest, NamesThatLeaveTheTemplatesFolderTouchNothing) {
  // A template beside the folder that a climbing name would reach.
  const std::string outside = m_folders / "x.vexaTpl";
  WriteRawFile(outside, "{\"v\": \"outside\"}");
  ScriptedMessageBoxes boxes({IDOK});
  // The export dialog is scripted but never opened, because refused names return before the
  // dialog.
  ScriptedFileDialogs dialogs({m_folders.UserDataPath("Out") + "/x.vexaTpl"});
  // Names that climb, hold separators, carry a drive prefix, name a device or end in a control
  // character.
  for (const std::string name : {"../x", "..\\x", "a/b", "C:x", "CON", "x\n"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Names{}, Save(name, "{\"v\": \"page\"}"));
    EXPECT_EQ(Names{}, Named("REQUEST_CUSTOM_TEMPLATE", name));
    EXPECT_EQ(Names{}, Named("EXPORT_CUSTOM_TEMPLATE", name));
    EXPECT_EQ(Names{}, Named("DELETE_CUSTOM_TEMPLATE", name));
  }
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(dialogs.Requests().empty());
  EXPECT_EQ("{\"v\": \"outside\"}", ReadRawFile(outside));
  EXPECT_EQ(Names{}, Labels());

  // A chosen file whose name the folder cannot hold is not imported.
  const std::string odd = m_folders.UserDataPath("Downloads") + "/a..b.vexaTpl";
  WriteRawFile(odd, "{}");
  ScriptedFileDialogs importing({odd});
  EXPECT_EQ(Names{}, Heard("{msg: 'nativeBroadcast:IMPORT_CUSTOM_TEMPLATE'}"));
  EXPECT_EQ(Names{}, Labels());
}

}  // namespace
}  // namespace vexatimeline
