// The window's sync commands against a fake controller that records what
// reaches the page and answers the questions.
#include "scrivener/scrivener_sync_commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/user_preference_store.h"
#include "scrivener/project_representation.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using vexatimeline::ScrivenerManagerInterface;
using vexatimeline::ScrivenerSyncCommands;
using vexatimeline::ScrivenerSyncHost;

// The comma operator installs the runtime during static initialisation, before any test runs, and
// keeps a constant only to have somewhere to do it.
const bool kRuntimeInstalled = (cefstandin::InstallCefTestRuntime(nullptr), true);

const char kSyncData[] = "nativeComms:SYNC_DATA_FROM_NATIVE";
const char kFileMissing[] = "nativeComms:SYNC_FILE_MISSING";
const char kBrowseResult[] = "nativeComms:SYNC_BROWSE_RESULT";
const char kUpdateResult[] = "nativeComms:EXTERNAL_SYNC_UPDATE_RESULT";
// The exact line UpdateExternalSyncRepresentation writes to standard output; the tests capture
// stdout and search for it.
const char kBlocked[] = "UpdateExternalSyncRepresentation blocked because project path has changed";

struct SentMessage {
  std::string name;
  std::string data;
};

// Records every message meant for the page and answers the dialogs and questions from its public
// fields, so no window or box is ever shown.
class FakeController : public ScrivenerSyncHost {
 public:
  bool SendToWebApp(const std::string& name, const std::string& data) override {
    sent.push_back({name, data});
    return true;
  }
  std::string ShowOpenFileDialog(const FileDialogFilters& filters, const std::wstring& classicFilter) override {
    dialogFilters = filters;
    dialogClassicFilter = classicFilter;
    return chosenPath;
  }
  void ShowAlert(const std::string& title, const std::string& message) override {
    alerts.push_back(title + ": " + message);
  }
  bool ShowYesNo(const std::string& title, const std::string& message) override {
    // Without a yesNo hook every yes/no question is answered no.
    return yesNo ? yesNo(title, message) : false;
  }
  // The window's boxes are answered here, not shown.
  int RunWithWindow(const std::function<int(HWND)>& body) override {
    ++windowCalls;
    // When windowAnswer is set, body never runs and windowAnswer's result stands in for the
    // message box; otherwise body gets window, which stays nullptr unless a test sets it, and
    // BringWindowToFront then returns 0.
    return windowAnswer ? windowAnswer() : body(window);
  }
  bool EditorVersionAtLeast320() override { return editorAtLeast320; }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const SentMessage& message : sent) names.push_back(message.name);
    return names;
  }
  // Decodes base64, then parses JSON; a bad index or unparsable text fails the test and returns an
  // empty value.
  Json::Value Data(std::size_t index) const {
    Json::Value value;
    EXPECT_TRUE(index < sent.size() && ParseJsonText(Base64DecodeToString(sent[index].data), &value));
    return value;
  }

  std::vector<SentMessage> sent;
  std::vector<std::string> alerts;
  std::string chosenPath;
  FileDialogFilters dialogFilters;
  std::wstring dialogClassicFilter;
  std::function<bool(const std::string&, const std::string&)> yesNo;
  std::function<int()> windowAnswer;
  int windowCalls = 0;
  HWND window = nullptr;
  // True by default, so every test gets the current, watching manager unless it sets this to
  // false.
  bool editorAtLeast320 = true;
};

// A manager whose sync only re-opens Scrivener: bringToFront, then a reply.
class ReopeningManager : public ScrivenerManagerInterface {
 public:
  explicit ReopeningManager(std::string path) : _path(std::move(path)) {}
  std::string GetProjectPath() override { return _path; }
  bool IsScrivener2() override { return false; }
  // Non-empty, so UpdateSyncProject sends SYNC_DATA_FROM_NATIVE for it just as for a real project.
  std::string ReadProject() override { return "{}\n"; }
  void UpdateProjectWithRepresentation(const std::string&, const std::string&, const std::string&,
                                       const std::string&, std::function<void(const std::string&)> onComplete,
                                       std::function<void()> bringToFront,
                                       std::function<bool(const std::string&, const std::string&)>,
                                       std::function<bool(const std::string&, const std::string&)>) override {
    bringToFront();
    onComplete("{}\n");
  }
  void Log(const std::string&) override {}

 private:
  std::string _path;
};

// Tells when each manager finished a sync and when it was deleted.
class RecordingManager : public ScrivenerManagerInterface {
 public:
  RecordingManager(std::shared_ptr<ScrivenerManagerInterface> inner, std::vector<std::string>* events)
      : _inner(std::move(inner)), _events(events) {}
  // Records the file name of the path the inner manager serves, so events read like "deleted" plus
  // the binder file's name.
  ~RecordingManager() override { _events->push_back("deleted " + PathFileName(_inner->GetProjectPath())); }

  std::string GetProjectPath() override { return _inner->GetProjectPath(); }
  bool IsScrivener2() override { return _inner->IsScrivener2(); }
  std::string ReadProject() override { return _inner->ReadProject(); }
  void UpdateProjectWithRepresentation(const std::string& representation, const std::string& ignoredIds,
                                       const std::string& narrativeFolderId, const std::string& changedContentIds,
                                       std::function<void(const std::string&)> onComplete,
                                       std::function<void()> bringToFront,
                                       std::function<bool(const std::string&, const std::string&)> askRetry,
                                       std::function<bool(const std::string&, const std::string&)> askYesNo) override {
    _inner->UpdateProjectWithRepresentation(representation, ignoredIds, narrativeFolderId, changedContentIds,
                                            std::move(onComplete), std::move(bringToFront), std::move(askRetry),
                                            std::move(askYesNo));
    // Pushed only after the inner sync, questions included, has returned; the question tests
    // compare this with the deletion event to see which came first.
    _events->push_back("sync returned " + PathFileName(GetProjectPath()));
  }
  void Log(const std::string& text) override { _inner->Log(text); }

 private:
  std::shared_ptr<ScrivenerManagerInterface> _inner;
  std::vector<std::string>* _events;
};

class RecordingSyncCommands : public ScrivenerSyncCommands {
 public:
  RecordingSyncCommands(ScrivenerSyncHost* host, std::vector<std::string>* events)
      : ScrivenerSyncCommands(host), _events(events) {}

  bool reopeningManagers = false;

 protected:
  std::shared_ptr<ScrivenerManagerInterface> CreateScrivenerManager(const std::string& path) override {
    // Turned on only by the topmost test, before the first configuration push creates a manager.
    if (reopeningManagers) return std::make_shared<ReopeningManager>(path);
    return std::make_shared<RecordingManager>(ScrivenerSyncCommands::CreateScrivenerManager(path), _events);
  }

 private:
  std::vector<std::string>* _events;
};

CefRefPtr<CefDictionaryValue> SyncConfig(bool enabled, const std::string& path) {
  CefRefPtr<CefDictionaryValue> message = CefDictionaryValue::Create();
  message->SetBool("syncEnabled", enabled);
  message->SetString("syncPath", path);
  return message;
}

// Only the representation varies; the ignored IDs, narrative folder ID and changed content IDs are
// sent empty.
CefRefPtr<CefDictionaryValue> ExternalSync(const std::string& representation) {
  CefRefPtr<CefDictionaryValue> message = CefDictionaryValue::Create();
  message->SetString("syncExternalRepresentation", representation);
  message->SetString("ignoredIds", "");
  message->SetString("narrativeFolderId", "");
  message->SetString("changedContentIds", "");
  return message;
}

class ScrivenerSyncCommandsTest : public ::testing::Test {
 protected:
  // Swaps in a preference store of its own for the test's length and builds two novel projects, a
  // and b, in a scratch folder.
  void SetUp() override {
    previousStore_ = g_userPreferenceStore;
    g_userPreferenceStore = &store_;
    package_ = std::make_unique<ScrivenerPackageBuilder>(WriteNovelProject(folder_ / "a"));
    other_ = std::make_unique<ScrivenerPackageBuilder>(WriteNovelProject(folder_ / "b"));
    commands_ = std::make_unique<RecordingSyncCommands>(&controller_, &events_);
  }
  void TearDown() override {
    // Commands go first, so their manager is released while the test's preference store is still
    // installed.
    commands_.reset();
    g_userPreferenceStore = previousStore_;
  }

  std::string PathA() const { return package_->BinderFilePath(); }
  std::string PathB() const { return other_->BinderFilePath(); }
  // Reads the project directly, giving the text the sync messages are expected to carry.
  std::string Representation(const std::string& path) const {
    bool isScrivener2 = false;
    return ReadProjectRepresentationText(path, isScrivener2);
  }
  // Runs the UI thread's tasks for a while and tells whether something was sent.
  bool SentWithin(int ms) {
    const std::size_t before = controller_.sent.size();
    return cefstandin::RunUntil([&] { return controller_.sent.size() > before; }, ms);
  }

  ScratchUserDataFileSystem files_;
  UserPreferenceStore store_;
  UserPreferenceStore* previousStore_ = nullptr;
  ScratchFolder folder_;
  std::unique_ptr<ScrivenerPackageBuilder> package_;
  std::unique_ptr<ScrivenerPackageBuilder> other_;
  FakeController controller_;
  std::vector<std::string> events_;
  std::unique_ptr<RecordingSyncCommands> commands_;
};

TEST_F(ScrivenerSyncCommandsTest, SyncConfigurationReadsOnlyWhatChanged) {
  EXPECT_TRUE(commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA())));
  ASSERT_EQ(controller_.Names(), std::vector<std::string>({kSyncData}));
  const Json::Value data = controller_.Data(0);
  EXPECT_EQ(data["syncRep"], Representation(PathA()));
  EXPECT_EQ(data["isScrivener2"], false);
  EXPECT_EQ(data.size(), 2u);

  // Same path, then off, then on with the same path: none of the three counts as a change, so the
  // count stays at one.
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  commands_->HandlePushSyncConfigMessage(SyncConfig(false, PathA()));
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  EXPECT_EQ(controller_.sent.size(), 1u);

  // A reload reads at once, and makes the next configuration read again.
  EXPECT_TRUE(commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create()));
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  EXPECT_EQ(controller_.Names(), std::vector<std::string>({kSyncData, kSyncData, kSyncData}));

  // An empty path sends nothing.
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, ""));
  EXPECT_EQ(controller_.sent.size(), 3u);
}

TEST_F(ScrivenerSyncCommandsTest, MissingProjectIsReportedOnceUntilItIsBack) {
  // The sync path is the ".scrivx" file (the watcher holds its folder).
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  ASSERT_TRUE(g_fileSystem->RemoveItem(PathA()));
  // Three reloads with the binder file gone: only the first sends SYNC_FILE_MISSING, whose data is
  // empty.
  for (int i = 0; i < 3; ++i) commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create());
  EXPECT_EQ(controller_.Names(), std::vector<std::string>({kSyncData, kFileMissing}));
  EXPECT_EQ(controller_.sent[1].data, "");

  package_->WriteBinder(novel_fixture::BinderText());
  // Reads again and clears the flag, so removing the file once more is reported again, once.
  commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create());
  ASSERT_TRUE(g_fileSystem->RemoveItem(PathA()));
  commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create());
  commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create());
  EXPECT_EQ(controller_.Names(), std::vector<std::string>({kSyncData, kFileMissing, kSyncData, kFileMissing}));
}

TEST_F(ScrivenerSyncCommandsTest, WriteBackOnlyThroughTheManagerOfTheSyncPath) {
  // Sync off: ignored without a word. An empty representation: not handled.
  testing::internal::CaptureStdout();
  commands_->HandlePushSyncConfigMessage(SyncConfig(false, PathA()));
  // Returns true even with sync off, because the handler only checks that the representation is
  // non-empty.
  EXPECT_TRUE(commands_->HandleUpdateExternalSyncMessage(ExternalSync(Representation(PathA()))));
  EXPECT_FALSE(commands_->HandleUpdateExternalSyncMessage(ExternalSync("")));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find(kBlocked), std::string::npos);

  // On, but no manager yet (the path was adopted while sync was off).
  testing::internal::CaptureStdout();
  // Path A was adopted while sync was off, so turning on with the same path reads nothing and
  // makes no manager; the write-back is then blocked.
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  commands_->HandleUpdateExternalSyncMessage(ExternalSync(Representation(PathA())));
  EXPECT_NE(testing::internal::GetCapturedStdout().find(kBlocked), std::string::npos);
  EXPECT_TRUE(controller_.sent.empty());

  // A reload makes the manager; then switched off, moved to B and on again
  // with B: the rule sees no change and the manager still serves A.
  commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create());
  // The path changes to B with sync off, so the rule adopts it but UpdateSyncProject returns
  // early; the push at 654 then sees no change and the manager still serves A.
  commands_->HandlePushSyncConfigMessage(SyncConfig(false, PathB()));
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathB()));
  ASSERT_EQ(controller_.Names(), std::vector<std::string>({kSyncData}));
  testing::internal::CaptureStdout();
  commands_->HandleUpdateExternalSyncMessage(ExternalSync(Representation(PathB())));
  EXPECT_NE(testing::internal::GetCapturedStdout().find(kBlocked), std::string::npos);
  EXPECT_EQ(controller_.sent.size(), 1u);

  // Until a reload replaces it.
  commands_->HandleSyncReloadRequiredMessage(CefDictionaryValue::Create());
  commands_->HandleUpdateExternalSyncMessage(ExternalSync(Representation(PathB())));
  ASSERT_EQ(controller_.Names(), std::vector<std::string>({kSyncData, kSyncData, kUpdateResult}));
  Json::Value reply;
  ASSERT_TRUE(ParseJsonText(Base64DecodeToString(controller_.sent[2].data), &reply));
  EXPECT_EQ(reply["success"], true) << StyledJsonText(reply);
  // Deleted before the write-back started, because nothing but the member held A's manager.
  EXPECT_EQ(events_, std::vector<std::string>({"deleted " + PathFileName(PathA()),
                                               "sync returned " + PathFileName(PathB())}));
}

TEST_F(ScrivenerSyncCommandsTest, BrowsingSendsTheChosenProjectOrAlerts) {
  WriteRawFile(folder_ / "Not a project.scrivx", "plain text");
  const struct {
    std::string chosen;
    bool handled;
    std::vector<std::string> sent;
    std::size_t alerts;
  } cases[] = {
      {"", false, {}, 0},
      {folder_ / "Not a project.scrivx", true, {}, 1},
      {PathA(), true, {kBrowseResult}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    controller_.sent.clear();
    controller_.alerts.clear();
    controller_.chosenPath = c.chosen;
    EXPECT_EQ(commands_->HandleBrowseSyncFolderMessage(CefDictionaryValue::Create()), c.handled);
    EXPECT_EQ(controller_.Names(), c.sent);
    EXPECT_EQ(controller_.alerts.size(), c.alerts);
  }
  EXPECT_EQ(controller_.dialogFilters,
            ScrivenerSyncHost::FileDialogFilters({{"Scrivener Project", "*.scrivx;"}}));
  // The explicit length of 29 keeps the embedded NULs, which the literal alone would cut at the
  // first one.
  EXPECT_EQ(controller_.dialogClassicFilter, std::wstring(L"Scrivener Project\0*.scrivx;\0\0", 29));
  const Json::Value result = controller_.Data(0);
  EXPECT_EQ(result["path"], PathA());
  EXPECT_EQ(result["externalRep"], Representation(PathA()));
  EXPECT_EQ(result["isScrivener2"], false);

  controller_.chosenPath = folder_ / "Not a project.scrivx";
  controller_.alerts.clear();
  commands_->HandleBrowseSyncFolderMessage(CefDictionaryValue::Create());
  EXPECT_EQ(controller_.alerts, std::vector<std::string>(
                                    {"Could not read Scrivener file: Please ensure you have selected a valid "
                                     "Scrivener 3 file. Syncing with earlier versions of Scrivener are not "
                                     "supported."}));

  // The sync settings are the web application's to change.
  commands_->HandleUpdateExternalSyncMessage(ExternalSync(Representation(PathA())));
  EXPECT_EQ(controller_.sent.size(), 1u);
}

TEST_F(ScrivenerSyncCommandsTest, ChangeOnDiskReachesThePageThroughTheUiThread) {
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  ASSERT_EQ(controller_.sent.size(), 1u);
  // The watcher may need a moment to be in place: write until it reports.
  bool reported = false;
  // Each attempt appends one more newline to the binder, so every write changes the file and can
  // trigger a report.
  for (int attempt = 0; attempt < 20 && !reported; ++attempt) {
    package_->WriteSynopsis(novel_fixture::kOpening, "Edited in Scrivener " + std::to_string(attempt));
    package_->WriteBinder(novel_fixture::BinderText() + std::string(attempt + 1, '\n'));
    reported = SentWithin(1000);
  }
  ASSERT_TRUE(reported);
  EXPECT_EQ(controller_.Names().back(), kSyncData);
  EXPECT_NE(controller_.Data(controller_.sent.size() - 1)["syncRep"].asString().find("Edited in Scrivener"),
            std::string::npos);

  // A report posted just before the window closes reaches nothing.
  package_->WriteBinder(novel_fixture::BinderText());
  // Writes, then destroys the commands at once: a report already posted to the UI thread finds the
  // weak reference expired and sends nothing.
  commands_.reset();
  controller_.sent.clear();
  EXPECT_FALSE(SentWithin(1000));
}

TEST_F(ScrivenerSyncCommandsTest, EditorsBefore320GetTheLegacyManager) {
  controller_.editorAtLeast320 = false;
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
  ASSERT_EQ(controller_.sent.size(), 1u);
  Json::Value representation;
  ASSERT_TRUE(ParseJsonText(controller_.Data(0)["syncRep"].asString(), &representation));
  EXPECT_TRUE(representation.isMember("documentTree"));
  EXPECT_FALSE(representation.isMember("lastReadHash"));

  // Nothing watches the project.
  package_->WriteBinder(novel_fixture::BinderText() + "\n");
  // The legacy manager has no reload callback, so a change on disk sends nothing.
  EXPECT_FALSE(SentWithin(1000));
}

bool IsTopmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST_F(ScrivenerSyncCommandsTest, ReopeningRaisesTheWindowForFiveSecondsOnlyWhenItIsInFront) {
  const HWND ours = CreateWindowExW(0, L"STATIC", L"timeline", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                    nullptr, nullptr, nullptr);
  const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 50, 50, 200, 200, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_TRUE(ours && other);
  controller_.window = ours;
  commands_->reopeningManagers = true;
  commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));

  // With another window in front, the sync still replies, but BringWindowToFront leaves ours where
  // it was.
  SetForegroundWindow(other);
  ASSERT_EQ(GetForegroundWindow(), other);
  commands_->HandleUpdateExternalSyncMessage(ExternalSync("{}"));
  EXPECT_FALSE(IsTopmost(ours));

  SetForegroundWindow(ours);
  ASSERT_EQ(GetForegroundWindow(), ours);
  commands_->HandleUpdateExternalSyncMessage(ExternalSync("{}"));
  EXPECT_TRUE(IsTopmost(ours));
  EXPECT_EQ(controller_.Names(), std::vector<std::string>({kSyncData, kUpdateResult, kUpdateResult}));
  const auto raised = std::chrono::steady_clock::now();
  // Waits up to 8000 ms for the detached thread to lower the window; at least 4500 ms must have
  // passed, against a five-second topmost time.
  EXPECT_TRUE(cefstandin::RunUntil([&] { return !IsTopmost(ours); }, 8000));
  EXPECT_GE(std::chrono::steady_clock::now() - raised, std::chrono::milliseconds(4500));
  DestroyWindow(other);
  DestroyWindow(ours);
}

class SyncInsideAQuestionTest : public ScrivenerSyncCommandsTest {
 protected:
  void SetUp() override {
    ScrivenerSyncCommandsTest::SetUp();
    // The lock file makes the real manager's sync end with an error reply, asking questions on the
    // way.
    package_->WriteFile("Files/user.lock", "");  // Scrivener has A open
    commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathA()));
    ASSERT_EQ(controller_.sent.size(), 1u);
    representation_ = Representation(PathA());
    // Every window box is answered cancel and logged as "asked to retry", so the retry question
    // gives up.
    controller_.windowAnswer = [this] {
      events_.push_back("asked to retry");
      return IDCANCEL;
    };
  }
  std::string representation_;
};

TEST_F(SyncInsideAQuestionTest, NewSyncPathKeepsTheRunningManagerUntilItsSyncReturns) {
  controller_.yesNo = [this](const std::string&, const std::string&) {
    // Pushed from inside the sync: a new path makes UpdateSyncProject replace the member and send
    // B's data, while the running sync keeps A's manager through its own reference.
    commands_->HandlePushSyncConfigMessage(SyncConfig(true, PathB()));
    return false;
  };
  commands_->HandleUpdateExternalSyncMessage(ExternalSync(representation_));
  // A is deleted only after its sync returned, since UpdateExternalSyncRepresentation's local
  // shared_ptr held it until then.
  EXPECT_EQ(events_, std::vector<std::string>({"asked to retry", "sync returned " + PathFileName(PathA()),
                                               "deleted " + PathFileName(PathA())}));
  ASSERT_EQ(controller_.Names(), std::vector<std::string>({kSyncData, kSyncData, kUpdateResult}));
  Json::Value reply;
  ASSERT_TRUE(ParseJsonText(Base64DecodeToString(controller_.sent[2].data), &reply));
  EXPECT_EQ(reply["error"], "Vexa Timeline cannot update the Scrivener project while it is open");
}

TEST_F(SyncInsideAQuestionTest, WindowClosedInsideAQuestionGetsNothingMore) {
  controller_.yesNo = [this](const std::string&, const std::string&) {
    // Destroys the commands inside the sync; from here every weak lock fails, so later questions
    // answer false and the reply is dropped.
    commands_.reset();
    return false;
  };
  controller_.sent.clear();
  commands_->HandleUpdateExternalSyncMessage(ExternalSync(representation_));
  // The closed window is asked nothing and told nothing; its manager went
  // only when the sync had returned, and nothing was written.
  EXPECT_EQ(events_, std::vector<std::string>({"sync returned " + PathFileName(PathA()),
                                               "deleted " + PathFileName(PathA())}));
  EXPECT_TRUE(controller_.sent.empty());
  // The retry question's lock fails, so it answers without calling RunWithWindow, and neither it
  // nor BringWindowToFront reaches the window.
  EXPECT_EQ(controller_.windowCalls, 0);
}

}  // namespace
