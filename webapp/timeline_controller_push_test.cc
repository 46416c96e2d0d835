/*
 * Tests what a timeline window's controller pushes to its page over the native message channel, in
 * what order, and when it must send nothing. Each test opens a main window, waits for the last
 * message of the page's startup push, and then reads the page's log window.nativeCommsCalls
 * through script evaluation. Forget clears that log before the step under test. The fixture resets
 * preferences and the recent files list, and installs update services that return fixed strings
 * and a pending-notes flag. Expected lists are then built from the same global stores the
 * controller reads, so they match without copying its encoding.
 */
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEF_Container/browser/timeline_browser_handler.h"
#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/recent_files_list.h"
#include "platform/user_preference_store.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/stored_zip_for_tests.h"
#include "storage/timeline_document.h"
#include "webapp/notification_delegate.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"
#include "webapp/update_services.h"

namespace vexatimeline {
namespace {

// Initialising this at namespace scope installs the window runtime during static initialisation,
// before any test body runs.
const bool kRuntime = InstallTimelineWindowRuntime();

// Fixed answers from the update services. The tests expect them verbatim as the data of
// CHECK_FOR_LICENSED_UPDATE_RESPONSE and SHOW_RELEASE_NOTES, so the controller passes them through
// without re-encoding.
const char kUpdateStatus[] = "c3RhdHVz";
const char kReleaseNotes[] = "bm90ZXM=";

// Splits on '\n' and drops the separators. An empty text gives an empty vector, which is how an
// empty page log compares equal to std::vector<std::string>(). A trailing newline adds no empty
// last entry: for "a\n", start=0 finds end=1, pushes "a", then start=2 ends the loop.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // When no newline remains, the substr length is npos, so the rest of the text is taken.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Windows showing the placeholder web application from the program's own
// archives: each page answers the handshake and posts INITIALIZED by itself.
class TimelineControllerPushTest : public TimelineWindowTest {
 protected:
  // Registered once for the suite so every window's page can load the placeholder web application
  // from the program's archives.
  static void SetUpTestSuite() { RegisterSchemeHandlerFactories(); }

  void SetUp() override {
    // Saving an empty object resets the stored preferences, so each test starts from the same
    // PREFERENCE_DATA_FROM_NATIVE payload.
    g_userPreferenceStore->Save(Json::Value(Json::objectValue));
    SetBoolPreference(false, "tutorialSilenced");
    // A list loaded from this test's folders, so that no load (which saves
    // and tells the windows) happens inside a push.
    g_recentFilesList->Clear();
    g_recentFilesList->Load();
    TimelineUpdateServices services;
    services.updateStatusJson = [] { return std::string(kUpdateStatus); };
    services.releaseNotesJson = [] { return std::string(kReleaseNotes); };
    // Read at each call rather than copied, so a test can flip notesPending_ between pushes. It
    // starts false, so the first push carries no release notes.
    services.hasReleaseNotes = [this] { return notesPending_; };
    SetTimelineUpdateServices(services);
  }
  // Puts back default services so that no later test calls lambdas that capture this fixture.
  void TearDown() override { SetTimelineUpdateServices(TimelineUpdateServices()); }

  // A new main window whose page has received its initial push.
  CefRefPtr<TimelineController> OpenInitializedWindow() {
    // The window is held in the fixture's m_windows alongside the other windows it creates.
    scoped_refptr<client::RootWindow> window = m_manager->CreateMainWindow();
    m_windows.push_back(window);
    // On a timeout the EXPECT records the failure and the null check below returns nullptr, which
    // each caller's ASSERT_TRUE then stops on.
    EXPECT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
    CefRefPtr<CefBrowser> browser = window->GetBrowser();
    if (!browser) return nullptr;
    // The update status response is the last message of the startup push (see the expected list in
    // the first test), so once it is logged the whole push has arrived.
    WaitForCall(browser, "nativeComms:CHECK_FOR_LICENSED_UPDATE_RESPONSE");
    return ControllerOf(browser);
  }

  // Polls the page for up to 20000 in RunUntil's units and prints the awaited name on failure.
  void WaitForCall(CefRefPtr<CefBrowser> browser, const std::string& name) {
    EXPECT_TRUE(cefstandin::RunUntil(
        [&] {
          // The typeof check keeps the script from throwing before the page has created its log.
          // The name is passed as a quoted script literal so quotes in it cannot break the script.
          return Evaluate(browser, "typeof window.nativeCommsCalls == 'object' && "
                                   "window.nativeCommsCalls.some(function (c) { return c.name == " +
                                       ToSingleQuotedScriptLiteral(name) + "; })") == "true";
        },
        20000))
        << name;
  }

  // Every call the page received since the last Forget, as "name|data".
  std::vector<std::string> Calls(CefRefPtr<CefBrowser> browser) {
    // The log is joined with newlines and split again by Lines. Any entry whose name or data holds
    // '\n' therefore becomes several entries, so expected data must contain none.
    return Lines(Evaluate(browser, "window.nativeCommsCalls.map(function (c) { "
                                   "return c.name + '|' + c.data; }).join('\\n')"));
  }
  // Names only, for checks of order where the data does not matter.
  std::vector<std::string> Names(CefRefPtr<CefBrowser> browser) {
    return Lines(Evaluate(
        browser, "window.nativeCommsCalls.map(function (c) { return c.name; }).join('\\n')"));
  }
  // The trailing 0 makes the script's value a plain number instead of the emptied array.
  void Forget(CefRefPtr<CefBrowser> browser) {
    Evaluate(browser, "window.nativeCommsCalls = []; 0");
  }

  // The page posts INITIALIZED again; waits for the end of the push.
  void Reinitialize(CefRefPtr<CefBrowser> browser) {
    // Clearing first leaves the log holding only this push.
    Forget(browser);
    // Posts INITIALIZED the way the page itself does at load.
    Evaluate(browser, "CefContainerInterface.postMessage({msg: 'nativeBroadcast:INITIALIZED'}); 0");
    // Waits for the message the controller sends last in a push.
    WaitForCall(browser, "nativeComms:CHECK_FOR_LICENSED_UPDATE_RESPONSE");
  }

  // Reads the native window caption into a 256-character buffer, so a title longer than 255
  // characters would be cut here.
  static std::string Title(CefRefPtr<TimelineController> controller) {
    wchar_t text[256] = L"";
    GetWindowTextW(controller->WindowHandle(), text, 256);
    return WideToUtf8(text);
  }

  // Answer of the hasReleaseNotes service set up in SetUp.
  bool notesPending_ = false;
};

TEST_F(TimelineControllerPushTest, WindowWithoutDocumentGetsTheWelcomeStateInOrder) {
  CefRefPtr<TimelineController> controller = OpenInitializedWindow();
  ASSERT_TRUE(controller);
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();

  // The page starts with no document and an empty recent list (cleared and reloaded in SetUp),
  // hence "Untitled" and the encoded "[]\n". Preference and file-list data come from the same
  // store the controller reads.
  const std::vector<std::string> expected = {
      "cef-to-js::CEF_CONTAINER_INIT_COMPLETE|Current Working Directory,false",
      "nativeComms:ENABLE_SENTRY_LOG|",
      "nativeComms:WELCOME_UPDATE_ALL|" + g_userPreferenceStore->FileListsToBase64Json(),
      "nativeComms:PREFERENCE_DATA_FROM_NATIVE|" + g_userPreferenceStore->ToBase64Json(),
      "nativeComms:SET_COMPLETED_TUTORIAL_STEPS|",
      "nativeComms:WELCOME_UPDATE_RECENT_FILES|" + Base64EncodeToString("[]\n"),
      "nativeComms:SET_FILE_NAME|Untitled",
      "nativeComms:SET_FONT_SERVER_URL|" + Base64EncodeToString("http://editor/"),
      std::string("nativeComms:CHECK_FOR_LICENSED_UPDATE_RESPONSE|") + kUpdateStatus};
  EXPECT_EQ(expected, Calls(browser));
  // Without a document the caption is the bare program name.
  EXPECT_EQ("Vexa Timeline", Title(controller));

  // Every INITIALIZED pushes the whole state again; pending release notes
  // come last.
  notesPending_ = true;
  Reinitialize(browser);
  // A repeated INITIALIZED gets everything but the container's init-complete call, so the expected
  // list drops its first entry.
  std::vector<std::string> again(expected.begin() + 1, expected.end());
  again.push_back(std::string("nativeComms:SHOW_RELEASE_NOTES|") + kReleaseNotes);
  // Release notes follow the update status response, so Reinitialize returns before they arrive
  // and this second wait is needed.
  WaitForCall(browser, "nativeComms:SHOW_RELEASE_NOTES");
  EXPECT_EQ(again, Calls(browser));
}

TEST_F(TimelineControllerPushTest, DocumentKindChoosesTheDataMessage) {
  // Quotes, an apostrophe and a non-ASCII character check that the document text reaches the page
  // byte for byte inside the base64 data.
  const std::string text = "{\"title\": \"It's a \\\"plan\\\" \xC3\xA9\"}";
  const std::string folder = m_folders.UserDataPath("Docs");
  const std::string vexa = folder + "/Plan.vexa";
  {
    ScratchFolder working;
    TimelineDocument document(working.Path());
    // The same text stored three ways: through working archives as .vexa, as plain .tsf text, and
    // as a timeline.json entry of a stored zip.
    ASSERT_TRUE(document.CreateWorkingArchives() && document.SaveToDocument(text, vexa));
  }
  const std::string tsf = folder + "/Plan.tsf";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(tsf, text));
  const std::string zipped = folder + "/Plan.vexazip";
  WriteStoredZip(zipped, {{"timeline.json", text}});
  // The built-in examples: copies of the same three files.
  const std::map<std::string, std::string> examples = {
      {"Story.vexa", vexa}, {"Story.tsf", tsf}, {"Story.vexazip", zipped}};
  UserPreferenceServices services;
  // Lists the three examples under one block. Extraction copies the matching prepared file, and
  // examples.at throws for any other name.
  services.listEmbeddedArchiveEntries = [&](const std::string&) {
    Json::Value listing(Json::arrayValue);
    for (const auto& example : examples) {
      Json::Value entry;
      entry["blockIdentifier"] = "samples";
      entry["fileIdentifier"] = example.first;
      listing.append(entry);
    }
    return CompactJsonText(listing);
  };
  services.extractEmbeddedArchiveEntry = [&](const std::string&, const std::string& name,
                                             const std::string&, const std::string& destination) {
    return CopyFileW(Utf8ToWide(examples.at(name)).c_str(), Utf8ToWide(destination).c_str(),
                     FALSE) != FALSE;
  };
  g_userPreferenceStore->SetServices(services);
  // Answers at once any box a refused open would show.
  ScriptedMessageBoxes boxes;

  // Each row names what was opened and the data message expected. For a .vexa example, the rows
  // show that the editor version chooses between SAMPLE_DATA_FROM_NATIVE (empty or 3.2.0) and
  // DATA_FROM_NATIVE (3.1.9).
  const struct {
    const char* opened;  // a file, or an example's name
    bool example;
    const char* editorVersion;
    const char* message;
  } rows[] = {
      {"Plan.vexa", false, "", "nativeComms:DATA_FROM_NATIVE"},
      {"Plan.vexazip", false, "", "nativeComms:V2_DATA_FROM_NATIVE"},
      {"Story.vexazip", true, "", "nativeComms:V2_DATA_FROM_NATIVE"},
      {"Plan.tsf", false, "", "nativeComms:STANDARD_DATA_FROM_NATIVE"},
      {"Story.tsf", true, "", "nativeComms:STANDARD_DATA_FROM_NATIVE"},
      {"Story.vexa", true, "", "nativeComms:SAMPLE_DATA_FROM_NATIVE"},
      {"Story.vexa", true, "3.2.0", "nativeComms:SAMPLE_DATA_FROM_NATIVE"},
      {"Story.vexa", true, "3.1.9", "nativeComms:DATA_FROM_NATIVE"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.opened) + " editor " + row.editorVersion);
    // Set before the window opens so the whole push sees this row's version.
    g_userPreferenceStore->SetString("editorVersion", row.editorVersion);
    // A window of its own: one that has shown an example treats every
    // later document as one.
    CefRefPtr<TimelineController> controller = OpenInitializedWindow();
    ASSERT_TRUE(controller);
    CefRefPtr<CefBrowser> browser = controller->GetBrowser();
    // Examples open through the page's own message, which completes later, hence the wait for
    // HasDocument. Plain files open synchronously through OpenFile.
    if (row.example) {
      Evaluate(browser, "CefContainerInterface.postMessage({msg: "
                        "'nativeBroadcast:WELCOME_OPEN_EXAMPLE_FILE', exampleName: '" +
                            std::string(row.opened) + "'}); 0");
      ASSERT_TRUE(cefstandin::RunUntil([&] { return controller->HasDocument(); }));
    } else {
      ASSERT_TRUE(controller->OpenFile(folder + "/" + row.opened));
    }
    // A fresh push taken while a document is open.
    Reinitialize(browser);
    const std::vector<std::string> names = Names(browser);
    // With a document, the push has 8 messages: the data message second, in place of the welcome
    // lists, and preferences third.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ("nativeComms:ENABLE_SENTRY_LOG", names[0]);
    EXPECT_EQ(row.message, names[1]);
    EXPECT_EQ(std::string(row.message) + "|" + Base64EncodeToString(text), Calls(browser)[1]);
    EXPECT_EQ("nativeComms:PREFERENCE_DATA_FROM_NATIVE", names[2]);
    EXPECT_EQ(8u, names.size());
    // Closed so it cannot receive the next row's broadcasts.
    controller->Close();
  }
  // No open in the table may be refused, so no box is shown.
  EXPECT_TRUE(boxes.Boxes().empty());
  // Restores the default services and the editor version for later tests.
  g_userPreferenceStore->SetServices(UserPreferenceServices());
  g_userPreferenceStore->SetString("editorVersion", "");
}

TEST_F(TimelineControllerPushTest, ReadOnlyDocumentIsAnnouncedBeforeEveryPush) {
  CefRefPtr<TimelineController> controller = OpenInitializedWindow();
  ASSERT_TRUE(controller);
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();
  // Only a downloaded reader bundle opens documents newer than the editor,
  // and the placeholder web app these pages show comes with no bundle: the
  // peer opens one.
  TimelineControllerTestPeer peer(controller.get());
  TimelineControllerTestPeer::OpenDocument document;
  document.text = "{}";
  document.newerVersion = true;
  // A document marked newer than the editor, which is the case that opens read-only.
  peer.SetOpenDocument(document);

  {
    // Two scripted OKs for two pushes. Exactly two boxes show that the notice repeats on every
    // push, not only the first.
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    Reinitialize(browser);
    Reinitialize(browser);
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ("File opened in read-only mode", boxes.Boxes()[1].caption);
    EXPECT_EQ(
        "This file was created with a newer version of Vexa Timeline.\n\n"
        "Update Vexa Timeline to edit this file.",
        boxes.Boxes()[1].text);
    // The box is owned by this window's handle.
    EXPECT_EQ(controller->WindowHandle(), boxes.Boxes()[1].owner);
    // After the box is dismissed, the push goes on with the document data in second place, after
    // ENABLE_SENTRY_LOG.
    EXPECT_EQ("nativeComms:DATA_FROM_NATIVE|" + Base64EncodeToString("{}"), Calls(browser)[1]);
  }

  // The page reloads while the box is open: it is no longer waiting for this
  // push, and its next INITIALIZED asks for everything again.
  MessageBoxCall previous = SetMessageBoxCall([&](HWND, const std::wstring&, const std::wstring&,
                                                  UINT) {
    peer.SetWebAppInitialized(false);
    return IDOK;
  });
  Forget(browser);
  Evaluate(browser, "CefContainerInterface.postMessage({msg: 'nativeBroadcast:INITIALIZED'}); 0");
  // Waits until the box has been shown and has cleared the flag.
  EXPECT_TRUE(cefstandin::RunUntil([&] { return !peer.WebAppInitialized(); }, 20000));
  // Restores the previous hook so later boxes are answered as before.
  SetMessageBoxCall(previous);
  // Only the message sent before the box reached the page. The push stops once the page is no
  // longer initialised.
  EXPECT_EQ(std::vector<std::string>{"nativeComms:ENABLE_SENTRY_LOG"}, Names(browser));
}

TEST_F(TimelineControllerPushTest, DocumentNameReachesThePageAndTheTitleIntact) {
  CefRefPtr<TimelineController> controller = OpenInitializedWindow();
  ASSERT_TRUE(controller);
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();
  Forget(browser);

  // Without a document the page still hears the base name, but the caption stays bare.
  // DocumentPath keeps the full path.
  controller->SetDocumentName("C:/Plans/Big Plan.vexa");
  EXPECT_EQ(std::vector<std::string>{"nativeComms:SET_FILE_NAME|Big Plan"}, Calls(browser));
  EXPECT_EQ("C:/Plans/Big Plan.vexa", controller->DocumentPath());
  EXPECT_EQ("Vexa Timeline", Title(controller));

  // FILE_CREATED gives the window a document, after which the caption carries the name.
  Evaluate(browser, "CefContainerInterface.postMessage({msg: 'nativeBroadcast:FILE_CREATED'}); 0");
  ASSERT_TRUE(cefstandin::RunUntil([&] { return controller->HasDocument(); }));
  const struct {
    const char* path;
    const char* name;
  } names[] = {
      {"C:/Plans/Big Plan.vexa", "Big Plan"},
      {"C:\\Plans\\It's \"our\" plan \xC3\xA9 \xE2\x80\xA8.vexa",
       "It's \"our\" plan \xC3\xA9 \xE2\x80\xA8"},
      {"D:/Notes/a'b\\c.d.vexa", "c.d"},
      {"", "Untitled"},
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.path);
    Forget(browser);
    controller->SetDocumentName(name.path);
    EXPECT_EQ(std::vector<std::string>{std::string("nativeComms:SET_FILE_NAME|") + name.name},
              Calls(browser));
    EXPECT_EQ(std::string(name.name) + " - Vexa Timeline", Title(controller));
  }

  // The upgrade wizard was cancelled: the window forgets its document.
  Forget(browser);
  // Unlike an empty path, which reads "Untitled", a cancelled upgrade sends an empty name, resets
  // the caption and drops the document.
  Evaluate(browser,
           "CefContainerInterface.postMessage({msg: 'nativeBroadcast:UPGRADE_WIZARD_CANCELLED'}); 0");
  WaitForCall(browser, "nativeComms:SET_FILE_NAME");
  EXPECT_EQ(std::vector<std::string>{"nativeComms:SET_FILE_NAME|"}, Calls(browser));
  EXPECT_EQ("Vexa Timeline", Title(controller));
  EXPECT_FALSE(controller->HasDocument());
}

TEST_F(TimelineControllerPushTest, NothingReachesAPageBeforeItIsInitialised) {
  CefRefPtr<TimelineController> controller = OpenInitializedWindow();
  ASSERT_TRUE(controller);
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();
  // The placeholder web app reports its initialisation as soon as it has
  // loaded, so only the peer holds a window with a document before that.
  TimelineControllerTestPeer peer(controller.get());
  // The page now counts as not yet initialised while the window holds a default document.
  peer.SetWebAppInitialized(false);
  peer.SetOpenDocument(TimelineControllerTestPeer::OpenDocument());
  Forget(browser);

  // Every direct sender is called; none may reach the page.
  controller->SendInitialData();
  controller->SendPreferences();
  controller->SendRecentFiles();
  controller->SendFontServerUrl();
  controller->SendTutorialState();
  controller->SendUpdateStatus();
  controller->SendReleaseNotes();
  // Changes that are broadcast to every window: a preference and a new recent file.
  g_userPreferenceStore->SetString("skin", "Dark");
  const std::string document = m_folders.UserDataPath("Docs") + "/Plan.vexa";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(document, "x"));
  g_recentFilesList->AddRecentFile(document);
  // Notifications come later, in one delivery with the window's own.
  bool delivered = false;
  // The test's observer is delivered in the same pass as the window's, so once it has fired the
  // window has handled both notification kinds.
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "~test",
                                      [&](const NotificationObject&) { delivered = true; });
  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return delivered; }));
  g_notificationDelegate->RemoveObserver("~test");
  // The title does not wait for the page.
  controller->SetDocumentName("C:/Plans/Big Plan.vexa");
  EXPECT_EQ("Big Plan - Vexa Timeline", Title(controller));

  EXPECT_EQ(std::vector<std::string>(), Calls(browser));
}

TEST_F(TimelineControllerPushTest, ChangesReachEveryInitialisedWindow) {
  CefRefPtr<TimelineController> first = OpenInitializedWindow();
  CefRefPtr<TimelineController> second = OpenInitializedWindow();
  ASSERT_TRUE(first && second);
  const CefRefPtr<CefBrowser> browsers[] = {first->GetBrowser(), second->GetBrowser()};
  for (const CefRefPtr<CefBrowser>& browser : browsers) Forget(browser);

  // One preference change reaches both pages with identical data.
  g_userPreferenceStore->SetString("skin", "Dark");
  const std::string preferences = g_userPreferenceStore->ToBase64Json();
  for (const CefRefPtr<CefBrowser>& browser : browsers) {
    EXPECT_EQ(std::vector<std::string>{"nativeComms:PREFERENCE_DATA_FROM_NATIVE|" + preferences},
              Calls(browser));
    Forget(browser);
  }

  const std::string document = m_folders.UserDataPath("Docs") + "/Big Plan.vexa";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(document, "x"));
  g_recentFilesList->AddRecentFile(document);
  // The expected rows are built by the same helper and styled JSON writer, so they match the
  // controller's bytes.
  const std::string rows = Base64EncodeToString(StyledJsonText(RecentFileRows({document})));
  for (const CefRefPtr<CefBrowser>& browser : browsers) {
    EXPECT_EQ(std::vector<std::string>{"nativeComms:WELCOME_UPDATE_RECENT_FILES|" + rows},
              Calls(browser));
    Forget(browser);
  }
  // A file gone since is left out of the next list.
  g_fileSystem->RemoveItem(document);
  first->SendRecentFiles();
  EXPECT_EQ(std::vector<std::string>{"nativeComms:WELCOME_UPDATE_RECENT_FILES|" +
                                     Base64EncodeToString("[]\n")},
            Calls(browsers[0]));

  for (const CefRefPtr<CefBrowser>& browser : browsers) Forget(browser);
  // Both pages hear the update status and then the release notes, in that order.
  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
  for (const CefRefPtr<CefBrowser>& browser : browsers) {
    WaitForCall(browser, "nativeComms:SHOW_RELEASE_NOTES");
    EXPECT_EQ((std::vector<std::string>{
                  std::string("nativeComms:CHECK_FOR_LICENSED_UPDATE_RESPONSE|") + kUpdateStatus,
                  std::string("nativeComms:SHOW_RELEASE_NOTES|") + kReleaseNotes}),
              Calls(browser));
  }

  // Once closed, a window hears nothing more.
  first->Close();
  for (const CefRefPtr<CefBrowser>& browser : browsers) Forget(browser);
  g_userPreferenceStore->SetString("skin", "Light");
  EXPECT_EQ(std::vector<std::string>(), Calls(browsers[0]));
  EXPECT_EQ(1u, Calls(browsers[1]).size());
}

}  // namespace
}  // namespace vexatimeline
