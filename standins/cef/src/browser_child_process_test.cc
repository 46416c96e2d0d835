// Browsers with the renderer in a child process of this executable, the
// way the program runs them.

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_scheme.h"
#include "include/cef_stream.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace {

// Holds the strings that the client's callbacks report, in arrival order; g_lock guards every read
// and every write.
std::mutex g_lock;
std::vector<std::string> g_events;

// Scans the whole log, so an event counts however late it arrived and however often.
bool Has(const std::string& event) {
  std::lock_guard<std::mutex> lock(g_lock);
  return std::find(g_events.begin(), g_events.end(), event) != g_events.end();
}

void Add(const std::string& event) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_events.push_back(event);
}

class PageFactory : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                       const CefString&, CefRefPtr<CefRequest> request) override {
    // The page asks confirm(); the client accepts every dialog, so `answer` becomes 42 and the
    // console line reads "answer 42".
    static char page[] =
        "<title>Child</title><script>var answer = confirm('go?') ? 42 : 0;"
        "console.log('answer ' + answer);</script>";
    // Only the exact root URL gets the page; any other request under this scheme gets null.
    if (request->GetURL().ToString() != "vxchild://site/") return nullptr;
    // sizeof(page) - 1 drops the array's trailing NUL, so the body is only the markup.
    return new CefStreamResourceHandler("text/html",
                                        CefStreamReader::CreateForData(page, sizeof(page) - 1));
  }
  IMPLEMENT_REFCOUNTING(PageFactory);
};

class Client : public CefClient,
               public CefLifeSpanHandler,
               public CefLoadHandler,
               public CefDisplayHandler,
               public CefJSDialogHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }

  // Keeps the browser so the test can evaluate script in it and then close it.
  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { Add("before-close"); }
  // Only the end of loading is logged, and the test waits for that event before it checks anything
  // else.
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool, bool) override {
    if (!loading) Add("loaded");
  }
  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
    Add("title " + title.ToString());
  }
  bool OnConsoleMessage(CefRefPtr<CefBrowser>, cef_log_severity_t, const CefString& message,
                        const CefString&, int) override {
    Add("console " + message.ToString());
    // False lets the default console output go ahead as well.
    return false;
  }
  bool OnJSDialog(CefRefPtr<CefBrowser>, const CefString&, JSDialogType, const CefString&,
                  const CefString&, CefRefPtr<CefJSDialogCallback> callback, bool&) override {
    // Accepts at once with empty prompt text; this makes confirm() return true in the page.
    callback->Continue(true, CefString());
    return true;
  }

  CefRefPtr<CefBrowser> browser;
  IMPLEMENT_REFCOUNTING(Client);
};

TEST(BrowserChildProcessTest, LoadsRunsScriptsAndAnswersDialogsAcrossProcesses) {
  CefRegisterSchemeHandlerFactory("vxchild", "", new PageFactory());
  CefRefPtr<Client> client = new Client();
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "child renderer test");
  // Wine without a window manager waits two seconds to hide a shown
  // top-level window, which closing does.
  info.style &= ~WS_VISIBLE;
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), "vxchild://site/",
                                            CefBrowserSettings(), nullptr, nullptr));
  // By the time loading ends, the page's console line and then its title change have already been
  // logged, because the browser reports the title before it reports the end of loading.
  ASSERT_TRUE(cefstandin::RunUntil([] { return Has("loaded"); }, 20000));
  EXPECT_TRUE(Has("console answer 42"));
  EXPECT_TRUE(Has("title Child"));

  std::string value;
  // The page left `answer` at 42, so "answer + 1" evaluates to 43; the result comes back as the
  // text "43".
  cefstandin::EvaluateInPage(client->browser, "answer + 1",
                             [&](bool, const std::string& result) { value = result; });
  EXPECT_TRUE(cefstandin::RunUntil([&] { return !value.empty(); }));
  EXPECT_EQ("43", value);

  // A forced close skips DoClose; OnBeforeClose comes later in a posted UI task, so the test keeps
  // pumping until it is logged.
  client->browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([] { return Has("before-close"); }));
}

}  // namespace

int main(int argc, char** argv) {
  // The renderer child runs this same executable with --type=renderer.
  int exit_code = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), nullptr, nullptr);
  // A non-negative code means this run was a child process that has now finished; the test process
  // itself goes on to run the tests.
  if (exit_code >= 0) return exit_code;
  ::testing::InitGoogleTest(&argc, argv);
  cefstandin::InstallCefTestRuntime(nullptr);
  return RUN_ALL_TESTS();
}
