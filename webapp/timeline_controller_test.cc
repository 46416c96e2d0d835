/*
 * Tests for the per-window controller and the analytics client id: reading or creating the stored
 * id, each window's observer id and working folders, what Close and a closing browser undo, how
 * embedded and local resource URLs are read, document-relative paths, and when the web app's page
 * reloads. Each TEST_F opens windows through the TimelineWindowTest fixture. It then inspects them
 * through the controller's methods, TimelineControllerTestPeer, and the global file system,
 * preference store and recent-files list. Several tests set window.marker in the page and take its
 * disappearance as proof that the page was loaded again.
 */
#include "webapp/timeline_controller.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/raw_files_for_tests.h"
#include "platform/recent_files_list.h"
#include "platform/user_preference_store.h"
#include "webapp/analytics_client_id.h"
#include "webapp/notification_delegate.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Running the install at static initialization puts the window runtime in place before gtest
// starts any test here; the constant only gives the call somewhere to run.
const bool kRuntime = InstallTimelineWindowRuntime();

// True only for the 36-character 8-4-4-4-12 form: dashes at exactly 8, 13, 18 and 23 and hex
// digits of either case everywhere else. For example, a 36-character string with its first dash at
// 9 fails at position 8, where a dash is required.
bool IsUuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    // The cast keeps isxdigit from receiving a negative char value, which it is not defined for.
    if (!dash && !isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Each case removes the file first, so no earlier case's file or generated id carries over. A
// stored id comes back with surrounding spaces and line breaks trimmed and inner spaces kept, and
// the file is left as written. An empty, blank or absent file yields a new UUID that is written
// back bare.
TEST(AnalyticsClientIdTest, StoredIdsAreTrimmedAndBlankFilesGetANewOne) {
  ScratchUserDataFileSystem folders;
  const std::string path = folders / "Settings/user.txt";
  const struct {
    const char* stored;  // null: no file
    const char* expected;  // null: a new id, written
  } cases[] = {
      {"  AB12\r\n", "AB12"}, {"AB12", "AB12"},  {"\r\n AB 12 \n", "AB 12"},
      {"", nullptr},          {"  \r\n\n ", nullptr}, {nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(no file)");
    g_fileSystem->RemoveItem(path);
    if (c.stored) {
      // Its result is unused; the call is made for the Settings folder that the following write
      // needs.
      g_fileSystem->UserDataPath("Settings");
      WriteRawFile(path, c.stored);
    }
    const std::string id = ReadAnalyticsClientId();
    if (c.expected) {
      EXPECT_EQ(c.expected, id);
      // Reading a stored id does not rewrite the file, so the untrimmed text is still there.
      EXPECT_EQ(c.stored, ReadRawFile(path));
    } else {
      EXPECT_TRUE(IsUuid(id)) << id;
      EXPECT_EQ(id, ReadRawFile(path));
      // A second read returns the id just written instead of generating another.
      EXPECT_EQ(id, ReadAnalyticsClientId());
    }
  }
}

class TimelineControllerTest : public TimelineWindowTest {};

// Observer ids are distinct UUIDs, and the working folder is the cache directory's
// OpenDocuments/<observer id>. The print cache lies inside it and exists once the window is open.
// Both windows report the same client id, and opening logs appStart.
TEST_F(TimelineControllerTest, TwoWindowsGetTheirOwnIdsAndWorkingFoldersAndShareTheClientId) {
  CefRefPtr<TimelineController> first = OpenWindow();
  CefRefPtr<TimelineController> second = OpenWindow();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(IsUuid(first->ObserverId()));
  EXPECT_TRUE(IsUuid(second->ObserverId()));
  EXPECT_NE(first->ObserverId(), second->ObserverId());
  EXPECT_EQ(m_folders.CacheDirectory() + "/OpenDocuments/" + first->ObserverId(),
            first->WorkingCopyFolder());
  EXPECT_EQ(first->WorkingCopyFolder() + "/PrintCache", first->PrintCacheFolder());
  EXPECT_NE(first->WorkingCopyFolder(), second->WorkingCopyFolder());
  EXPECT_TRUE(g_fileSystem->IsDirectory(second->PrintCacheFolder()));
  EXPECT_FALSE(TimelineControllerTestPeer(first.get()).AnalyticsClientId().empty());
  EXPECT_EQ(TimelineControllerTestPeer(first.get()).AnalyticsClientId(),
            TimelineControllerTestPeer(second.get()).AnalyticsClientId());
  EXPECT_NE(std::string::npos, Output().find("appStart\n"));
}

// A file where the window's working folder or the settings folder belongs:
// the window still opens, without a working copy or a stored client id.
TEST_F(TimelineControllerTest, AWindowOpensWithAFileWhereItsFoldersBelong) {
  // Each pass puts a plain file where a folder is needed: first the OpenDocuments parent of every
  // working folder, then the Settings folder that holds user.txt.
  for (const std::string& blocked :
       {m_folders.CacheDirectory() + "/OpenDocuments", m_folders / "Settings"}) {
    SCOPED_TRACE(blocked);
    g_fileSystem->RemoveDirectoryRecursively(blocked);
    WriteRawFile(blocked, "not a folder");
    // Discards earlier output, so the searches below see only this window's log.
    TakeOutput();
    CefRefPtr<TimelineController> controller = OpenWindow();
    ASSERT_TRUE(controller);
    EXPECT_NE(std::string::npos, Output().find("appStart\n"));
    EXPECT_NE(std::string::npos, Output().find(" cannot be made: ")) << Output();
    // An id is still present even though it cannot be stored under Settings.
    EXPECT_FALSE(TimelineControllerTestPeer(controller.get()).AnalyticsClientId().empty());
    // Opening must not replace or delete the file that blocks the folder.
    EXPECT_EQ("not a folder", ReadRawFile(blocked));
    controller->Close();
    // Removing the blocker lets the next pass, and later tests, start with only their own path
    // blocked.
    g_fileSystem->RemoveItem(blocked);
  }
}

TEST_F(TimelineControllerTest, CloseLeavesTheRegistryAndRemovesTheWorkingFolderOnce) {
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller);
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();
  const std::string folder = controller->WorkingCopyFolder();
  // A file inside shows that Close removes the folder with its contents, not only when it is
  // empty.
  WriteRawFile(folder + "/extracted.txt", "x");
  ASSERT_EQ(controller.get(), ControllerOf(browser).get());
  // The lists that call the window back while it is open.
  const std::string id = controller->ObserverId();
  // Counts this window's entries, keyed by observer id, in the two preference observer maps and
  // the recent-files observer map; open should give 1 in each and closed 0.
  const auto registered = [&] {
    return std::vector<size_t>{g_userPreferenceStore->m_preferenceObservers.count(id),
                               g_userPreferenceStore->m_tutorialObservers.count(id),
                               g_recentFilesList->m_observers.count(id)};
  };
  EXPECT_EQ((std::vector<size_t>{1, 1, 1}), registered());

  controller->Close();
  EXPECT_FALSE(g_fileSystem->Exists(folder));
  EXPECT_FALSE(ControllerOf(browser));
  EXPECT_EQ((std::vector<size_t>{0, 0, 0}), registered());
  // A new folder of the same name is not touched by a second close.
  g_fileSystem->CreateDirectories(folder);
  controller->Close();
  EXPECT_TRUE(g_fileSystem->IsDirectory(folder));
}

// Runs for a graceful and then a forced browser close; either must clean up exactly as Close does.
TEST_F(TimelineControllerTest, ClosingTheBrowserClosesTheControllerAndLetsItGo) {
  for (bool force : {false, true}) {
    CefRefPtr<TimelineController> controller = OpenWindow();
    ASSERT_TRUE(controller);
    const std::string folder = controller->WorkingCopyFolder();
    controller->GetBrowser()->GetHost()->CloseBrowser(force);
    // Closing is asynchronous, so the test waits until the controller has dropped its browser
    // before checking the rest.
    ASSERT_TRUE(cefstandin::RunUntil([&] { return !controller->GetBrowser(); })) << force;
    EXPECT_FALSE(g_fileSystem->Exists(folder)) << force;
    EXPECT_FALSE(TimelineWindowRegistry::First()) << force;
    EXPECT_FALSE(controller->GetBrowser()) << force;
    // HasOneRef shows that only this local pointer still holds the controller, so the registry and
    // the browser side have released theirs.
    EXPECT_TRUE(controller->HasOneRef()) << force;
  }
}

TEST_F(TimelineControllerTest, AttachmentsComeFromTheWorkingArchiveElseTheStore) {
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller);
  TimelineDocument& document = TimelineControllerTestPeer(controller.get()).Document();
  ASSERT_TRUE(document.CreateWorkingArchives());
  const std::string source = m_folders / "source.png";
  // The source file is rewritten between the two adds, so each attachment's content shows which
  // copy it was read from.
  WriteRawFile(source, "in the archive");
  ASSERT_TRUE(document.AddAttachmentFromPath("My Picture.png", "My Picture.png", source));
  WriteRawFile(source, "in the store");
  ASSERT_TRUE(document.AddAttachmentFromPath("Old.png", "Old.png", source));
  // Old.png is dropped from the working archive here, so reading it must fall back to the store.
  ASSERT_TRUE(document.KeepOnlyAttachments({"My Picture.png"}));

  const struct {
    const char* url;
    const char* expected;
  } cases[] = {
      {"VEXAEMBEDDED://attachments/My%20Picture.png", "in the archive"},
      {"vexaEmbedded://attachments/My Picture.png", "in the archive"},
      {"vexaembedded://attachments\\Old.png", "in the store"},
      {"vexaembedded://attachments/Missing.png", ""},
      {"http://editor/attachments/Old.png", ""},
  };
  for (const auto& c : cases) {
    IndexedArchiveData data = controller->ReadEmbeddedResource(c.url);
    // The cases show that the scheme matches in any case, %20 and a raw space both name "My
    // Picture.png", and a backslash works as a separator. A missing attachment or any other scheme
    // yields empty data, compared here as "".
    EXPECT_EQ(c.expected, std::string(reinterpret_cast<const char*>(data.Bytes()), data.size))
        << c.url;
  }
}

TEST_F(TimelineControllerTest, LocalUrlsReadFilesOnLocalDrivesOnly) {
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller);
  const std::string file = m_folders / "a b.png";
  WriteRawFile(file, "picture");
  // The check needs a drive-letter path, so the scratch folder must sit on a lettered drive for
  // this test to mean anything.
  ASSERT_EQ(':', file[1]) << file;

  // An upper-case scheme and an unescaped space in the path are both accepted.
  IndexedArchiveData data = controller->ReadEmbeddedResource("LOCAL://" + file);
  EXPECT_EQ("picture", std::string(reinterpret_cast<const char*>(data.Bytes()), data.size));
  for (const std::string& url :
       {"local://" + m_folders / "missing.png", std::string("local://\\\\server\\share\\a.png"),
        std::string("local://C:/CON"), std::string("local://relative/a.png")}) {
    // A missing file, a UNC share, the reserved device name CON and a relative path all give empty
    // data.
    EXPECT_TRUE(controller->ReadEmbeddedResource(url).Empty()) << url;
  }
}

TEST_F(TimelineControllerTest, RelativePathsNeedATitledDocument) {
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller);
  // With no document name, both directions give an empty string.
  EXPECT_EQ("", controller->MakeDocumentRelativePath("C:/Docs/sub/a.pdf"));
  EXPECT_EQ("", controller->ResolveDocumentRelativePath("sub/a.pdf"));

  // Backslashes in the name are accepted; the base becomes the document's folder, C:/Docs, and
  // results use forward slashes.
  controller->SetDocumentName("C:\\Docs\\Plan.vexa");
  EXPECT_EQ("sub/a.pdf", controller->MakeDocumentRelativePath("C:/Docs/sub/a.pdf"));
  EXPECT_EQ("C:/Docs/sub/a.pdf", controller->ResolveDocumentRelativePath("sub/a.pdf"));
  // A ../ step climbs out of C:/Docs before Other/b.pdf is added.
  EXPECT_EQ("C:/Other/b.pdf", controller->ResolveDocumentRelativePath("../Other/b.pdf"));
}

TEST_F(TimelineControllerTest, LoadWebAppReloadsOnlyWhenForcedOrTheStartPageChanged) {
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller);
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();
  // The posted INITIALIZED message reaches HandleInitializedMessage, which sets the flag checked
  // next; the marker shows whether the page is later replaced.
  RunInPage(browser, "post({msg: 'nativeBroadcast:INITIALIZED'}); window.marker = 1");
  ASSERT_TRUE(TimelineControllerTestPeer(controller.get()).WebAppInitialized());

  // Unforced, with the page initialized and the start page unchanged, nothing loads: the marker
  // and the flag both survive.
  controller->LoadWebApp(false);
  EXPECT_FALSE(browser->IsLoading());
  EXPECT_EQ("1", Evaluate(browser, "window.marker"));
  EXPECT_TRUE(TimelineControllerTestPeer(controller.get()).WebAppInitialized());

  controller->LoadWebApp(true);
  // A forced load clears the flag at once, before the new page has loaded.
  EXPECT_FALSE(TimelineControllerTestPeer(controller.get()).WebAppInitialized());
  EXPECT_TRUE(cefstandin::RunUntil(
      [&] { return Evaluate(browser, "typeof window.marker") == "undefined"; }, 20000));
  // The reload lands on the editor's index page.
  EXPECT_EQ("http://editor/index.html", browser->GetMainFrame()->GetURL().ToString());
}

// A single JAVASCRIPT_UPDATED_NOTIFICATION reloads every open window, each checked by its marker
// vanishing.
TEST_F(TimelineControllerTest, ANewWebAppBundleReloadsEveryWindow) {
  CefRefPtr<TimelineController> first = OpenWindow();
  CefRefPtr<TimelineController> second = OpenWindow();
  ASSERT_TRUE(first && second);
  for (CefRefPtr<TimelineController> controller : {first, second})
    Evaluate(controller->GetBrowser(), "window.marker = 1");

  g_notificationDelegate->PostNotification(JAVASCRIPT_UPDATED_NOTIFICATION);
  for (CefRefPtr<TimelineController> controller : {first, second}) {
    CefRefPtr<CefBrowser> browser = controller->GetBrowser();
    EXPECT_TRUE(cefstandin::RunUntil(
        [&] { return Evaluate(browser, "typeof window.marker") == "undefined"; }, 20000));
  }
  // A closed window no longer listens.
  second->Close();
  for (CefRefPtr<TimelineController> controller : {first, second})
    Evaluate(controller->GetBrowser(), "window.marker = 2");
  g_notificationDelegate->PostNotification(JAVASCRIPT_UPDATED_NOTIFICATION);
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    return Evaluate(first->GetBrowser(), "typeof window.marker") == "undefined";
  }));
  // The marker set after Close is still there, so the closed window did not reload on the second
  // notification.
  EXPECT_EQ("2", Evaluate(second->GetBrowser(), "window.marker"));
}

}  // namespace
}  // namespace vexatimeline
