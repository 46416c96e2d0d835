// Sync flows of both managers against a fake Scrivener that the tests
// register for ".scrivx", with the question callbacks answered by the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <json/value.h>

#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "scrivener/legacy_scrivener_manager.h"
#include "scrivener/scrivener_application.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "scrivener/scrivener_manager.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using vexatimeline::LegacyScrivenerManager;
using vexatimeline::ScrivenerManager;
using vexatimeline::ScrivenerManagerInterface;

// Registry path under HKEY_LOCAL_MACHINE where the test association is written and removed.
const wchar_t kClasses[] = L"Software\\Classes";
const wchar_t kProgId[] = L"VexaTimelineTests.FakeScrivener";

std::wstring TestProgramFolder() {
  wchar_t path[MAX_PATH];
  // GetModuleFileNameW returns the length written, so the string takes exactly that many
  // characters.
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring self(path, n);
  return self.substr(0, self.find_last_of(L'\\'));
}

// The fake Scrivener is expected next to the test executable.
std::wstring FakeScrivenerPath() { return TestProgramFolder() + L"\\fake_scrivener_for_tests.exe"; }

void SetDefaultValue(const std::wstring& key, const std::wstring& value) {
  HKEY handle = nullptr;
  // ASSERT_EQ in a void function returns from it on failure, so no value is written to a key that
  // could not be opened.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
  RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

// Wine's FindExecutableW reads the machine's classes only, so the fake goes
// under HKLM\Software\Classes of the test prefix.
void RegisterScrivxAssociation() {
  const std::wstring classes = kClasses;
  SetDefaultValue(classes + L"\\.scrivx", kProgId);
  // The open command quotes both the executable and the "%1" project argument.
  SetDefaultValue(classes + L"\\" + kProgId + L"\\shell\\open\\command",
                  L"\"" + FakeScrivenerPath() + L"\" \"%1\"");
}

void RemoveScrivxAssociation() {
  const std::wstring classes = kClasses;
  // Deletes the extension key and the ProgId key with all their subkeys; also called mid-test to
  // make Scrivener appear unregistered.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + L"\\.scrivx").c_str());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + L"\\" + kProgId).c_str());
}

// Polls for something another process does; false after 10 seconds.
bool WaitFor(const std::function<bool()>& done) {
  // Polls every 20 ms; a condition already true returns at once without sleeping.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct ManagerKind {
  const char* name;
  bool current;
  std::unique_ptr<ScrivenerManagerInterface> Make(const std::string& path, std::function<void()> reload) const {
    // The legacy manager takes only the path, so the reload recorder is dropped and no watcher
    // runs for it.
    if (!current) return std::make_unique<LegacyScrivenerManager>(path);
    auto manager = std::make_unique<ScrivenerManager>(path);
    // Setting the callback is what starts the current manager's watcher thread.
    manager->SetReloadCallback(std::move(reload));
    return manager;
  }
};

class ScrivenerManagerFlowTest : public ::testing::TestWithParam<ManagerKind> {
 protected:
  // The association is registered once per suite, not per test.
  static void SetUpTestSuite() { RegisterScrivxAssociation(); }
  static void TearDownTestSuite() { RemoveScrivxAssociation(); }

  void SetUp() override {
    previousStore_ = g_userPreferenceStore;
    // Points the preference global at this test's store; TearDown restores the previous pointer.
    g_userPreferenceStore = &store_;
    // The fake Scrivener appends one line per start to this file; child processes inherit the
    // variable.
    SetEnvironmentVariableW(L"VX_FAKE_SCRIVENER_RECORD", (folder_ / L"record.txt").c_str());
    SetCloseDelay(0);
    WriteProject();
  }
  void WriteProject() {
    // Builds a fresh package each call; ProjectChangedOnDiskSinceTheRead calls it once per case.
    package_ = std::make_unique<ScrivenerPackageBuilder>(WriteNovelProject(folder_ / "projects"));
    projectPath_ = package_->BinderFilePath();
    // Snapshot of the binder that Written compares against.
    originalBinder_ = ReadRawFile(projectPath_);
  }
  void TearDown() override {
    // The last "open" may still be starting; let it finish before the
    // folder goes.
    WaitFor([&] { return g_fileSystem->Exists(LockFile()) || !expectOpen_; });
    g_userPreferenceStore = previousStore_;
  }

  std::unique_ptr<ScrivenerManagerInterface> MakeManager() {
    return GetParam().Make(projectPath_, ReloadRecorder());
  }
  // The watcher reports the sync's own write from its thread; only the
  // reload that the sync itself asks for is of interest here.
  std::function<void()> ReloadRecorder() {
    const DWORD testThread = GetCurrentThreadId();
    // Calls from any other thread, such as the watcher reporting the sync's own write, are
    // dropped.
    return [this, testThread] {
      if (GetCurrentThreadId() == testThread) events_.push_back("reload");
    };
  }

  void SetAutoClosePreferences(bool autoClose, bool requested) {
    Json::Value root(Json::objectValue);
    root["autoCloseScrivener"] = autoClose;
    root["autoCloseScrivenerRequested"] = requested;
    store_.Save(root);
  }
  void SetCloseDelay(int ms) {
    SetEnvironmentVariableW(L"VX_FAKE_SCRIVENER_CLOSE_DELAY_MS", std::to_wstring(ms).c_str());
  }
  // Scrivener's lock lives at "Files/user.lock" inside the package.
  std::string LockFile() const { return package_->PackagePath() + "/Files/user.lock"; }
  // With no argument the lock names an empty app path.
  void Lock(const std::string& appPath = "") { package_->WriteFile("Files/user.lock", "app_path=" + appPath + "\n"); }
  bool Written() const { return ReadRawFile(projectPath_) != originalBinder_; }

  // One line per start of the fake: "<executable>\t<command line>".
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    // Blank lines, including one after a trailing line feed, are not counted as runs.
    for (const std::string& line : SplitLines(ReadRawFile(folder_ / "record.txt"))) {
      if (!line.empty()) runs.push_back(line);
    }
    return runs;
  }
  std::string RunOf(const std::string& action) const {
    // Matched with EndsWith because each recorded line starts with the executable and a tab.
    return "\t--stealthmode --" + action + " \"" + projectPath_ + "\"";
  }
  static bool EndsWith(const std::string& text, const std::string& end) {
    // The size check comes first so that text.size() - end.size() cannot wrap around.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  // Runs one sync of the representation and records the callbacks in order.
  void Sync(ScrivenerManagerInterface& manager, const std::string& representation) {
    manager.UpdateProjectWithRepresentation(
        representation, "", "", "",
        [this](const std::string& reply) {
          events_.push_back("onComplete");
          replies_.push_back(reply);
        },
        [this] {
          events_.push_back("bringToFront");
          // Snapshots taken at re-open time show whether the write already happened and how many
          // starts, only "close" here, came before "open".
          writtenAtBringToFront_ = Written();
          runsAtBringToFront_ = Runs().size();
        },
        [this](const std::string& title, const std::string& text) {
          events_.push_back("askRetry: " + title + ": " + text);
          // Runs before the answer, so a test can remove the lock between one question and the
          // next check.
          if (onRetry_) onRetry_();
          return Answer(retryAnswers_);
        },
        [this](const std::string& title, const std::string&) {
          events_.push_back("askYesNo: " + title);
          return Answer(yesNoAnswers_);
        });
  }
  static bool Answer(std::deque<bool>& answers) {
    // An unexpected question fails the test but is answered false, so the sync still ends.
    EXPECT_FALSE(answers.empty()) << "a question nobody expected";
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  Json::Value LastReply() const {
    Json::Value reply;
    // Each flow must produce exactly one reply, matching the interface's once-per-path rule.
    EXPECT_EQ(replies_.size(), 1u);
    EXPECT_TRUE(!replies_.empty() && ParseJsonText(replies_.back(), &reply));
    return reply;
  }

  ScratchUserDataFileSystem files_;
  UserPreferenceStore store_;
  UserPreferenceStore* previousStore_ = nullptr;
  ScratchFolder folder_;
  std::unique_ptr<ScrivenerPackageBuilder> package_;
  std::string projectPath_;
  std::string originalBinder_;
  bool expectOpen_ = false;

  std::vector<std::string> events_;
  std::vector<std::string> replies_;
  std::deque<bool> retryAnswers_;
  std::deque<bool> yesNoAnswers_;
  std::function<void()> onRetry_;
  bool writtenAtBringToFront_ = false;
  std::size_t runsAtBringToFront_ = 0;
};

const char kCannotUpdate[] =
    "askRetry: Scrivener Project already open: Vexa Timeline cannot update your project while it is open in "
    "Scrivener.\n\nPlease close your project and try again.";
const char kStillWaitingPrefix[] =
    "askRetry: Scrivener Project already open: Vexa Timeline is still waiting for the Scrivener project to close.";
const char kOpenReply[] = "Vexa Timeline cannot update the Scrivener project while it is open";

TEST_P(ScrivenerManagerFlowTest, ClosedProjectIsWrittenWithoutStartingScrivener) {
  auto manager = MakeManager();
  Sync(*manager, manager->ReadProject());
  // With no lock, no question is asked and nothing is started.
  EXPECT_EQ(events_, std::vector<std::string>({"onComplete"}));
  EXPECT_TRUE(LastReply()["success"].asBool()) << replies_.back();
  EXPECT_TRUE(Written());
  EXPECT_TRUE(Runs().empty());
}

TEST_P(ScrivenerManagerFlowTest, AutoCloseClosesWaitsForTheLockWritesAndReopens) {
  SetAutoClosePreferences(true, true);
  SetCloseDelay(300);  // the lock goes after "close" has ended: only polling sees it
  Lock();
  auto manager = MakeManager();
  const std::string representation = manager->ReadProject();
  Sync(*manager, representation);

  EXPECT_EQ(events_, std::vector<std::string>({"bringToFront", "onComplete"}));
  EXPECT_TRUE(LastReply()["success"].asBool()) << replies_.back();
  EXPECT_TRUE(writtenAtBringToFront_);
  EXPECT_EQ(runsAtBringToFront_, 1u) << "close, and open only after bringToFront";
  expectOpen_ = true;
  // "open" is not waited for, so the second run is polled for.
  ASSERT_TRUE(WaitFor([&] { return Runs().size() == 2; }));
  const std::vector<std::string> runs = Runs();
  EXPECT_TRUE(EndsWith(runs[0], RunOf("close"))) << runs[0];
  EXPECT_TRUE(EndsWith(runs[1], RunOf("open"))) << runs[1];
  // The fake re-creates the lock on "open", which shows the project was re-opened.
  EXPECT_TRUE(WaitFor([&] { return g_fileSystem->Exists(LockFile()); }));
}

TEST_P(ScrivenerManagerFlowTest, FirstSyncWithTheProjectOpenAsksOncePerUser) {
  Lock();
  // With no saved preference the first open project prompts the auto-close question; Yes saves
  // both preferences.
  yesNoAnswers_ = {true};
  auto manager = MakeManager();
  Sync(*manager, manager->ReadProject());
  EXPECT_EQ(events_, std::vector<std::string>({"askYesNo: Auto-close Scrivener Project", "bringToFront",
                                               "onComplete"}));
  const Json::Value preferences = store_.GetPreferences();
  EXPECT_EQ(preferences["autoCloseScrivener"], true);
  EXPECT_EQ(preferences["autoCloseScrivenerRequested"], true);

  // Scrivener has the project open again; a later sync, by another manager
  // too, closes it without asking.
  expectOpen_ = true;
  // The second sync needs the project locked again, so the re-open must finish first.
  ASSERT_TRUE(WaitFor([&] { return g_fileSystem->Exists(LockFile()); }));
  events_.clear();
  replies_.clear();
  // A new manager still closes without asking, since the answer is kept in the preference store,
  // not in the manager.
  auto next = MakeManager();
  Sync(*next, next->ReadProject());
  EXPECT_EQ(events_, std::vector<std::string>({"bringToFront", "onComplete"}));
  EXPECT_TRUE(LastReply()["success"].asBool()) << replies_.back();
}

TEST_P(ScrivenerManagerFlowTest, NoToAutoCloseThenCancelWritesNothing) {
  Lock();
  // No to auto-close, then Cancel on the retry question: nothing is closed, written or started.
  yesNoAnswers_ = {false};
  retryAnswers_ = {false};
  auto manager = MakeManager();
  Sync(*manager, manager->ReadProject());
  EXPECT_EQ(events_, std::vector<std::string>({"askYesNo: Auto-close Scrivener Project", kCannotUpdate,
                                               "onComplete"}));
  const Json::Value reply = LastReply();
  EXPECT_EQ(reply["success"], false);
  EXPECT_EQ(reply["error"], kOpenReply);
  EXPECT_FALSE(Written());
  EXPECT_TRUE(Runs().empty());
  // The question counts as asked even after No, so it is not asked again.
  EXPECT_EQ(store_.GetPreferences()["autoCloseScrivenerRequested"], true);
}

TEST_P(ScrivenerManagerFlowTest, RetryAfterClosingByHandWritesWithoutReopening) {
  // Auto-close off but already asked: only the retry question appears.
  SetAutoClosePreferences(false, true);
  Lock();
  retryAnswers_ = {true, true};
  int asked = 0;
  onRetry_ = [&] {
    // The lock is removed during the second question, so the check after it finds the project
    // closed.
    if (++asked == 2) g_fileSystem->RemoveItem(LockFile());
  };
  auto manager = MakeManager();
  Sync(*manager, manager->ReadProject());
  EXPECT_EQ(events_, std::vector<std::string>({kCannotUpdate, kCannotUpdate, "onComplete"}));
  EXPECT_TRUE(LastReply()["success"].asBool()) << replies_.back();
  EXPECT_TRUE(Written());
  // The user closed the project, so the sync does not re-open it and no Scrivener start is
  // recorded.
  EXPECT_TRUE(Runs().empty());
}

TEST_P(ScrivenerManagerFlowTest, Scrivener2ProjectIsNeverClosedNorAskedAbout) {
  ScrivenerPackageBuilder legacy = WriteLegacyProject(folder_ / "older");
  // An empty lock file still marks the Scrivener 2 project as open.
  legacy.WriteFile("Files/user.lock", "");
  retryAnswers_ = {false};
  auto manager = GetParam().Make(legacy.BinderFilePath(), nullptr);
  const std::string representation = manager->ReadProject();
  ASSERT_TRUE(manager->IsScrivener2());
  Sync(*manager, representation);
  EXPECT_EQ(events_, std::vector<std::string>({kCannotUpdate, "onComplete"}));
  EXPECT_EQ(LastReply()["error"], kOpenReply);
  EXPECT_TRUE(Runs().empty());
  // The auto-close question is never asked, so the preference stays false.
  EXPECT_EQ(store_.GetPreferences()["autoCloseScrivenerRequested"], false);
}

TEST_P(ScrivenerManagerFlowTest, ProjectThatVanishedEndsTheSync) {
  auto manager = MakeManager();
  const std::string representation = manager->ReadProject();
  // Removing the binder after the read makes the sync end with the invalid-project error reply.
  ASSERT_TRUE(g_fileSystem->RemoveItem(projectPath_));
  Sync(*manager, representation);
  EXPECT_EQ(events_, std::vector<std::string>({"onComplete"}));
  EXPECT_EQ(LastReply()["error"], "There is no valid Scrivener project at that path");
}

TEST_P(ScrivenerManagerFlowTest, ProjectChangedOnDiskSinceTheRead) {
  const struct {
    const char* name;
    std::function<void(ScrivenerPackageBuilder&)> edit;
  } cases[] = {
      // A synopsis lives beside the ".scrivx", whose date stays.
      {"synopsis", [](ScrivenerPackageBuilder& p) { p.WriteSynopsis(novel_fixture::kOpening, "Rewritten"); }},
      {"binder", [](ScrivenerPackageBuilder& p) {
         std::string binder = novel_fixture::BinderText();
         // "Opening &amp; Arrival" is 7 + 1 + 5 + 1 + 7 = 21 characters, so exactly that title is
         // replaced.
         binder.replace(binder.find("Opening &amp; Arrival"), 21, "Departure");
         p.WriteBinder(binder);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh project so the first case's outcome cannot affect the second.
    WriteProject();
    auto manager = MakeManager();
    const std::string representation = manager->ReadProject();
    c.edit(*package_);
    const std::string edited = ReadRawFile(projectPath_);
    Sync(*manager, representation);
    // The current manager refuses and leaves the edit in place, then asks for a reload; the legacy
    // manager writes over the edit.
    if (GetParam().current) {
      EXPECT_EQ(events_, std::vector<std::string>({"onComplete", "reload"}));
      EXPECT_EQ(LastReply()["error"],
                "The Scrivener project was updated on disk. Please review the changes in the Sync Panel and "
                "try again.");
      EXPECT_EQ(ReadRawFile(projectPath_), edited);
    } else {
      EXPECT_EQ(events_, std::vector<std::string>({"onComplete"}));
      EXPECT_TRUE(LastReply()["success"].asBool()) << replies_.back();
      EXPECT_NE(ReadRawFile(projectPath_), edited);
    }
    events_.clear();
    replies_.clear();
  }
}

TEST_P(ScrivenerManagerFlowTest, LockFileNamingAnotherProgramNeverStartsIt) {
  const std::wstring other = folder_ / L"other.exe";
  ASSERT_TRUE(CopyFileW(FakeScrivenerPath().c_str(), other.c_str(), FALSE));
  SetAutoClosePreferences(true, true);
  // The lock names a copy of the fake at another path.
  Lock(WideToUtf8(other));
  auto manager = MakeManager();
  Sync(*manager, manager->ReadProject());
  EXPECT_EQ(events_, std::vector<std::string>({"bringToFront", "onComplete"}));
  expectOpen_ = true;
  ASSERT_TRUE(WaitFor([&] { return Runs().size() == 2; }));
  for (const std::string& run : Runs()) {
    // rfind at position 0 tests for a prefix: every run must use the registered fake, never the
    // program named in the lock.
    EXPECT_TRUE(run.rfind(WideToUtf8(FakeScrivenerPath()) + "\t", 0) == 0) << run;
  }
}

TEST_P(ScrivenerManagerFlowTest, WithoutARegisteredScrivenerNothingIsStarted) {
  const std::wstring other = folder_ / L"other.exe";
  ASSERT_TRUE(CopyFileW(FakeScrivenerPath().c_str(), other.c_str(), FALSE));
  SetAutoClosePreferences(true, true);
  Lock(WideToUtf8(other));
  // Removed only around construction, so the manager's single executable lookup fails while the
  // registry is restored for the rest of the test.
  RemoveScrivxAssociation();
  auto manager = MakeManager();
  RegisterScrivxAssociation();
  retryAnswers_ = {false};
  Sync(*manager, manager->ReadProject());
  ASSERT_EQ(events_.size(), 2u);
  // Without a known executable nothing can close the project, so the wait reports it is still
  // waiting; Cancel ends the sync.
  EXPECT_EQ(events_[0].rfind(kStillWaitingPrefix, 0), 0u) << events_[0];
  EXPECT_EQ(LastReply()["error"], kOpenReply);
  EXPECT_TRUE(Runs().empty());
  EXPECT_FALSE(Written());
}

INSTANTIATE_TEST_SUITE_P(BothManagers, ScrivenerManagerFlowTest,
                         ::testing::Values(ManagerKind{"Current", true}, ManagerKind{"Legacy", false}),
                         [](const ::testing::TestParamInfo<ManagerKind>& info) { return info.param.name; });

}  // namespace

namespace {

// Scrivener's command line must fit its 1024-unit buffer, terminator
// included; a longer one is not cut but refused.
TEST(RunScrivenerActionTest, CommandLineMustFitItsBuffer) {
  ScratchUserDataFileSystem files;
  ScratchFolder folder;
  SetEnvironmentVariableW(L"VX_FAKE_SCRIVENER_RECORD", (folder / L"record.txt").c_str());
  // Length of the command line around an empty path, so the path length can be chosen to hit an
  // exact total.
  const std::size_t frame = ScrivenerCommandLine("open", "").size();
  for (const std::size_t units : {std::size_t{1023}, std::size_t{1024}}) {
    SCOPED_TRACE(units);
    // "C:/" takes 3 units: for 1023, units - frame - 3 filler characters make the whole command
    // line exactly 1023 long.
    const std::string projectPath = "C:/" + std::string(units - frame - 3, 'p');
    ASSERT_EQ(ScrivenerCommandLine("open", projectPath).size(), units);
    std::wstring lockFileAppPath;
    std::vector<std::string> logged;
    const bool started = RunScrivenerAction("open", true, projectPath, FakeScrivenerPath(), lockFileAppPath,
                                            [&](const std::string& text) { logged.push_back(text); });
    // 1023 units plus the terminator fill the 1024-unit buffer; 1024 would need 1025 and is
    // refused.
    EXPECT_EQ(started, units < 1024);
    // Only a refusal logs a line.
    EXPECT_EQ(logged.empty(), units < 1024);
  }
  const std::vector<std::string> runs = SplitLines(ReadRawFile(folder / "record.txt"));
  ASSERT_FALSE(runs.empty());
  // Only the 1023-unit run reached the fake, so the first record line's command line after the tab
  // is that long.
  EXPECT_EQ(runs[0].size() - runs[0].find('\t') - 1, 1023u);
}

}  // namespace
