/*
 * Tests the update check against a local HTTP update server. Each test builds a server, a recorder
 * of posted notifications and a Windows version manager, then drives CheckForUpdate and runs the
 * UI loop until the check ends. It then compares the recorded notifications, stored preferences,
 * server requests and decoded status JSON. A table covers error and malformed answers. Other tests
 * cover a request during a running check, an older offer, bundles needing a newer shell, ordering
 * of notes completions, entries that start nothing, calls from another thread, the process-wide
 * schedule and the window services.
 */
#include "network/version_manager.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "include/cef_task.h"
#include "network/update_server_for_tests.h"
#include "network/win_version_manager.h"
#include "platform/win_scoped_handle.h"
#include "platform/user_preference_store.h"
#include "webapp/system_queries.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

// Evaluated during static initialisation, so the test runtime is installed before any fixture is
// built; the comma operator discards the call's result.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

const std::string kStatus = SHOW_UPDATE_STATUS;
const std::string kReload = JAVASCRIPT_UPDATED_NOTIFICATION;
// Recorded messages read as the notification name, a colon and the text, so expected messages are
// built with this prefix.
const std::string kMessage = std::string(SHOW_MESSAGE_TO_USER_NOTIFICATION) + ":";

// Spells out the product's message text literally, so any change to its wording makes these
// expectations fail.
std::string UnexpectedError(const std::string& code) {
  return kMessage +
         "We could not check for updates, as an unexpected error occurred. Please visit "
         "vexatimeline.com and contact support for assistance. (Error code " +
         code + ")";
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records the analyticsUserId on every preference change, so tests can check both the stored
    // ids and their order.
    g_userPreferenceStore->m_preferenceObservers["analytics-recorder"] = [this] {
      analyticsIds_.push_back(
          PreferenceValueText(g_userPreferenceStore->GetPreferences()["analyticsUserId"]));
    };
  }

  // Starts a check and runs the UI thread until the server has it.
  void Check(bool userInitiated) {
    // Counting from the requests already seen lets Check run several times within one test.
    const int before = update_.CheckRequests();
    manager_.CheckForUpdate(userInitiated);
    ASSERT_TRUE(cefstandin::RunUntil([&] { return update_.CheckRequests() > before; }));
  }

  // Runs until the check has ended, then until its notifications are in.
  void FinishCheck() {
    ASSERT_TRUE(update_.CheckEnds(manager_));
    recorder_.Drain();
  }

  // A bundle entry of the answer.
  Json::Value Entry(const std::string& version, const std::string& minShell,
                    const std::string& downloadLink, const std::string& notesUrl,
                    const std::string& appcastUrl) {
    Json::Value entry(Json::objectValue);
    entry["version"] = version;
    entry["minShellVersion"] = minShell;
    entry["fileVersion"] = 14;
    entry["downloadLink"] = downloadLink;
    entry["releaseNotesUrl"] = notesUrl;
    entry["shellAppcastUrl"] = appcastUrl;
    return entry;
  }

  static std::string Licensed(const Json::Value& editor, const Json::Value& reader) {
    Json::Value answer(Json::objectValue);
    answer["type"] = "LICENSED_VERSIONS";
    answer["analyticsUserId"] = "user-1";
    // A null argument leaves that kind out of the answer, which is how the tests pass
    // Json::Value() for a missing kind.
    if (!editor.isNull()) answer["editor"] = editor;
    if (!reader.isNull()) answer["readonly"] = reader;
    return CompactJsonText(answer);
  }

  // 3.4.0 of both kinds, each needing program 3.4.0, with their notes and
  // appcasts on the update server (the editor's notes at editorNotesUrl).
  std::string BothNeedingANewerShell(const std::string& editorNotesUrl) {
    // Both entries need program 3.4.0, newer than the running 3.3.8 these tests report. So each
    // kind fetches only its notes, and the reader's appcast is the one requested.
    return Licensed(Entry("3.4.0", "3.4.0", update_.Url("/bundles/editor_3.4.0_c2ln_x.idxar"),
                          editorNotesUrl, update_.Url("/editor-appcast.json")),
                    Entry("3.4.0", "3.4.0", update_.Url("/bundles/reader_3.4.0_c2ln_x.idxar"),
                          update_.Url("/notes/reader.html"), update_.Url("/reader-appcast.json")));
  }

  // Decodes the Base64 JSON that UpdateStatusJson returns.
  Json::Value Status() { return DecodedJson(manager_.UpdateStatusJson()); }

  UpdateServerForTests update_;
  UpdateNotificationRecorder recorder_;
  VXWINVersionManager manager_;
  std::vector<std::string> analyticsIds_;
};

TEST_F(UpdateCheckTest, CheckIsASignedPostOfTheSystemAndPlatform) {
  update_.AnswerCheck(200, "{\"type\":\"NO_VERSIONS_RELEASED\"}");
  Check(false);
  const cefstandin::LoopbackRequest request = update_.server().requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "operatingSystem=" + GetOperatingSystemName() + "&platform=desktop");
  // Only the signature header's length is compared, not its value.
  EXPECT_EQ(request.Header("x-vexa-signature").size(), 88u);
  FinishCheck();
}

TEST_F(UpdateCheckTest, AnswersEndTheCheckWithTheirMessagesAndNotifications) {
  const std::string kMaintenance =
      "Our server is currently undergoing maintenance. Please try again later.";
  // The cases trace each exit of HandleUpdateCheckResponse. Errors and unparsable bodies post a
  // message only when the user asked. An unknown or missing type gives 8b after the id is stored.
  // NO_VERSIONS_RELEASED ends silently. LICENSED_VERSIONS with no usable entry posts the status
  // only for a user's request. Members of other JSON types read as missing.
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool userInitiated;
    // Expected notifications in order; an empty list means the check ended without posting
    // anything.
    std::vector<std::string> notifications;
    // The analytics ids stored, the probe's last.
    std::vector<std::string> analyticsIds;
  } cases[] = {
      {"503 asked by the user", 503, "down", true,
       {kMessage + "We could not check for updates. " + kMaintenance}, {"probe"}},
      {"503 in the background", 503, "down", false, {}, {"probe"}},
      {"404 asked by the user", 404, "", true,
       {kMessage + "We could not check for updates. We're having trouble communicating with our "
                   "server. Check your internet connection, or try this again later. (Error "
                   "code 404)"},
       {"probe"}},
      {"not JSON", 200, "<html>", true, {UnexpectedError("7b")}, {"probe"}},
      {"JSON that is no object", 200, "[1]", true, {UnexpectedError("7b")}, {"probe"}},
      {"not JSON in the background", 200, "<html>", false, {}, {"probe"}},
      {"unknown type", 200, "{\"type\":\"FREE\",\"analyticsUserId\":\"u-8\"}", true,
       {UnexpectedError("8b")}, {"u-8", "probe"}},
      {"no type", 200, "{}", true, {UnexpectedError("8b")}, {"", "probe"}},
      {"type of another JSON type", 200, "{\"type\":[\"LICENSED_VERSIONS\"]}", true,
       {UnexpectedError("8b")}, {"", "probe"}},
      {"no versions, asked by the user", 200,
       "{\"type\":\"NO_VERSIONS_RELEASED\",\"analyticsUserId\":\"u-1\"}", true, {},
       {"u-1", "probe"}},
      {"licensed, no entries, asked by the user", 200, "{\"type\":\"LICENSED_VERSIONS\"}", true,
       {kStatus}, {"", "probe"}},
      {"licensed, no entries, in the background", 200, "{\"type\":\"LICENSED_VERSIONS\"}", false,
       {}, {"", "probe"}},
      {"members of other JSON types", 200,
       "{\"type\":\"LICENSED_VERSIONS\",\"analyticsUserId\":7,\"readonly\":\"3.4.0\","
       "\"editor\":{\"version\":3.4,\"fileVersion\":\"x\",\"downloadLink\":[]}}",
       true, {kStatus}, {"", "probe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateServerForTests update;
    UpdateNotificationRecorder recorder;
    VXWINVersionManager manager;
    analyticsIds_.clear();
    // Reinstalled each round so the observer appends to the list that was just cleared.
    g_userPreferenceStore->m_preferenceObservers["analytics-recorder"] = [this] {
      analyticsIds_.push_back(
          PreferenceValueText(g_userPreferenceStore->GetPreferences()["analyticsUserId"]));
    };
    update.AnswerCheck(c.status, c.body);
    manager.CheckForUpdate(c.userInitiated);
    ASSERT_TRUE(update.CheckEnds(manager));
    recorder.Drain();
    EXPECT_THAT(recorder.notifications, ElementsAreArray(c.notifications));
    EXPECT_THAT(analyticsIds_, ElementsAreArray(c.analyticsIds));
    // Two requests: the check itself and the probe that CheckEnds sends.
    EXPECT_EQ(update.CheckRequests(), 2);
  }
}

TEST_F(UpdateCheckTest, UserRequestDuringACheckSendsNothingAndShowsTheStatusAtItsEnd) {
  const std::string bundle = update_.ServeBundle("editor_3.3.9", "3.3.9");
  update_.AnswerCheck(200, Licensed(Entry("3.3.9", "3.3.0", update_.Url("/bundles/" + bundle),
                                          "", ""),
                                    Json::Value()));
  manager_.CheckForUpdate(false);
  // Arrives before the first check's answer, so it sends nothing and only raises the dialog flag.
  manager_.CheckForUpdate(true);
  // When the answer came (the user waits) and when the download ended.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return recorder_.Count(kStatus) >= 2; }));
  recorder_.Drain();
  EXPECT_THAT(recorder_.notifications, ElementsAre(kStatus, kStatus));
  EXPECT_EQ(update_.CheckRequests(), 1);
  const Json::Value status = Status();
  EXPECT_EQ(status["showUpdateModal"], true);
  EXPECT_EQ(status["isEditingUpdateAvailable"], true);
  EXPECT_EQ(status["isReadonlyUpdateAvailable"], false);
  EXPECT_EQ(status["isDownloading"], false);
  EXPECT_EQ(status["availableEditor"], "3.3.9");
  // The current versions are still the built-in 3.3.8, because the downloaded 3.3.9 only waits to
  // be installed.
  EXPECT_EQ(status["currentEditor"], "3.3.8");
  EXPECT_EQ(status["currentShell"], "3.3.8");

  // The verified bundle waits: a user's request shows it without asking
  // the server; an automatic check is sent as usual.
  recorder_.notifications.clear();
  // BundleUpdateWaits is now true, so a user's request posts the status at once without contacting
  // the server.
  manager_.CheckForUpdate(true);
  recorder_.Drain();
  EXPECT_THAT(recorder_.notifications, ElementsAre(kStatus));
  EXPECT_EQ(update_.CheckRequests(), 1);
  // An automatic check ignores the waiting bundle and sends a second request.
  Check(false);
  FinishCheck();
}

TEST_F(UpdateCheckTest, EditorOfferedOlderThanTheInstalledOneIsGivenUp) {
  const std::string installed = update_.folder().WriteBundle("editor_3.3.9_c2ln_x.idxar", {});
  update_.folder().SetPreferences({{"launchEditor", "editor_3.3.9_c2ln_x.idxar"},
                                   {"editorVersion", "3.3.9"},
                                   {"editorMinShell", "3.3.0"}});
  // The offered 3.3.7 is older than the installed 3.3.9, so the download link is never used. Once
  // the launched bundle is removed, 3.3.7 is not newer than the built-in 3.3.8, and nothing is
  // available.
  update_.AnswerCheck(200, Licensed(Entry("3.3.7", "3.3.0", update_.Url("/bundles/none"), "", ""),
                                    Json::Value()));
  Check(true);
  FinishCheck();

  EXPECT_FALSE(g_fileSystem->Exists(installed));
  const Json::Value preferences = g_userPreferenceStore->GetPreferences();
  for (const char* key : {"launchEditor", "editorVersion", "editorMinShell"}) {
    EXPECT_FALSE(preferences.isMember(key)) << key;
  }
  // The status comes from the user's dialog after the quiet end, followed by the reload the
  // removal asked for.
  EXPECT_THAT(recorder_.notifications, ElementsAre(kStatus, kReload));
  const Json::Value status = Status();
  EXPECT_EQ(status["availableEditor"], "3.3.7");
  EXPECT_EQ(status["currentEditor"], "3.3.8");
  EXPECT_EQ(status["isEditingUpdateAvailable"], false);
}

TEST_F(UpdateCheckTest, BundlesNeedingANewerShellFetchOnlyNotesAndTheReadersAppcast) {
  update_.Serve("/notes/editor.html", 200, "<p>editor notes</p>");
  update_.Serve("/notes/reader.html", 200, "<p>reader notes</p>");
  // The editor is not forced here, because the reader's 3.4.0 is not newer than the editor's
  // 3.4.0. Each kind therefore downloads notes only.
  update_.AnswerCheck(200, BothNeedingANewerShell(update_.Url("/notes/editor.html")));
  Check(true);
  FinishCheck();

  const std::vector<std::string> paths = update_.RequestPaths();
  EXPECT_THAT(paths, Contains("/reader-appcast.json"));
  // readerNeedsShell is true, so the reader's appcast address is the one passed to the
  // self-update.
  EXPECT_THAT(paths, Not(Contains("/editor-appcast.json")));
  EXPECT_THAT(paths, Contains("/notes/editor.html"));
  EXPECT_THAT(paths, Contains("/notes/reader.html"));
  for (const std::string& path : paths) EXPECT_EQ(path.find("/bundles/"), std::string::npos);
  EXPECT_EQ(ReadRawFile(update_.folder().CachePath("readerNotes.html")), "<p>reader notes</p>");

  // The appcast was not there: the self-update answered false and the check
  // ended.
  EXPECT_THAT(recorder_.notifications, Contains(kStatus));
  const Json::Value status = Status();
  // The shell-update requirement stays reported although no installer was found, and without one
  // no editor update counts as available.
  EXPECT_EQ(status["updateRequiresShellUpdate"], true);
  EXPECT_EQ(status["isDownloading"], false);
  EXPECT_EQ(status["isEditingUpdateAvailable"], false);
}

TEST_F(UpdateCheckTest, CheckEndsOnlyOnceBothReleaseNotesAreIn) {
  // The editor's notes come from a server of their own that holds them back
  // until released; the main server answers one connection at a time.
  const VXWINScopedHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  cefstandin::LoopbackHttpServer notesServer;
  ASSERT_TRUE(notesServer.Start());
  const HANDLE releaseEvent = release.Get();
  // Blocks its server thread for up to ten seconds until the event is set, which holds the
  // editor's notes download open.
  notesServer.SetRoute("/notes/editor.html", [releaseEvent](const cefstandin::LoopbackRequest&) {
    WaitForSingleObject(releaseEvent, 10000);
    cefstandin::LoopbackResponse response;
    response.body = "<p>editor notes</p>";
    return response;
  });
  update_.Serve("/notes/reader.html", 200, "<p>reader notes</p>");
  update_.AnswerCheck(200, BothNeedingANewerShell(notesServer.Url("/notes/editor.html")));
  // In the background: only the check's end posts the status.
  Check(false);
  // The appcast (missing) and the reader's notes are in; the editor's are
  // held.
  const std::string readerNotes = update_.folder().CachePath("readerNotes.html");
  // Waits until the reader's notes are written and the self-update has answered, or until a status
  // post appears, which the next assertion rejects.
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return recorder_.Count(kStatus) > 0 ||
           (g_fileSystem->Exists(readerNotes) && !Status()["isDownloading"].asBool());
  })) << "the appcast and the reader's notes never arrived";
  recorder_.Drain();
  EXPECT_EQ(recorder_.Count(kStatus), 0) << "the check ended while the editor's notes were still downloading";

  // Releasing the route lets the editor's notes complete; the counter reaches zero and the check
  // ends with exactly one status post.
  SetEvent(releaseEvent);
  FinishCheck();
  EXPECT_EQ(recorder_.Count(kStatus), 1);
  EXPECT_EQ(ReadRawFile(update_.folder().CachePath("editorNotes.html")), "<p>editor notes</p>");
}

TEST_F(UpdateCheckTest, AvailableEntryThatStartsNothingEndsTheCheck) {
  // Each link yields a name that starts no download, so the entry counts as available while
  // nothing runs. EndCheckIfIdle must then end the check and post the status once, even in the
  // background.
  for (const std::string link : {"/bundles/", "/bundles/..", "/bundles/squawk"}) {
    SCOPED_TRACE(link);
    UpdateServerForTests update;
    UpdateNotificationRecorder recorder;
    VXWINVersionManager manager;
    update.AnswerCheck(200, Licensed(Entry("3.3.9", "3.3.0", update.Url(link), "", ""),
                                     Json::Value()));
    manager.CheckForUpdate(false);
    ASSERT_TRUE(update.CheckEnds(manager));
    recorder.Drain();
    EXPECT_THAT(recorder.notifications, ElementsAre(kStatus));
    EXPECT_EQ(update.RequestPaths().size(), 2u);  // the check and the probe
  }
}

// Records the thread each check's first question to the self-updater is
// asked on.
class ThreadRecordingVersionManager : public VXWINVersionManager {
 public:
  // Counts calls by thread. CheckForUpdate asks this question only for a user's request, after it
  // has reached the UI thread.
  bool IsUpdateDownloaded() override {
    (CefCurrentlyOn(TID_UI) ? askedOnUi : askedElsewhere)++;
    return VXWINVersionManager::IsUpdateDownloaded();
  }
  std::atomic<int> askedOnUi{0};
  std::atomic<int> askedElsewhere{0};
};

TEST(UpdateCheckThreadTest, CheckAskedOnAnotherThreadIsDoneOnTheUiThread) {
  UpdateServerForTests update;
  UpdateNotificationRecorder recorder;
  ThreadRecordingVersionManager manager;
  update.AnswerCheck(200, "{\"type\":\"LICENSED_VERSIONS\"}");
  // As the schedule's thread does; a user's request, so that the check asks
  // the self-updater first.
  std::thread([&manager] { manager.CheckForUpdate(true); }).join();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return recorder.Count(kStatus) == 1; }))
      << "the check asked on another thread never ended";
  EXPECT_EQ(manager.askedElsewhere.load(), 0) << "the check's work ran on the thread that asked for it";
  // Exactly one question was asked, and it was asked on the UI thread.
  EXPECT_EQ(manager.askedOnUi.load(), 1);
  EXPECT_EQ(update.CheckRequests(), 1);
  recorder.Drain();
  EXPECT_THAT(recorder.notifications, ElementsAre(kStatus));
}

TEST(ProcessUpdateCheckScheduleTest, ChecksThroughTheProcessWideManagerAndStopsAtOnce) {
  UpdateServerForTests update;
  update.AnswerCheck(200, "{\"type\":\"NO_VERSIONS_RELEASED\",\"analyticsUserId\":\"first\"}");
  // Start begins automatic checks through g_versionManager, and the loop waits until the answer's
  // analyticsUserId is stored.
  GetUpdateCheckScheduler().Start();
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return PreferenceValueText(g_userPreferenceStore->GetPreferences()["analyticsUserId"]) ==
           "first";
  }));
  const auto stopStarted = std::chrono::steady_clock::now();
  // Stop must return within five seconds, with only the one check sent.
  GetUpdateCheckScheduler().Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - stopStarted, std::chrono::seconds(5));
  EXPECT_EQ(update.CheckRequests(), 1);
}

TEST(ProcessUpdateCheckScheduleTest, WindowServicesReachTheProcessWideManager) {
  UpdateServerForTests update;
  UpdateNotificationRecorder recorder;
  update.AnswerCheck(200, "{\"type\":\"LICENSED_VERSIONS\"}");
  // The services forward each call to the process-wide manager, and the test exercises them one
  // after another.
  const vexatimeline::TimelineUpdateServices services = VersionManagerUpdateServices();

  services.checkForUpdate(true);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return recorder.Count(kStatus) == 1; }));
  EXPECT_EQ(update.CheckRequests(), 1);
  // The user's check raised the dialog flag, which setShowUpdateModal(false) then clears through
  // the services.
  EXPECT_EQ(DecodedJson(g_versionManager->UpdateStatusJson())["showUpdateModal"], true);
  services.setShowUpdateModal(false);
  EXPECT_EQ(DecodedJson(services.updateStatusJson())["showUpdateModal"], false);

  services.markReleaseNotesRead();
  EXPECT_EQ(DecodedJson(services.releaseNotesJson())["isNew"], false);
  EXPECT_FALSE(services.hasReleaseNotes());
  services.installUpdateNow();  // nothing waits: nothing happens
  recorder.Drain();
  // markReleaseNotesRead posts its notification even without notes; installUpdateNow posts nothing
  // because neither an installer nor a bundle waits.
  EXPECT_THAT(recorder.notifications, ElementsAre(kStatus, SHOW_RELEASE_NOTES_NOTIFICATION));

  update.Serve("/collect", 204, "");
  VXHttpRequest request;
  request.url = update.Url("/collect");
  request.method = "POST";
  request.body = "{}";
  int status = 0;
  // The callback sets status, which stays 0 until the response arrives.
  services.sendHttpRequest(request, [&status](const VXHttpResponse& response) {
    status = response.status;
  });
  ASSERT_TRUE(cefstandin::RunUntil([&] { return status != 0; }));
  EXPECT_EQ(status, 204);

  // The news feed's answer reaches the windows through the hub.
  update.Serve("/tag/product-updates/rss/", 200, "<rss/>");
  std::string feed;
  g_notificationDelegate->AddObserver(
      SHOW_WEBSITE_UPDATES_NOTIFICATION, "feed-recorder",
      [&feed](const NotificationObject& n) { feed = JsonText(n.payload["response"]); });
  services.fetchWebsiteUpdates(update.Url("/tag/product-updates/rss/"));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return !feed.empty(); }));
  // Removed before the assertion, while feed, which the observer captures by reference, is still
  // in scope.
  g_notificationDelegate->RemoveObserver("feed-recorder");
  EXPECT_EQ(feed, "<rss/>");
}

}  // namespace
