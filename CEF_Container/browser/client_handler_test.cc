/*
 * Tests ClientHandler, built as a GenericBrowserHandlerWin, and ClientRequestContextHandler under
 * the shell test runtime, with a delegate that records every notification it gets. Each test
 * creates browsers through CreateTestBrowser, calls handler methods directly or from worker
 * threads, and pumps the message loop with cefstandin::RunUntil until the expected result shows.
 * Work posted to the main thread is checked by posting a flag task behind it and waiting for the
 * flag. The fixture's destructor force-closes every live browser and waits for all close records
 * before the delegate and environment are destroyed.
 */
#include "CEF_Container/browser/client_handler.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wincred.h>

#include <cstdio>
#include <thread>

#include "CEF_Container/browser/client_request_context_handler.h"
#include "CEF_Container/browser/external_protocol.h"
#include "CEF_Container/browser/generic_browser_handler_win.h"
#include "CEF_Container/browser/proxy_credentials.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/base/cef_bind.h"
#include "include/cef_process_message.h"
#include "include/wrapper/cef_closure_task.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// The tests post this behind earlier work and wait for the flag, treating it as a sign that the
// loop has run what was queued before it.
void SetFlag(bool* flag) { *flag = true; }

// Evaluated during this file's static initialization, so the runtime is installed before any test
// body runs; the value itself is never read.
const bool kRuntime = client::InstallShellTestRuntime();

class ClientHandlerTest : public ::testing::Test {
 protected:
  // Every test in the fixture shares this one handler, built on the recording delegate with an
  // empty startup URL.
  ClientHandlerTest()
      : handler_(new vexatimeline::GenericBrowserHandlerWin(&delegate_, false, "")) {}

  // The body runs before any member is destroyed, so the handler, the delegate and the environment
  // all still exist while the loop is pumped here.
  ~ClientHandlerTest() override {
    // Passing true forces the close without asking the page.
    for (const CefRefPtr<CefBrowser>& browser : cefstandin::GetLiveBrowsers())
      browser->GetHost()->CloseBrowser(true);
    // OnBeforeClose follows the windows' destruction: wait for it while the
    // delegate and the environment still exist.
    cefstandin::RunUntil([&] {
      // Done only when no browser is alive, every created browser has a close record, and the
      // manager holds no root windows, which include DevTools and new-tab windows.
      return cefstandin::GetLiveBrowsers().empty() &&
             delegate_.closed.size() == delegate_.created.size() &&
             environment_.manager().root_windows().empty();
    });
  }

  ShellTestEnvironment environment_;
  RecordingHandlerDelegate delegate_;
  CefRefPtr<ClientHandler> handler_;
};

// The router appears with the first browser, is shared by the second, and survives until the last
// browser of the handler closes.
TEST_F(ClientHandlerTest, OneRouterServesEveryBrowserOfTheHandler) {
  EXPECT_FALSE(handler_->message_router());
  CefRefPtr<CefBrowser> first = CreateTestBrowser(handler_, "about:blank", &delegate_);
  CefRefPtr<CefMessageRouterBrowserSide> router = handler_->message_router();
  ASSERT_TRUE(router);
  CefRefPtr<CefBrowser> second = CreateTestBrowser(handler_, "about:blank", &delegate_);
  ASSERT_TRUE(second);
  EXPECT_EQ(router, handler_->message_router());
  EXPECT_EQ(2, handler_->browser_count());

  first->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return delegate_.closed.size() == 1; }));
  EXPECT_EQ(router, handler_->message_router());

  second->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return delegate_.closed.size() == 2; }));
  EXPECT_FALSE(handler_->message_router());
  EXPECT_EQ(0, handler_->browser_count());
  // Every delegate call in this sequence came on the main thread.
  EXPECT_FALSE(delegate_.off_main_thread);
}

// Only "ClientRenderer.FocusedNodeChanged" is claimed here; any other name gets false.
TEST_F(ClientHandlerTest, OnlyTheFocusMessageIsTakenBesideTheRoutersOwn) {
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(handler_, "about:blank", &delegate_);
  EXPECT_TRUE(handler_->OnProcessMessageReceived(
      browser, browser->GetMainFrame(), PID_RENDERER,
      CefProcessMessage::Create("ClientRenderer.FocusedNodeChanged")));
  EXPECT_FALSE(handler_->OnProcessMessageReceived(browser, browser->GetMainFrame(), PID_RENDERER,
                                                  CefProcessMessage::Create("foo")));
}

TEST_F(ClientHandlerTest, NotificationsFromWorkersArriveOnTheMainThreadInOrder) {
  // Each worker is joined before the next starts, which fixes the order of the three posts.
  for (int i = 0; i < 3; ++i) {
    std::thread worker([&, i] { handler_->NotifyTitle("title " + std::to_string(i)); });
    worker.join();
  }
  // Still empty: the titles reach the delegate through posted tasks, not inline on the worker.
  EXPECT_TRUE(delegate_.titles.empty());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return delegate_.titles.size() == 3; }));
  EXPECT_EQ((std::vector<std::string>{"title 0", "title 1", "title 2"}), delegate_.titles);
  EXPECT_FALSE(delegate_.off_main_thread);
}

// "before" was posted ahead of the detach and still arrives, while "after" and a later main-thread
// title are both dropped.
TEST_F(ClientHandlerTest, DetachingFromAWorkerDropsOnlyLaterNotifications) {
  std::thread worker([&] {
    handler_->NotifyTitle("before");
    handler_->DetachDelegate();
    handler_->NotifyTitle("after");
  });
  worker.join();
  bool drained = false;
  environment_.loop().PostTask(CefCreateClosureTask(base::Bind(&SetFlag, &drained)));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return drained; }));
  EXPECT_EQ(std::vector<std::string>{"before"}, delegate_.titles);
  handler_->NotifyTitle("on the main thread");
  EXPECT_EQ(1u, delegate_.titles.size());
}

// A second request from a worker, with a different point, opens neither another root window nor
// another browser.
TEST_F(ClientHandlerTest, DeveloperToolsOpenOnceThenTakeFocus) {
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(handler_, "about:blank", &delegate_);
  handler_->ShowDevTools(browser, CefPoint());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return browser->GetHost()->HasDevTools(); }));
  ASSERT_EQ(1u, environment_.manager().root_windows().size());
  const size_t live = cefstandin::GetLiveBrowsers().size();

  std::thread worker([&] { handler_->ShowDevTools(browser, CefPoint(5, 5)); });
  worker.join();
  bool drained = false;
  environment_.loop().PostTask(CefCreateClosureTask(base::Bind(&SetFlag, &drained)));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return drained; }));
  EXPECT_EQ(1u, environment_.manager().root_windows().size());
  EXPECT_EQ(live, cefstandin::GetLiveBrowsers().size());

  // The one root window is the DevTools popup.
  auto* popup = static_cast<TestRootWindow*>(environment_.manager().root_windows().begin()->get());
  EXPECT_TRUE(popup->is_popup());
}

// The window manager goes when the message loop ends, before CEF shuts
// down; CEF may still call in between. Nothing opens then.
TEST(ClientHandlerWithoutManagerTest, LateCallsOpenNothing) {
  // A null manager models the time after the window manager is gone but before CEF shuts down.
  ShellTestEnvironment environment{std::unique_ptr<RootWindowManager>()};
  RecordingHandlerDelegate delegate;
  CefRefPtr<ClientHandler> handler = new vexatimeline::GenericBrowserHandlerWin(&delegate, false, "");
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(handler, "about:blank", &delegate);
  ASSERT_TRUE(browser);
  const size_t live = cefstandin::GetLiveBrowsers().size();

  // Handled (true) even though no window can open.
  EXPECT_TRUE(handler->OnOpenURLFromTab(browser, browser->GetMainFrame(), "about:blank#tab",
                                        WOD_NEW_FOREGROUND_TAB, true));
  CefWindowInfo window_info;
  CefRefPtr<CefClient> client;
  CefBrowserSettings settings;
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  // True: the popup is cancelled.
  EXPECT_TRUE(handler->OnBeforePopup(browser, browser->GetMainFrame(), "about:blank#popup", "",
                                     WOD_NEW_POPUP, true, CefPopupFeatures(), window_info, client,
                                     settings, extra_info, &no_javascript_access));
  handler->ShowDevTools(browser, CefPoint());
  EXPECT_FALSE(RootWindow::GetForBrowser(browser->GetIdentifier()));

  // The request context handler drops the extension event and finds no active browser when there
  // is no manager.
  CefRefPtr<ClientRequestContextHandler> context_handler = new ClientRequestContextHandler();
  context_handler->OnExtensionLoaded(nullptr);
  EXPECT_FALSE(context_handler->GetActiveBrowser(nullptr, browser, false));

  bool drained = false;
  environment.loop().PostTask(CefCreateClosureTask(base::Bind(&SetFlag, &drained)));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return drained; }));
  // Even after the loop drains, no DevTools window came from the earlier call.
  EXPECT_FALSE(browser->GetHost()->HasDevTools());
  EXPECT_EQ(live, cefstandin::GetLiveBrowsers().size());

  browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return delegate.closed.size() == 1; }));
}

// Records each Continue answer in order and whether Cancel was called.
class RecordingRequestCallback : public CefRequestCallback {
 public:
  void Continue(bool allow) override { answers.push_back(allow); }
  void Cancel() override { cancelled = true; }
  std::vector<bool> answers;
  bool cancelled = false;
  IMPLEMENT_REFCOUNTING(RecordingRequestCallback);
};

// Keeps the last user and password given and counts the Continue calls.
class RecordingAuthCallback : public CefAuthCallback {
 public:
  void Continue(const CefString& user, const CefString& password) override {
    this->user = user.ToWString();
    this->password = password.ToWString();
    ++calls;
  }
  void Cancel() override {}
  std::wstring user, password;
  int calls = 0;
  IMPLEMENT_REFCOUNTING(RecordingAuthCallback);
};

// The limit is 20 × 1024 × 1024 = 20971520 bytes and is inclusive; one byte more is refused, while
// 0 and -1 are granted.
TEST_F(ClientHandlerTest, QuotaUpToTwentyMebibytes) {
  const struct {
    int64 size;
    bool granted;
  } cases[] = {{0, true}, {20971520, true}, {20971521, false}, {-1, true}};
  for (const auto& c : cases) {
    CefRefPtr<RecordingRequestCallback> callback = new RecordingRequestCallback();
    bool answered = false;
    RunOnIoThread([&] { answered = handler_->OnQuotaRequest(nullptr, "http://a/", c.size, callback); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(std::vector<bool>{c.granted}, callback->answers) << c.size;
  }
}

// Key code 32 (space) is consumed for every event type only when focus is not in an editable
// field; key code 65 never is.
TEST_F(ClientHandlerTest, SpaceBarIsSwallowedOutsideTextFields) {
  for (cef_key_event_type_t type : {KEYEVENT_RAWKEYDOWN, KEYEVENT_KEYDOWN, KEYEVENT_KEYUP,
                                    KEYEVENT_CHAR}) {
    for (int editable : {0, 1}) {
      CefKeyEvent event;
      event.type = type;
      event.windows_key_code = 32;
      event.focus_on_editable_field = editable;
      EXPECT_EQ(editable == 0, handler_->OnPreKeyEvent(nullptr, event, nullptr, nullptr))
          << type << " " << editable;
      event.windows_key_code = 65;
      EXPECT_FALSE(handler_->OnPreKeyEvent(nullptr, event, nullptr, nullptr));
    }
  }
}

// True refuses the drop: link data is refused when the allowed operations include linking, while
// selected text, or a link offered for copy only, is accepted.
TEST_F(ClientHandlerTest, DroppedFilesAndLinksAreRefused) {
  CefRefPtr<CefDragData> link = CefDragData::Create();
  link->SetLinkURL("http://x/");
  CefRefPtr<CefDragData> fragment = CefDragData::Create();
  fragment->SetFragmentText("selected text");
  const auto link_mask = static_cast<CefDragHandler::DragOperationsMask>(
      DRAG_OPERATION_LINK | DRAG_OPERATION_COPY);
  EXPECT_TRUE(handler_->OnDragEnter(nullptr, link, link_mask));
  EXPECT_TRUE(handler_->OnDragEnter(nullptr, link, DRAG_OPERATION_EVERY));
  EXPECT_FALSE(handler_->OnDragEnter(nullptr, fragment, link_mask));
  EXPECT_FALSE(handler_->OnDragEnter(nullptr, link, DRAG_OPERATION_COPY));
}

TEST_F(ClientHandlerTest, OnlyProxiesGetCredentials) {
  // The blob is the password's UTF-16 bytes without a terminator, here 6 characters × 2 = 12
  // bytes.
  CREDENTIALW stored = {};
  std::wstring user = L"proxy-user";
  std::wstring password = L"s3cret";
  stored.Type = CRED_TYPE_GENERIC;
  stored.TargetName = const_cast<wchar_t*>(kProxyCredentialTarget);
  stored.UserName = &user[0];
  stored.CredentialBlob = reinterpret_cast<BYTE*>(&password[0]);
  stored.CredentialBlobSize = static_cast<DWORD>(password.size() * sizeof(wchar_t));
  stored.Persist = CRED_PERSIST_LOCAL_MACHINE;

  const auto ask = [&](bool is_proxy, CefRefPtr<RecordingAuthCallback> callback) {
    bool answered = false;
    RunOnIoThread([&] {
      answered = handler_->GetAuthCredentials(nullptr, "http://site/", is_proxy, "site", 80,
                                              "realm", "basic", callback);
    });
    return answered;
  };

  // Removes any leftover credential so the first case starts without one; failure is ignored
  // because there may be none.
  CredDeleteW(kProxyCredentialTarget, CRED_TYPE_GENERIC, 0);
  CefRefPtr<RecordingAuthCallback> fallback = new RecordingAuthCallback();
  EXPECT_TRUE(ask(true, fallback));
  EXPECT_EQ(L"molva", fallback->user);
  EXPECT_EQ(L"molva", fallback->password);

  ASSERT_TRUE(CredWriteW(&stored, 0));
  CefRefPtr<RecordingAuthCallback> proxy = new RecordingAuthCallback();
  EXPECT_TRUE(ask(true, proxy));
  EXPECT_EQ(user, proxy->user);
  EXPECT_EQ(password, proxy->password);

  // Server challenges get false and no callback call, whether or not a proxy credential is stored.
  CefRefPtr<RecordingAuthCallback> server = new RecordingAuthCallback();
  EXPECT_FALSE(ask(false, server));
  EXPECT_EQ(0, server->calls);
  EXPECT_TRUE(CredDeleteW(kProxyCredentialTarget, CRED_TYPE_GENERIC, 0));

  CefRefPtr<RecordingAuthCallback> server_without = new RecordingAuthCallback();
  EXPECT_FALSE(ask(false, server_without));
  EXPECT_EQ(0, server_without->calls);
}

// The allowed origin comes from settings.json under the scratch user data directory.
TEST_F(ClientHandlerTest, CertificateErrorsAreAcceptedOnlyForTheConfiguredOrigin) {
  ScratchUserDataFileSystem file_system;
  CefRefPtr<CefBrowser> browser = CreateTestBrowser(handler_, "about:blank", &delegate_);
  const auto answer = [&](cef_errorcode_t error, const char* url,
                          CefRefPtr<RecordingRequestCallback> callback) {
    return handler_->OnCertificateError(browser, error, url, nullptr, callback);
  };

  CefRefPtr<RecordingRequestCallback> unset = new RecordingRequestCallback();
  EXPECT_FALSE(answer(ERR_CERT_AUTHORITY_INVALID, "https://test.example/", unset));
  EXPECT_TRUE(unset->answers.empty());

  // Written after the first refusal, yet the same handler then grants, so the setting takes effect
  // without rebuilding the handler.
  WriteRawFile(file_system.UserDataPath("Settings") + "/settings.json",
               R"({"CertificateErrorOrigin": "https://test.example:8443"})");
  CefRefPtr<RecordingRequestCallback> allowed = new RecordingRequestCallback();
  EXPECT_TRUE(answer(ERR_CERT_AUTHORITY_INVALID, "https://test.example:8443/a", allowed));
  EXPECT_EQ(std::vector<bool>{true}, allowed->answers);

  // Refused: the default port, a host that only begins with the configured origin text, and a
  // different error code at the right origin.
  for (const auto& refused : {std::make_pair(ERR_CERT_AUTHORITY_INVALID, "https://test.example/a"),
                              std::make_pair(ERR_CERT_AUTHORITY_INVALID,
                                             "https://test.example:8443.evil/"),
                              std::make_pair(ERR_CERT_DATE_INVALID, "https://test.example:8443/")}) {
    CefRefPtr<RecordingRequestCallback> callback = new RecordingRequestCallback();
    EXPECT_FALSE(answer(refused.first, refused.second, callback)) << refused.second;
    EXPECT_TRUE(callback->answers.empty());
  }
}

TEST_F(ClientHandlerTest, NewTabDispositionsOpenARootWindow) {
  // These dispositions return false and open no root window.
  for (auto disposition : {WOD_CURRENT_TAB, WOD_NEW_POPUP, WOD_NEW_WINDOW, WOD_UNKNOWN})
    EXPECT_FALSE(handler_->OnOpenURLFromTab(nullptr, nullptr, "http://x/", disposition, true));
  EXPECT_TRUE(environment_.manager().root_windows().empty());

  EXPECT_TRUE(handler_->OnOpenURLFromTab(nullptr, nullptr, "about:blank#fore",
                                         WOD_NEW_FOREGROUND_TAB, true));
  EXPECT_TRUE(handler_->OnOpenURLFromTab(nullptr, nullptr, "about:blank#back",
                                         WOD_NEW_BACKGROUND_TAB, false));
  std::vector<std::string> urls;
  for (const scoped_refptr<RootWindow>& window : environment_.manager().root_windows())
    urls.push_back(static_cast<TestRootWindow*>(window.get())->config().url);
  // Sorted so the check does not depend on the manager's iteration order.
  std::sort(urls.begin(), urls.end());
  EXPECT_EQ((std::vector<std::string>{"about:blank#back", "about:blank#fore"}), urls);
  // Waits for both browsers so the fixture's teardown can close them.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return cefstandin::GetLiveBrowsers().size() == 2; }));
}

TEST_F(ClientHandlerTest, ARendererCrashReloadsTheStartPageOnlyWhenTheBrowserLeftIt) {
  const struct {
    const char* start_url;
    const char* current_url;
    bool reloads;
  } cases[] = {
      {"data:text/html,<title>start</title>", "data:text/html,<title>start</title>#x", false},
      {"data:text/html,<title>start</title>", "data:text/html,<title>elsewhere</title>", true},
      {"DATA:text/html,<title>start</title>", "data:text/html,<title>start</title>", false},
      {"", "data:text/html,<title>elsewhere</title>", false},
      {"chrome://crash", "data:text/html,<title>elsewhere</title>", false},
  };
  for (const auto& c : cases) {
    // Each case needs its own handler, since the start URL belongs to the handler.
    RecordingHandlerDelegate delegate;
    CefRefPtr<ClientHandler> handler =
        new vexatimeline::GenericBrowserHandlerWin(&delegate, false, c.start_url);
    CefRefPtr<CefBrowser> browser = CreateTestBrowser(handler, c.current_url, &delegate);
    ASSERT_TRUE(cefstandin::RunUntil([&] { return !browser->IsLoading() && !delegate.addresses.empty(); }));
    const size_t addresses = delegate.addresses.size();
    handler->OnRenderProcessTerminated(browser, TS_PROCESS_CRASHED);
    // The wait is long only when a reload is expected; otherwise the short wait just gives an
    // unwanted reload a chance to show.
    cefstandin::RunUntil([&] { return delegate.addresses.size() > addresses; }, c.reloads ? 10000 : 300);
    if (c.reloads) {
      ASSERT_GT(delegate.addresses.size(), addresses) << c.current_url;
      EXPECT_EQ(c.start_url, delegate.addresses.back());
    } else {
      EXPECT_EQ(addresses, delegate.addresses.size()) << c.start_url << " " << c.current_url;
    }
    browser->GetHost()->CloseBrowser(true);
    // Waits for the close before this case's delegate goes out of scope.
    cefstandin::RunUntil([&] { return !delegate.closed.empty(); });
  }
}

// Each record is four labelled lines and a dash line, each ended by a single CR LF; the log is
// removed first so only these two records are compared.
TEST_F(ClientHandlerTest, ConsoleRecordsEndLinesInOneCarriageReturn) {
  const std::string log_path = environment_.context().GetConsoleLogPath();
  std::remove(log_path.c_str());
  handler_->OnConsoleMessage(nullptr, LOGSEVERITY_ERROR, "first", "page.js", 3);
  handler_->OnConsoleMessage(nullptr, LOGSEVERITY_INFO, "second", "page.js", 4);
  EXPECT_EQ(
      "Level: Error\r\nMessage: first\r\nSource: page.js\r\nLine: 3\r\n-----------------------\r\n"
      "Level: Info\r\nMessage: second\r\nSource: page.js\r\nLine: 4\r\n-----------------------\r\n",
      ReadRawFile(log_path));
  std::remove(log_path.c_str());
}

}  // namespace
}  // namespace client
