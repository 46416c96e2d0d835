/*
 * Drives VXWINVersionManager's shell self-update against a local update server that serves a
 * signed appcast and a fixture installer. ShellUpdate holds the server, a manager, the recorded
 * completions and the window-close calls. Each test offers a version, requests the update and runs
 * the UI loop until an answer comes. It then checks the answers, the installer file, the installer
 * log and the shared state flags. The cases cover a verified download and its repeat without
 * network, full installers, failed validations, an unreachable appcast, a blocked update folder, a
 * request during a download and disabled automatic downloads.
 */
#include "network/win_version_manager.h"

#include <future>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "network/signed_fixtures/signed_fixtures_for_tests.h"
#include "network/update_server_for_tests.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Initialized at namespace scope, so the runtime is installed before any test body runs.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

// One update server with an appcast and an installer, and a version
// manager asking it for the shell's update.
class ShellUpdate {
 public:
  // Each close request is recorded with its force flag; the destructor clears the callback so that
  // a later test never calls into a destroyed object.
  ShellUpdate() { SetCloseAllWindows([this](bool force) { closeCalls.push_back(force); }); }
  ~ShellUpdate() { SetCloseAllWindows(nullptr); }

  // Serves the fixture program as installer and a signed appcast offering it
  // as version; edit may change the appcast after it was signed.
  void Offer(const std::string& version, const std::string& fixture, bool asPatch,
             const std::function<void(Json::Value&)>& edit = nullptr) {
    // The served installer is the fixture's own bytes and the appcast is signed over them, so
    // later checks can compare the downloaded file and stored signature with installerBytes.
    installerBytes = ReadRawFile(SignedFixturePath(fixture));
    update.Serve("/installers/setup.exe", 200, installerBytes);
    Json::Value appcast = UpdateServerForTests::SignedAppcast(
        version, update.Url("/installers/setup.exe"), installerBytes, asPatch);
    // The edit runs after signing, so an edit that does not sign again leaves an appcast whose
    // signature no longer matches.
    if (edit) edit(appcast);
    update.Serve("/appcast.json", 200, CompactJsonText(appcast));
  }

  // Asks for the update; the answer is recorded in results.
  void Request() {
    manager.DownloadShellUpdateIfAvailable(update.Url("/appcast.json"),
                                           [this](bool downloaded) { results.push_back(downloaded); });
  }
  bool RequestAndWait() {
    const std::size_t before = results.size();
    Request();
    // Waits for one new answer rather than any answer, so it still works after earlier requests.
    return cefstandin::RunUntil([&] { return results.size() > before; });
  }

  int Requests(const std::string& path) const {
    int count = 0;
    // Counts the server's requests for one path by adding each comparison's bool.
    for (const std::string& p : update.RequestPaths()) count += p == path;
    return count;
  }

  UpdateServerForTests update;
  VXWINVersionManager manager;
  std::string installerBytes;
  std::vector<bool> results;
  std::vector<bool> closeCalls;
};

TEST(ShellSelfUpdateTest, PatchForTheRunningVersionIsDownloadedVerifiedAndReportedAgainWithoutNetwork) {
  ShellUpdate shell;
  shell.Offer("3.4.0", "Plinthwork.exe", true);
  ASSERT_TRUE(shell.RequestAndWait());
  EXPECT_THAT(shell.results, ElementsAre(true));
  EXPECT_EQ(ReadRawFile(UpdateInstallerPath()), shell.installerBytes);
  // The log traces the whole path in order: appcast fetched, read as a patch, installer
  // downloaded, signer read, download verified.
  EXPECT_THAT(InstallerLogMessages(),
              ElementsAre("DownloadShellUpdateIfAvailable(): downloading appcast file",
                          "AppcastDownloadComplete(): success: 1",
                          "ReadAppCastJson(): patch available = 1; will download from url: " +
                              shell.update.Url("/installers/setup.exe"),
                          "AppcastDownloadComplete(): _isUpdateAvailable: 1",
                          "DownloadAvailableUpdate(): downloading available update",
                          "UpdateDownloadComplete(): success = 1",
                          "downloaded installer is signed by: Plinthwork",
                          "UpdateDownloadComplete(): downloadVerified = 1"));
  const ShellUpdateState& state = *g_shellUpdateState;
  EXPECT_TRUE(shell.manager.IsUpdateDownloaded());
  EXPECT_TRUE(shell.manager.IsUpdateAvailable());
  EXPECT_FALSE(state._isDownloading);
  EXPECT_TRUE(state._installOnExit);  // "autoDownloadUpdates" is on by default
  EXPECT_FALSE(state._relaunchAfterInstall);
  EXPECT_EQ(state._version, "3.4.0");
  // The stored signature is the test key's signature over exactly the installer bytes.
  EXPECT_EQ(state._updateSignature, SignWithTestUpdateKey(shell.installerBytes));

  // Asked again: no network, and the answer comes from a later UI task.
  const std::size_t requests = shell.update.RequestPaths().size();
  shell.Request();
  // The repeat is not answered inside the call: results stays at one until the UI loop runs the
  // posted task.
  EXPECT_EQ(shell.results.size(), 1u);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return shell.results.size() == 2; }));
  EXPECT_TRUE(shell.results[1]);
  // The repeat reached the server not at all.
  EXPECT_EQ(shell.update.RequestPaths().size(), requests);

  // Install now closes the windows, not forced, and asks for a relaunch.
  shell.manager.InstallAvailableUpdate();
  EXPECT_THAT(shell.closeCalls, ElementsAre(false));
  EXPECT_TRUE(state._installOnExit);
  EXPECT_TRUE(state._relaunchAfterInstall);
  EXPECT_EQ(InstallerLogMessages().back(),
            "InstallAvailableUpdate(): closing windows ready for install and relaunch");
}

TEST(ShellSelfUpdateTest, FullInstallerServesOtherVersionsAndNewerMeansNewerThanTheProgram) {
  // Each of these differently shaped version texts counts as newer than the program, so a full
  // installer is fetched for every one.
  for (const char* version : {"3.3.8.0", "3.4", "3.3.10"}) {
    SCOPED_TRACE(version);
    ShellUpdate shell;
    shell.Offer(version, "CorvanePtyLtd.exe", false);
    ASSERT_TRUE(shell.RequestAndWait());
    EXPECT_THAT(shell.results, ElementsAre(true));
    EXPECT_THAT(InstallerLogMessages(),
                Contains("ReadAppCastJson(): patch available = 0; will download from url: " +
                         shell.update.Url("/installers/setup.exe")));
    EXPECT_THAT(InstallerLogMessages(), Contains("downloaded installer is signed by: Corvane Pty Ltd"));
  }
}

TEST(ShellSelfUpdateTest, FailuresReportFalseAndLeaveNoInstaller) {
  // Changing the version after signing breaks the appcast signature, so validation fails before
  // any installer request.
  const auto breakSignature = [](Json::Value& appcast) { appcast["version"] = "3.4.1"; };
  const auto signOtherBytes = [](Json::Value& appcast) {
    // The appcast is signed again so it validates, while the installer's own signature covers
    // other bytes.
    appcast["fullInstaller"]["updateSignature"] = SignWithTestUpdateKey("other bytes");
    appcast["appcastSignature"] = SignWithTestUpdateKey(AppcastSignedText(appcast));
  };
  const auto installerMissing = [](Json::Value& appcast) {
    // Points the installer address at a path the server does not serve, signed again so that only
    // the download fails.
    appcast["fullInstaller"]["downloadUrl"] =
        appcast["fullInstaller"]["downloadUrl"].asString() + ".missing";
    appcast["appcastSignature"] = SignWithTestUpdateKey(AppcastSignedText(appcast));
  };
  struct Case {
    const char* name;
    std::string version;
    std::string fixture;
    std::function<void(Json::Value&)> edit;
    // appcastKept tells whether the appcast file remains, installerFetched whether an installer
    // path was requested once, and lastLogLines the expected tail of the installer log.
    bool appcastKept;
    bool installerFetched;
    std::vector<std::string> lastLogLines;
  } cases[] = {
      {"appcast signature broken", "3.4.0", "Plinthwork.exe", breakSignature, false, false,
       {"ReadAppCastJson(): app cast failed validation",
        "AppcastDownloadComplete(): _isUpdateAvailable: 0"}},
      {"not newer", "3.3.8", "Plinthwork.exe", nullptr, true, false,
       {"ReadAppCastJson(): patch available = 0; will download from url: ",
        "AppcastDownloadComplete(): _isUpdateAvailable: 0"}},
      {"signer in another letter case", "3.4.0", "plinthwork-lower-case.exe", nullptr, true, true,
       {"downloaded installer is signed by: plinthwork",
        "UpdateDownloadComplete(): downloadVerified = 0",
        "UpdateDownloadComplete(): deleting file since it didn't pass verification"}},
      {"unsigned installer", "3.4.0", kUnsignedFixture, nullptr, true, true,
       {"UpdateDownloadComplete(): success = 1", "UpdateDownloadComplete(): downloadVerified = 0",
        "UpdateDownloadComplete(): deleting file since it didn't pass verification"}},
      {"detached signature of other bytes", "3.4.0", "Plinthwork.exe", signOtherBytes, true, true,
       {"downloaded installer is signed by: Plinthwork",
        "UpdateDownloadComplete(): downloadVerified = 0",
        "UpdateDownloadComplete(): deleting file since it didn't pass verification"}},
      {"installer not found", "3.4.0", "Plinthwork.exe", installerMissing, true, true,
       {"UpdateDownloadComplete(): success = 0",
        "UpdateDownloadComplete(): deleting file since it didn't pass verification"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ShellUpdate per case gives each case its own server, manager and close-call record.
    ShellUpdate shell;
    shell.Offer(c.version, c.fixture, false, c.edit);
    ASSERT_TRUE(shell.RequestAndWait());
    EXPECT_THAT(shell.results, ElementsAre(false));
    // Each failure leaves no installer behind and every state flag false.
    EXPECT_FALSE(g_fileSystem->Exists(UpdateInstallerPath()));
    EXPECT_EQ(g_fileSystem->Exists(AppcastFilePath()), c.appcastKept);
    // Both paths are summed because the missing-installer case requests the altered one.
    EXPECT_EQ(shell.Requests("/installers/setup.exe") + shell.Requests("/installers/setup.exe.missing"),
              c.installerFetched ? 1 : 0);
    EXPECT_FALSE(shell.manager.IsUpdateDownloaded());
    EXPECT_FALSE(shell.manager.IsUpdateAvailable());
    EXPECT_FALSE(g_shellUpdateState->_isDownloading);
    EXPECT_FALSE(g_shellUpdateState->_installOnExit);
    std::vector<std::string> log = InstallerLogMessages();
    ASSERT_GE(log.size(), c.lastLogLines.size());
    // Keeps only the log's last lines, as many as the case expects.
    log.erase(log.begin(), log.end() - c.lastLogLines.size());
    // The "not newer" line ends in the address the appcast names.
    if (c.version == "3.3.8") log[0] = log[0].substr(0, c.lastLogLines[0].size());
    EXPECT_THAT(log, ElementsAreArray(c.lastLogLines));

    // Install now without a verified installer does nothing.
    shell.manager.InstallAvailableUpdate();
    EXPECT_THAT(shell.closeCalls, IsEmpty());
    EXPECT_FALSE(g_shellUpdateState->_relaunchAfterInstall);
  }
}

TEST(ShellSelfUpdateTest, AppcastThatCannotBeFetchedReportsFalse) {
  ShellUpdate shell;
  // Nothing is offered, so fetching the appcast fails and the answer is false.
  ASSERT_TRUE(shell.RequestAndWait());
  EXPECT_THAT(shell.results, ElementsAre(false));
  EXPECT_THAT(InstallerLogMessages(),
              ElementsAre("DownloadShellUpdateIfAvailable(): downloading appcast file",
                          "AppcastDownloadComplete(): success: 0"));
}

TEST(ShellSelfUpdateTest, AFileWhereTheUpdateFolderBelongsReportsFalseWithoutARequest) {
  ShellUpdate shell;
  shell.Offer("3.4.0", "Plinthwork.exe", false);
  const std::string in_the_way = g_fileSystem->SharedDataDirectory() + "/AutoUpdate";
  // A file in place of the AutoUpdate folder in the shared data folder keeps that folder from
  // being made.
  WriteRawFile(in_the_way, "not a folder");
  bool answered = false;
  EXPECT_NO_THROW(answered = shell.RequestAndWait());
  EXPECT_TRUE(answered);
  EXPECT_THAT(shell.results, ElementsAre(false));
  // The failure is reported without any request to the server.
  EXPECT_THAT(shell.update.RequestPaths(), IsEmpty());
  EXPECT_EQ(ReadRawFile(in_the_way), "not a folder");
}

TEST(ShellSelfUpdateTest, RequestDuringTheInstallerDownloadStartsNoSecondDownload) {
  ShellUpdate shell;
  shell.Offer("3.4.0", "Plinthwork.exe", false);
  // The installer's second half waits until the test lets it go.
  std::promise<void> release;
  // A shared future lets every copy of the route's lambda wait on the same release.
  const std::shared_future<void> released = release.get_future().share();
  const std::string bytes = shell.installerBytes;
  shell.update.server().SetRoute("/installers/setup.exe", [bytes, released](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    response.parts = {bytes.substr(0, bytes.size() / 2), bytes.substr(bytes.size() / 2)};
    // Called with a part index, it blocks until the test sets the promise, keeping the download in
    // progress.
    response.before_part = [released](size_t) { released.wait(); };
    return response;
  });
  shell.Request();
  // The second request is made only once the download is known to be running.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return g_shellUpdateState->_isDownloading; }));
  shell.Request();
  release.set_value();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !shell.results.empty(); }));
  EXPECT_THAT(shell.results, ElementsAre(true));
  // One appcast request and one installer request show that the second request started nothing.
  EXPECT_EQ(shell.Requests("/appcast.json"), 1);
  EXPECT_EQ(shell.Requests("/installers/setup.exe"), 1);
  EXPECT_TRUE(shell.manager.IsUpdateDownloaded());
}

TEST(ShellSelfUpdateTest, WithoutAutomaticDownloadsTheInstallerWaitsForInstallNow) {
  ShellUpdate shell;
  // With automatic downloads off, the installer is still downloaded and the answer is true, but
  // install on exit stays off.
  shell.update.folder().SetPreferences({{"autoDownloadUpdates", "false"}});
  shell.Offer("3.4.0", "Plinthwork.exe", false);
  ASSERT_TRUE(shell.RequestAndWait());
  EXPECT_THAT(shell.results, ElementsAre(true));
  EXPECT_FALSE(g_shellUpdateState->_installOnExit);
  EXPECT_TRUE(g_fileSystem->Exists(UpdateInstallerPath()));
}

}  // namespace
