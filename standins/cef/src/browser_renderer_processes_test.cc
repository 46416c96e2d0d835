// Browsers in child-process mode each get a renderer process of their own,
// as in CEF: separate process ids and renderer state, and a renderer that
// ends or crashes takes only its own browser's page with it.

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_v8.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace {

// Every browser loads this page. Its script defines ready = 1, which the tests read back to show
// the page still runs.
const char kPage[] = "data:text/html,<title>page</title><script>var ready = 1;</script>";

// Renderer side: each page learns which process runs it and how many
// browsers that process serves.
class RendererHandler : public CefRenderProcessHandler {
 public:
  // Counts the browsers in this renderer process. main gives each process its own App and handler,
  // so the count covers only the browsers that process serves.
  void OnBrowserCreated(CefRefPtr<CefBrowser>) override { ++browsers_; }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser>) override { --browsers_; }
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                        CefRefPtr<CefV8Context> context) override {
    // The globals are set when each context is made, so rendererBrowsers holds the count at that
    // moment.
    CefRefPtr<CefV8Value> global = context->GetGlobal();
    global->SetValue("rendererPid",
                     CefV8Value::CreateUInt(static_cast<uint32>(GetCurrentProcessId())),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    global->SetValue("rendererBrowsers", CefV8Value::CreateInt(browsers_),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  }

 private:
  int browsers_ = 0;
  IMPLEMENT_REFCOUNTING(RendererHandler);
};

class App : public CefApp {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return handler_; }

 private:
  CefRefPtr<RendererHandler> handler_ = new RendererHandler();
  IMPLEMENT_REFCOUNTING(App);
};

// Browser-side handlers for one browser. It records the browser, the Client made for a popup,
// finished loads, crashes and whether OnBeforeClose has run.
class Client : public CefClient,
               public CefLifeSpanHandler,
               public CefLoadHandler,
               public CefRequestHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&,
                     const CefString&, CefLifeSpanHandler::WindowOpenDisposition, bool,
                     const CefPopupFeatures&, CefWindowInfo& window_info,
                     CefRefPtr<CefClient>& client, CefBrowserSettings&,
                     CefRefPtr<CefDictionaryValue>&, bool*) override {
    // The popup window is hidden for the same reason as in OpenBrowser. It gets a fresh Client, so
    // the test can follow the popup apart from its opener.
    window_info.style &= ~WS_VISIBLE;
    popup = new Client();
    client = popup.get();
    return false;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { closed = true; }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool, bool) override {
    // Only the end of a load counts. loads > 0 means the first page finished, and loads > 1 after
    // a reload means the page finished again.
    if (!loading) ++loads;
  }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus status) override {
    // Only a crash status counts, so a renderer that ends normally leaves crashes at zero.
    if (status == TS_PROCESS_CRASHED) ++crashes;
  }

  CefRefPtr<CefBrowser> browser;
  CefRefPtr<Client> popup;
  int loads = 0;
  int crashes = 0;
  bool closed = false;
  IMPLEMENT_REFCOUNTING(Client);
};

CefRefPtr<Client> OpenBrowser() {
  CefRefPtr<Client> client = new Client();
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "renderer per browser");
  // Wine without a window manager waits two seconds to hide a shown
  // top-level window, which closing does.
  info.style &= ~WS_VISIBLE;
  EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), kPage, CefBrowserSettings(),
                                            nullptr, nullptr));
  // Waits up to 20000 ms for the first page to finish loading before returning the client.
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->loads > 0; }, 20000));
  return client;
}

void CloseBrowser(CefRefPtr<Client> client) {
  // Returns at once for a browser that was never created or has already closed, so a client can
  // safely be passed here more than once.
  if (!client->browser || client->closed) return;
  client->browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->closed; }));
}

std::string Eval(CefRefPtr<Client> client, const std::string& expression) {
  bool done = false;
  std::string value;
  cefstandin::EvaluateInPage(client->browser, expression, [&](bool ok, const std::string& text) {
    // A failed evaluation comes back as "error: " followed by its text, so it cannot match the
    // expected value of a passing check.
    value = ok ? text : "error: " + text;
    done = true;
  });
  EXPECT_TRUE(cefstandin::RunUntil([&] { return done; }, 20000)) << expression;
  return value;
}

// The zero timeout makes this a poll: it is true only if the process handle is already signalled.
bool HasEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// The browser's page still runs in the same renderer, which never failed.
void ExpectUntouched(CefRefPtr<Client> client, DWORD renderer_pid) {
  EXPECT_EQ("1", Eval(client, "ready"));
  EXPECT_EQ(renderer_pid, cefstandin::GetRendererProcessId(client->browser));
  EXPECT_EQ(0, client->crashes);
}

TEST(RendererPerBrowserTest, EachBrowserHasARendererProcessOfItsOwn) {
  CefRefPtr<Client> first = OpenBrowser();
  CefRefPtr<Client> second = OpenBrowser();
  const DWORD first_pid = cefstandin::GetRendererProcessId(first->browser);
  const DWORD second_pid = cefstandin::GetRendererProcessId(second->browser);
  EXPECT_NE(0u, first_pid);
  EXPECT_NE(0u, second_pid);
  EXPECT_NE(first_pid, second_pid);
  EXPECT_NE(GetCurrentProcessId(), first_pid);

  // The pages run in those processes, each serving its browser alone.
  EXPECT_EQ(std::to_string(first_pid), Eval(first, "rendererPid"));
  EXPECT_EQ(std::to_string(second_pid), Eval(second, "rendererPid"));
  EXPECT_EQ("1", Eval(first, "rendererBrowsers"));
  EXPECT_EQ("1", Eval(second, "rendererBrowsers"));

  EXPECT_EQ("first", Eval(first, "window.mark = 'first'; mark"));
  // The global set in the first page must not show in the second page, whose globals live in
  // another process.
  EXPECT_EQ("undefined", Eval(second, "typeof mark"));

  CloseBrowser(first);
  CloseBrowser(second);
}

TEST(RendererPerBrowserTest, APopupHasARendererProcessOfItsOwn) {
  CefRefPtr<Client> opener = OpenBrowser();
  // open() returns at once. The popup arrives later through OnBeforePopup, so the test waits for
  // its Client and its first load.
  EXPECT_EQ("asked", Eval(opener, "open('" + std::string(kPage) + "'); 'asked'"));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return opener->popup && opener->popup->loads > 0; },
                                   20000));
  CefRefPtr<Client> popup = opener->popup;
  const DWORD popup_pid = cefstandin::GetRendererProcessId(popup->browser);
  EXPECT_NE(0u, popup_pid);
  EXPECT_NE(cefstandin::GetRendererProcessId(opener->browser), popup_pid);
  EXPECT_EQ(std::to_string(popup_pid), Eval(popup, "rendererPid"));
  EXPECT_EQ("1", Eval(popup, "rendererBrowsers"));

  CloseBrowser(popup);
  CloseBrowser(opener);
}

TEST(RendererPerBrowserTest, ClosingABrowserEndsItsRendererOnly) {
  CefRefPtr<Client> closing = OpenBrowser();
  CefRefPtr<Client> staying = OpenBrowser();
  const DWORD staying_pid = cefstandin::GetRendererProcessId(staying->browser);
  // The handles are opened before closing, so each process can still be waited on, and its exit
  // code read, after it has ended.
  HANDLE closing_renderer =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE,
                  cefstandin::GetRendererProcessId(closing->browser));
  HANDLE staying_renderer =
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, staying_pid);
  ASSERT_TRUE(closing_renderer);
  ASSERT_TRUE(staying_renderer);

  CloseBrowser(closing);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return HasEnded(closing_renderer); }));
  // If GetExitCodeProcess fails, 99 stays in code, and the check below fails rather than passing
  // by chance.
  DWORD code = 99;
  GetExitCodeProcess(closing_renderer, &code);
  EXPECT_EQ(0u, code) << "the renderer was ended by force";

  EXPECT_FALSE(HasEnded(staying_renderer));
  ExpectUntouched(staying, staying_pid);

  CloseBrowser(staying);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return HasEnded(staying_renderer); }));
  CloseHandle(closing_renderer);
  CloseHandle(staying_renderer);
}

TEST(RendererPerBrowserTest, ARendererCrashLeavesTheOtherBrowserAlone) {
  CefRefPtr<Client> crashing = OpenBrowser();
  CefRefPtr<Client> other = OpenBrowser();
  const DWORD crashed_pid = cefstandin::GetRendererProcessId(crashing->browser);
  const DWORD other_pid = cefstandin::GetRendererProcessId(other->browser);
  HANDLE renderer = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, crashed_pid);
  ASSERT_TRUE(renderer);
  // The renderer is killed from outside with exit code 3. The test expects only the browser it
  // served to report this as a crash.
  ASSERT_TRUE(TerminateProcess(renderer, 3));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return crashing->crashes > 0; }));

  ExpectUntouched(other, other_pid);
  // Exactly one crash was reported, and ExpectUntouched has already shown that the other browser
  // saw none.
  EXPECT_EQ(1, crashing->crashes);

  // Reloading brings the crashed browser's page back in a new renderer.
  crashing->browser->Reload();
  EXPECT_TRUE(cefstandin::RunUntil([&] { return crashing->loads > 1; }, 20000));
  const DWORD new_pid = cefstandin::GetRendererProcessId(crashing->browser);
  EXPECT_NE(0u, new_pid);
  EXPECT_NE(crashed_pid, new_pid);
  EXPECT_NE(other_pid, new_pid);
  EXPECT_EQ(std::to_string(new_pid), Eval(crashing, "rendererPid"));
  EXPECT_EQ("1", Eval(crashing, "ready"));

  CloseBrowser(crashing);
  CloseBrowser(other);
  CloseHandle(renderer);
}

}  // namespace

int main(int argc, char** argv) {
  CefRefPtr<App> app = new App();
  // Renderer children run this same executable with --type=renderer.
  int exit_code = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), app.get(), nullptr);
  // In a renderer child, CefExecuteProcess returns a non-negative code and the process exits with
  // it. In the browser process it returns a negative value, and the tests run.
  if (exit_code >= 0) return exit_code;
  ::testing::InitGoogleTest(&argc, argv);
  cefstandin::InstallCefTestRuntime(nullptr);
  return RUN_ALL_TESTS();
}
