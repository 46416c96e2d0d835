/*
 * Tests the browser standin end to end in one process, with an in-process renderer. Every handler,
 * on whichever thread it runs, appends a string to the global EventLog, and the tests check which
 * strings appear and in what order. For each test, SetUp clears the log, registers an in-memory
 * site for the "vxtest" scheme and makes a top-level window whose user data points at the
 * fixture's TestClient. TearDown destroys that window, waits for the live browsers to go and
 * unregisters the scheme factories. The helpers CreateBrowser, WaitFor and Evaluate each pump the
 * runtime with RunUntil until their condition holds.
 */
#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_scheme.h"
#include "include/cef_stream.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/loopback_http_server.h"

namespace {

// Events from the UI and renderer threads, in arrival order.
class EventLog {
 public:
  // The lock keeps arrival order intact when the UI, IO and renderer threads add events at the
  // same time.
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(lock_);
    events_.push_back(event);
  }
  // Returns a copy taken under the lock, so callers can scan it while other threads keep adding.
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(lock_);
    return events_;
  }
  // Has, Count and IndexOf all work on a snapshot, so each of them sees one consistent state of
  // the log.
  bool Has(const std::string& event) {
    auto all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
  int Count(const std::string& event) {
    auto all = events();
    return static_cast<int>(std::count(all.begin(), all.end(), event));
  }
  // Position of the first `event`, or -1.
  int IndexOf(const std::string& event) {
    auto all = events();
    auto found = std::find(all.begin(), all.end(), event);
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
  }
  // Called from SetUp and inside tests, so that a later check only sees events from the step it is
  // testing.
  void Clear() {
    std::lock_guard<std::mutex> lock(lock_);
    events_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> events_;
};

// Shared by every handler and test. Events from an earlier step stay in it until Clear is called.
EventLog g_log;

class RendererHandler : public CefRenderProcessHandler {
 public:
  // Logs the frame's URL when a context is made, then forwards to the renderer side of the message
  // router so the page gets cefQuery and cefQueryCancel.
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    g_log.Add("context-created " + frame->GetURL().ToString());
    router_->OnContextCreated(browser, frame, context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    g_log.Add("context-released");
    router_->OnContextReleased(browser, frame, context);
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source, CefRefPtr<CefProcessMessage> message) override {
    return router_->OnProcessMessageReceived(browser, frame, source, message);
  }

 private:
  // Built with the default config, like the browser-side router in TestClient, so both sides use
  // the same query names.
  CefRefPtr<CefMessageRouterRendererSide> router_ =
      CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
  IMPLEMENT_REFCOUNTING(RendererHandler);
};

// Answers "ping" queries; keeps persistent ones open.
class QueryHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  // Logs each query, with " persistent" appended when the query is persistent. "ping" is answered
  // "pong" at once. "wait" is claimed but never answered, so it stays pending until it is
  // cancelled. Any other request returns false, which is unhandled; the test expects the page's
  // failure callback to receive -1 in that case.
  bool OnQuery(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int64, const CefString& request,
               bool persistent, CefRefPtr<Callback> callback) override {
    g_log.Add("query " + request.ToString() + (persistent ? " persistent" : ""));
    if (request.ToString() == "ping") {
      callback->Success("pong");
      return true;
    }
    return request.ToString() == "wait";
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int64) override {
    g_log.Add("query-canceled");
  }
};

// Evaluated during static initialization, so the runtime and its in-process renderer are installed
// before any test runs.
const bool kRuntime = [] {
  cefstandin::InstallCefTestRuntimeWithInProcessRenderer(new RendererHandler());
  return true;
}();

// Serves a small site from memory for the "vxtest" scheme.
// Keeps its request waiting for ever, until it is cancelled.
class NeverAnswers : public CefResourceHandler {
 public:
  // Claims the request and keeps its callback without ever continuing it, so the load stays open
  // until Cancel is called.
  bool ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback> callback) override {
    callback_ = callback;
    return true;
  }
  void GetResponseHeaders(CefRefPtr<CefResponse>, int64&, CefString&) override {}
  bool ReadResponse(void*, int, int&, CefRefPtr<CefCallback>) override { return false; }
  void Cancel() override {
    // The log records whether the cancel arrived on the IO thread, which the cancellation tests
    // require.
    g_log.Add(std::string("handler-cancel") + (CefCurrentlyOn(TID_IO) ? " on io" : ""));
    callback_ = nullptr;
  }

 private:
  CefRefPtr<CefCallback> callback_;
  IMPLEMENT_REFCOUNTING(NeverAnswers);
};

// Fails its request before any response.
class Refuses : public CefResourceHandler {
 public:
  // Returning false fails the request before any response. The test expects a load error that
  // leaves the current page in place.
  bool ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback>) override { return false; }
  void GetResponseHeaders(CefRefPtr<CefResponse>, int64&, CefString&) override {}
  bool ReadResponse(void*, int, int&, CefRefPtr<CefCallback>) override { return false; }
  void Cancel() override {}
  IMPLEMENT_REFCOUNTING(Refuses);
};

class TestSchemeFactory : public CefSchemeHandlerFactory {
 public:
  explicit TestSchemeFactory(std::map<std::string, std::string> pages) : pages_(pages) {}

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                       const CefString&, CefRefPtr<CefRequest> request) override {
    // Records whether the factory runs on the IO thread, which
    // ResourceChainRunsInCefOrderOnTheIoThread checks.
    g_log.Add(std::string("factory") + (CefCurrentlyOn(TID_IO) ? " on io" : " off io"));
    std::string url = request->GetURL().ToString();
    if (request->GetPostData()) {
      CefPostData::ElementVector elements;
      request->GetPostData()->GetElements(elements);
      std::string body(elements[0]->GetBytesCount(), '\0');
      elements[0]->GetBytes(body.size(), &body[0]);
      g_log.Add(request->GetMethod().ToString() + " " + url + " " + body);
    }
    // These checks match a substring and run before the map lookup, so any URL containing
    // "/never.html" or "/refuses.html" gets those handlers.
    if (url.find("/never.html") != std::string::npos) return new NeverAnswers();
    if (url.find("/refuses.html") != std::string::npos) return new Refuses();
    auto found = pages_.find(url);
    // An unknown URL gets no handler. LoadErrorsUseCefCodes expects this to end in load error -6.
    if (found == pages_.end()) return nullptr;
    std::string& text = found->second;
    // Any URL containing ".js" is served as JavaScript, and everything else as HTML.
    std::string mime = url.find(".js") != std::string::npos ? "text/javascript" : "text/html";
    // The stream reads the page text stored in this factory's map entry.
    return new CefStreamResourceHandler(
        mime, CefStreamReader::CreateForData(&text[0], text.size()));
  }

 private:
  std::map<std::string, std::string> pages_;
  IMPLEMENT_REFCOUNTING(TestSchemeFactory);
};

class ResourceHandlerRecorder : public CefResourceRequestHandler {
 public:
  // Logs the thread, then continues the request from a detached thread and returns
  // RV_CONTINUE_ASYNC. The chain therefore has to wait for a callback that arrives off the IO
  // thread.
  ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                   CefRefPtr<CefRequest>,
                                   CefRefPtr<CefRequestCallback> callback) override {
    g_log.Add(std::string("before-resource-load") + (CefCurrentlyOn(TID_IO) ? " on io" : ""));
    // Answered later from another thread, as a handler may.
    std::thread([callback] { callback->Continue(true); }).detach();
    return RV_CONTINUE_ASYNC;
  }
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                   CefRefPtr<CefRequest>) override {
    g_log.Add(std::string("get-resource-handler") + (CefCurrentlyOn(TID_IO) ? " on io" : ""));
    // Returns no handler, so the request falls through to the scheme factory. The expected order
    // puts "factory on io" after this event.
    return nullptr;
  }
  void OnProtocolExecution(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>,
                           bool&) override {
    // Logged for a scheme nothing handles. The test expects it before that load's error.
    g_log.Add("protocol-execution");
  }
  IMPLEMENT_REFCOUNTING(ResourceHandlerRecorder);
};

// The one client used for every handler in the tests. It logs each callback to g_log and forwards
// process messages and navigation events to its browser-side message router.
class TestClient : public CefClient,
                   public CefLifeSpanHandler,
                   public CefLoadHandler,
                   public CefDisplayHandler,
                   public CefRequestHandler,
                   public CefJSDialogHandler,
                   public CefContextMenuHandler,
                   public CefDragHandler,
                   public CefFocusHandler {
 public:
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  // Lists the menu's existing items, writing "-" for separators, which have a negative command id.
  // It then adds two items. With the page's five default items the menu ends with 7 entries; an
  // editable menu with no defaults ends with 2.
  void OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override {
    std::string items;
    for (int i = 0; i < model->GetCount(); ++i) {
      if (i) items += ",";
      items += model->GetCommandIdAt(i) < 0 ? "-" : model->GetLabelAt(i).ToString();
    }
    g_log.Add("context-menu " + std::to_string(params->GetXCoord()) + "," +
              std::to_string(params->GetYCoord()) + " flags " +
              std::to_string(params->GetTypeFlags()) + " items " + items);
    model->AddItem(1, "one");
    model->AddItem(2, "two");
  }
  void OnDraggableRegionsChanged(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                 const std::vector<CefDraggableRegion>& regions) override {
    // Logs the region count and the width of the first region, or 0 when the list is empty.
    g_log.Add("regions " + std::to_string(regions.size()) + " first width " +
              std::to_string(regions.empty() ? 0 : regions[0].bounds.width));
  }
  void OnTakeFocus(CefRefPtr<CefBrowser>, bool next) override {
    g_log.Add(next ? "take-focus next" : "take-focus previous");
  }
  void OnGotFocus(CefRefPtr<CefBrowser>) override { g_log.Add("got-focus"); }
  // Registers the query handler for the router's lifetime. The destructor body runs before any
  // member is destroyed, so the handler is removed while both the router and the handler still
  // exist.
  TestClient() { router->AddHandler(&query_handler, false); }
  ~TestClient() override { router->RemoveHandler(&query_handler); }

  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source, CefRefPtr<CefProcessMessage> message) override {
    return router->OnProcessMessageReceived(browser, frame, source, message);
  }
  // Logs the dialog type as a number (0 for alert, 1 for confirm, 2 for prompt in
  // ScriptDialogsWaitForTheHandlersAnswer) with the message and default text. It returns true and
  // answers later on the UI thread, so the page must wait. A prompt receives "typed"; the others
  // receive an empty string.
  bool OnJSDialog(CefRefPtr<CefBrowser>, const CefString&, JSDialogType type,
                  const CefString& message, const CefString& default_prompt,
                  CefRefPtr<CefJSDialogCallback> callback, bool&) override {
    g_log.Add("dialog " + std::to_string(type) + " " + message.ToString() + " " +
              default_prompt.ToString());
    // Answered later, as a real dialog would be.
    cefstandin::PostFunction(TID_UI, [callback, type] {
                  callback->Continue(true, type == JSDIALOGTYPE_PROMPT ? "typed" : "");
                });
    return true;
  }
  bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                     const CefString& target_frame_name, cef_window_open_disposition_t, bool,
                     const CefPopupFeatures& features, CefWindowInfo& window_info,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>&, bool*) override {
    g_log.Add("before-popup " + target_url.ToString() + " " + target_frame_name.ToString() +
              " " + std::to_string(features.width) + "x" + std::to_string(features.height));
    // OpenPopup copied the page's width into window_info before calling this handler, so the
    // handler sees 150 here.
    EXPECT_EQ(150, window_info.width);  // as the page asked
    // The height the page asked for (90) is replaced here. The test then checks that the popup
    // window really is 120 pixels tall.
    window_info.height = 120;
    // Wine without a window manager waits two seconds to hide a shown
    // top-level window, which closing does.
    window_info.style &= ~WS_VISIBLE;
    // The popup gets popup_client, whose OnAfterCreated records the popup browser. Returning false
    // lets the popup be created.
    client = popup_client;
    settings.background_color = CefColorSetARGB(255, 9, 9, 9);
    return false;
  }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> created) override {
    browser = created;
    g_log.Add("after-created");
    // A load started here replaces the first navigation before that page has a context. The first
    // page then ends with a load error.
    if (!load_on_created.empty()) created->GetMainFrame()->LoadURL(load_on_created);
  }
  bool DoClose(CefRefPtr<CefBrowser>) override {
    g_log.Add("do-close");
    // Returning true takes over the close, so the close does not go on.
    // DoCloseTakingTheCloseLeavesNoCloseUnderWay shows this.
    return handles_close;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser> closing) override {
    g_log.Add("before-close");
    // Lets the router drop the browser's pending queries before the browser goes.
    router->OnBeforeClose(closing);
  }

  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser_arg, CefRefPtr<CefFrame> frame_arg,
                      CefRefPtr<CefRequest> request,
                      bool user_gesture, bool) override {
    // Logs " gesture" for user navigations and " off ui" if this runs on any thread other than the
    // UI thread, so an unexpected thread shows up in the log.
    g_log.Add("before-browse " + request->GetURL().ToString() +
              (user_gesture ? " gesture" : "") + (CefCurrentlyOn(TID_UI) ? "" : " off ui"));
    router->OnBeforeBrowse(browser_arg, frame_arg);
    // Returning true cancels the navigation, so any URL containing "blocked" never starts loading.
    return request->GetURL().ToString().find("blocked") != std::string::npos;
  }
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest>, bool, bool,
      const CefString&, bool&) override {
    g_log.Add(std::string("get-resource-request-handler") + (CefCurrentlyOn(TID_IO) ? " on io" : ""));
    // Only tests that set record_resources get the recording handler. The others take the default
    // chain.
    return record_resources ? resource_handler : nullptr;
  }
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus) override {
    g_log.Add("terminated");
  }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool, bool) override {
    g_log.Add(loading ? "loading" : "loaded");
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode code, const CefString&,
                   const CefString& url) override {
    g_log.Add("load-error " + std::to_string(code) + " " + url.ToString());
  }
  void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url) override {
    g_log.Add("address " + url.ToString());
  }
  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
    g_log.Add("title " + title.ToString());
  }
  bool OnConsoleMessage(CefRefPtr<CefBrowser>, cef_log_severity_t, const CefString& message,
                        const CefString&, int) override {
    g_log.Add("console " + message.ToString());
    // Returning false leaves the message to the default handling. The log keeps the text after
    // "console ".
    return false;
  }

  // Set from OnAfterCreated. The tests and the close procedures reach the browser through this
  // member.
  CefRefPtr<CefBrowser> browser;
  // Handed out by OnBeforePopup as the popup's client.
  CefRefPtr<CefClient> popup_client;
  CefRefPtr<CefMessageRouterBrowserSide> router =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  QueryHandler query_handler;
  bool record_resources = false;
  bool handles_close = false;  // DoClose's answer
  std::string load_on_created;  // loaded from OnAfterCreated, as the shell's handlers do
  CefRefPtr<ResourceHandlerRecorder> resource_handler = new ResourceHandlerRecorder();
  IMPLEMENT_REFCOUNTING(TestClient);
};

// A top-level window that closes the way the shell's does: the first
// WM_CLOSE asks the browser to close, the one CEF posts back destroys it.
LRESULT CALLBACK TopLevelProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // On the first WM_CLOSE the window marks itself "closing", asks the browser to close and stays
  // open. When the close comes back as a second WM_CLOSE, the mark is present, so the window is
  // destroyed. With no client or browser the window is destroyed at once.
  if (message == WM_CLOSE) {
    g_log.Add("wm-close");
    auto* client = reinterpret_cast<TestClient*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (client && client->browser && !GetPropW(hwnd, L"closing")) {
      SetPropW(hwnd, L"closing", reinterpret_cast<HANDLE>(1));
      client->browser->GetHost()->CloseBrowser(false);
      return 0;
    }
    RemovePropW(hwnd, L"closing");
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// gtest makes a new fixture for each test, so every test gets its own TestClient and top-level
// window.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.Clear();
    // The pages form a small site. index.html loads app.js and then logs whether fromApp exists,
    // plain.html has no title, and post answers the XMLHttpRequest POST.
    CefRegisterSchemeHandlerFactory(
        "vxtest", "",
        new TestSchemeFactory(
            {{"vxtest://site/index.html",
              "<html><head><title>Test &amp; Page</title>"
              "<script src=\"app.js\"></script></head><body>"
              "<script>console.log('inline ' + typeof fromApp);</script></body></html>"},
             {"vxtest://site/app.js", "var fromApp = 41; console.log('app');"},
             {"vxtest://site/plain.html", "<p>no title</p>"},
             {"vxtest://site/post", "posted-ok"}}));
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = TopLevelProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"BrowserTestTopLevel";
    // On later tests the class already exists, so registering fails and the existing class with
    // the same procedure is used.
    RegisterClassW(&window_class);
    top_ = CreateWindowExW(0, L"BrowserTestTopLevel", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                           300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // TopLevelProc and TryCloseProc read the client back from this slot.
    SetWindowLongPtrW(top_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(client_.get()));
  }

  void TearDown() override {
    // Destroying the parent window also ends a child browser that nobody closed, as
    // ABrowserNobodyHoldsLivesUntilItsParentWindowIsDestroyed shows.
    if (IsWindow(top_)) DestroyWindow(top_);
    // Waits up to 5000 ms, so that a browser from this test is gone before the next test clears
    // the log.
    cefstandin::RunUntil([] { return cefstandin::GetLiveBrowsers().empty(); }, 5000);
    // Clearing the factories lets the next SetUp register a fresh factory.
    CefClearSchemeHandlerFactories();
  }

  void CreateBrowser(const std::string& url) {
    CefWindowInfo info;
    // The rect runs from (10,20) to (210,120), which gives the 200x100 child window the first test
    // measures.
    RECT rect = {10, 20, 210, 120};
    info.SetAsChild(top_, rect);
    CefBrowserSettings settings;
    settings.background_color = CefColorSetARGB(255, 1, 2, 3);
    ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client_.get(), url, settings, nullptr,
                                              nullptr));
    // Returns only once OnAfterCreated has set the browser; the page may still be loading.
    ASSERT_TRUE(cefstandin::RunUntil([this] { return client_->browser != nullptr; }));
  }

  bool WaitFor(const std::string& event) {
    // Passes as soon as the event is anywhere in the log, including events logged before the call,
    // which is why the tests clear the log before each step.
    return cefstandin::RunUntil([&] { return g_log.Has(event); });
  }

  std::string Evaluate(const std::string& expression) {
    std::string value;
    bool done = false;
    cefstandin::EvaluateInPage(client_->browser, expression,
                               [&](bool, const std::string& result) {
                                 value = result;
                                 done = true;
                               });
    EXPECT_TRUE(cefstandin::RunUntil([&] { return done; }));
    return value;
  }

  HWND top_ = nullptr;
  CefRefPtr<TestClient> client_ = new TestClient();
};

TEST_F(BrowserTest, CreatesAChildWindowAndLoadsWithEventsInCefOrder) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));

  HWND hwnd = client_->browser->GetHost()->GetWindowHandle();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(top_, GetParent(hwnd));
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD);
  RECT rect;
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(200, rect.right - rect.left);
  EXPECT_EQ(100, rect.bottom - rect.top);
  EXPECT_EQ(CefColorSetARGB(255, 1, 2, 3),
            cefstandin::GetBrowserSettings(client_->browser).background_color);

  // app.js is logged before the inline script because the inline script runs after the external
  // one. That is also why it sees fromApp as a number.
  const std::vector<std::string> order = {
      "after-created",
      "before-browse vxtest://site/index.html",
      "loading",
      "address vxtest://site/index.html",
      "context-created vxtest://site/index.html",
      "console app",
      "console inline number",
      "title Test & Page",
      "loaded"};
  int last = -1;
  for (const std::string& event : order) {
    // A missing event gives -1, which fails EXPECT_GT, so this loop checks both that each event is
    // present and that the events come in order.
    int index = g_log.IndexOf(event);
    EXPECT_GT(index, last) << event;
    last = index;
  }
  // app.js set fromApp to 41, so the page answers 42.
  EXPECT_EQ("42", Evaluate("fromApp + 1"));

  CefRefPtr<CefFrame> frame = client_->browser->GetMainFrame();
  EXPECT_TRUE(frame->IsMain());
  EXPECT_EQ("vxtest://site/index.html", frame->GetURL().ToString());
  EXPECT_EQ(frame.get(), client_->browser->GetFocusedFrame().get());
}

// No HTML is rendered: the window paints the title, the URL and the newest
// console lines that fit, and a new page starts afresh.
TEST_F(BrowserTest, WindowPaintsTitleUrlAndTheLastConsoleLines) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(cefstandin::GetPaintedLines(client_->browser),
            (std::vector<std::string>{"Test & Page", "vxtest://site/index.html", "app",
                                      "inline number"}));

  // Thirty lines are logged, more than the 100-pixel window can show.
  Evaluate("for (var i = 0; i < 30; ++i) console.log('line ' + i)");
  ASSERT_TRUE(WaitFor("console line 29"));
  std::vector<std::string> lines = cefstandin::GetPaintedLines(client_->browser);
  // The 100-pixel window has room for a few lines only: the newest.
  ASSERT_GT(lines.size(), 3u);
  ASSERT_LT(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Test & Page");
  EXPECT_EQ(lines[1], "vxtest://site/index.html");
  for (size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], "line " + std::to_string(30 - lines.size() + i)) << i;
  }

  client_->browser->GetMainFrame()->LoadURL("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("title vxtest://site/plain.html"));
  // plain.html has no title, so the title falls back to its URL, and the old console lines are
  // gone.
  EXPECT_EQ(cefstandin::GetPaintedLines(client_->browser),
            (std::vector<std::string>{"vxtest://site/plain.html", "vxtest://site/plain.html"}));
}

TEST_F(BrowserTest, LoadUrlReplacesTheContextAndTitleFallsBackToTheUrl) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  CefRefPtr<CefFrame> frame = client_->browser->GetMainFrame();
  int id = client_->browser->GetIdentifier();
  g_log.Clear();

  frame->LoadURL("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  // The old context must be released before the new page's context is made.
  EXPECT_LT(g_log.IndexOf("context-released"),
            g_log.IndexOf("context-created vxtest://site/plain.html"));
  EXPECT_TRUE(g_log.Has("title vxtest://site/plain.html"));
  EXPECT_EQ("undefined", Evaluate("typeof fromApp"));
  // A navigation keeps the same frame object and browser identifier.
  EXPECT_EQ(frame.get(), client_->browser->GetMainFrame().get());
  EXPECT_EQ(id, client_->browser->GetIdentifier());
}

TEST_F(BrowserTest, ALoadFromOnAfterCreatedReplacesTheFirstPageBeforeItHasAContext) {
  client_->load_on_created = "vxtest://site/plain.html";
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_TRUE(g_log.Has("load-error -3 vxtest://site/index.html"));
  std::vector<std::string> contexts;
  // Keeps only the "context-created" entries: the first 15 characters match exactly that word.
  for (const std::string& event : g_log.events())
    if (event.compare(0, 15, "context-created") == 0) contexts.push_back(event);
  EXPECT_EQ(std::vector<std::string>{"context-created vxtest://site/plain.html"}, contexts);
  EXPECT_EQ("undefined", Evaluate("typeof fromApp"));
}

TEST_F(BrowserTest, AReplacedNavigationIsCancelledAndEndsAborted) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  g_log.Clear();
  CefRefPtr<CefFrame> frame = client_->browser->GetMainFrame();
  // never.html never answers, so this load stays open until the next LoadURL replaces it.
  frame->LoadURL("vxtest://site/never.html");
  ASSERT_TRUE(WaitFor("loading"));
  frame->LoadURL("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_TRUE(g_log.Has("handler-cancel on io"));
  EXPECT_TRUE(g_log.Has("load-error -3 vxtest://site/never.html"));
  // The second LoadURL replaces a load that is still in progress, so no second "loading" is logged
  // and the single load ends once.
  EXPECT_EQ(1, g_log.Count("loading")) << "still loading: no second start";
  EXPECT_EQ(1, g_log.Count("loaded"));
  EXPECT_EQ("vxtest://site/plain.html", frame->GetURL().ToString());

  // Stopping cancels too.
  g_log.Clear();
  frame->LoadURL("vxtest://site/never.html");
  ASSERT_TRUE(WaitFor("loading"));
  client_->browser->StopLoad();
  ASSERT_TRUE(WaitFor("handler-cancel on io"));
  EXPECT_TRUE(g_log.Has("load-error -3 vxtest://site/never.html"));
}

TEST_F(BrowserTest, ANavigationThatDoesNotCommitLeavesThePageAlone) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  g_log.Clear();
  CefRefPtr<CefFrame> frame = client_->browser->GetMainFrame();
  // The handler refuses before any response, so nothing commits: the old context is not released
  // and the frame keeps its URL.
  frame->LoadURL("vxtest://site/refuses.html");
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_TRUE(g_log.Has("load-error -3 vxtest://site/refuses.html"));
  EXPECT_FALSE(g_log.Has("context-released"));
  EXPECT_EQ("vxtest://site/index.html", frame->GetURL().ToString());
  EXPECT_EQ("number", Evaluate("typeof fromApp")) << "the old page's script context stays";
}

TEST_F(BrowserTest, ClosingABrowserCancelsItsRequest) {
  CreateBrowser("vxtest://site/never.html");
  ASSERT_TRUE(WaitFor("loading"));
  client_->browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(WaitFor("before-close"));
  EXPECT_TRUE(WaitFor("handler-cancel on io"));
}

TEST_F(BrowserTest, OnBeforeBrowseCancelsAndSeesUserGestures) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  g_log.Clear();
  cefstandin::SimulateUserNavigation(client_->browser, "vxtest://site/blocked.html");
  // SimulateUserNavigation marks the navigation as a user gesture. The URL contains "blocked", so
  // OnBeforeBrowse cancels it before any load starts.
  EXPECT_TRUE(g_log.Has("before-browse vxtest://site/blocked.html gesture"));
  EXPECT_FALSE(g_log.Has("loading"));
  EXPECT_EQ("vxtest://site/index.html", client_->browser->GetMainFrame()->GetURL().ToString());
}

TEST_F(BrowserTest, LoadErrorsUseCefCodes) {
  struct Case {
    const char* url;
    int code;
  } cases[] = {
      {"nosuchscheme://x/y", -302},           // nothing handles the scheme
      {"vxtest://site/missing.html", -6},     // the factory gives no handler
  };
  // Starts from an empty URL, so the first case's events are the only ones in the log.
  CreateBrowser("");
  for (const Case& c : cases) {
    g_log.Clear();
    client_->browser->GetMainFrame()->LoadURL(c.url);
    std::string expected = "load-error " + std::to_string(c.code) + " " + c.url;
    EXPECT_TRUE(WaitFor(expected)) << c.url;
    EXPECT_TRUE(WaitFor("loaded")) << c.url;
  }
}

TEST_F(BrowserTest, ResourceChainRunsInCefOrderOnTheIoThread) {
  // Routes the resource chain through ResourceHandlerRecorder, so each step is logged along with
  // its thread.
  client_->record_resources = true;
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  const std::vector<std::string> order = {
      "get-resource-request-handler on io", "before-resource-load on io",
      "get-resource-handler on io", "factory on io"};
  int last = -1;
  for (const std::string& event : order) {
    int index = g_log.IndexOf(event);
    EXPECT_GT(index, last) << event;
    last = index;
  }

  g_log.Clear();
  client_->browser->GetMainFrame()->LoadURL("nosuchscheme://x");
  ASSERT_TRUE(WaitFor("load-error -302 nosuchscheme://x"));
  // The browser asks the request handler about a scheme nothing handles before it reports the load
  // error.
  EXPECT_LT(g_log.IndexOf("protocol-execution"), g_log.IndexOf("load-error -302 nosuchscheme://x"));
}

TEST_F(BrowserTest, CloseRunsDoCloseThenWmCloseThenOnBeforeCloseOnce) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  g_log.Clear();
  // Posting, rather than sending, lets TopLevelProc run from the message loop, as it would for a
  // real user close.
  PostMessageW(top_, WM_CLOSE, 0, 0);  // the user closes the window
  ASSERT_TRUE(WaitFor("before-close"));
  // The renderer's context release may come at any point of the sequence.
  auto events = g_log.events();
  events.erase(std::remove(events.begin(), events.end(), "context-released"), events.end());
  // The sequence is: the first WM_CLOSE asks the browser to close, DoClose answers false, the
  // close is posted back as a second WM_CLOSE that destroys the window, and OnBeforeClose follows.
  EXPECT_EQ((std::vector<std::string>{"wm-close", "do-close", "wm-close", "before-close"}), events);
  EXPECT_FALSE(IsWindow(top_));
  // Pumps for 100 ms with no exit condition, giving any duplicate OnBeforeClose the time to show
  // up.
  cefstandin::RunUntil([] { return false; }, 100);
  EXPECT_EQ(1, g_log.Count("before-close"));
  EXPECT_TRUE(cefstandin::GetLiveBrowsers().empty());
}

// The top-level close handler of CEF's usage notes: cancel while
// TryCloseBrowser says the close is pending, destroy once it allows it.
LRESULT CALLBACK TryCloseProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    g_log.Add("wm-close");
    auto* client = reinterpret_cast<TestClient*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Each WM_CLOSE asks TryCloseBrowser. The first call starts the close and returns false, so
    // the window stays. The close comes back as a second WM_CLOSE, where the call returns true and
    // the window is destroyed.
    bool allowed = client->browser->GetHost()->TryCloseBrowser();
    g_log.Add(allowed ? "try-close true" : "try-close false");
    if (allowed) DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(BrowserTest, TryCloseBrowserLetsTheTopLevelWindowGoOnTheSecondNotification) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  // Swaps in the TryCloseBrowser procedure after the browser exists. The user data slot still
  // holds the client.
  SetWindowLongPtrW(top_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TryCloseProc));
  g_log.Clear();
  PostMessageW(top_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor("before-close"));
  auto events = g_log.events();
  events.erase(std::remove(events.begin(), events.end(), "context-released"), events.end());
  EXPECT_EQ((std::vector<std::string>{"wm-close", "do-close", "try-close false", "wm-close",
                                      "try-close true", "before-close"}),
            events);
  EXPECT_FALSE(IsWindow(top_));
}

TEST_F(BrowserTest, DoCloseTakingTheCloseLeavesNoCloseUnderWay) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  client_->handles_close = true;
  g_log.Clear();
  CefRefPtr<CefBrowserHost> host = client_->browser->GetHost();
  // Each call runs DoClose again, and DoClose answers true each time, so neither call starts a
  // close.
  EXPECT_FALSE(host->TryCloseBrowser());
  EXPECT_FALSE(host->TryCloseBrowser());
  EXPECT_EQ(2, g_log.Count("do-close")) << "each request asks again";
  cefstandin::RunUntil([] { return false; }, 100);
  // After the 100 ms pause no WM_CLOSE has come, which shows that DoClose returning true left no
  // close pending.
  EXPECT_FALSE(g_log.Has("wm-close"));
  EXPECT_TRUE(IsWindow(host->GetWindowHandle()));

  client_->handles_close = false;
  // With DoClose now allowing it, this call starts the close and still returns false. The close
  // then comes back as WM_CLOSE.
  EXPECT_FALSE(host->TryCloseBrowser());
  ASSERT_TRUE(WaitFor("wm-close"));
  EXPECT_TRUE(host->TryCloseBrowser()) << "the close now goes on";
  // Destroying the top-level window lets the close finish with OnBeforeClose.
  DestroyWindow(top_);
  ASSERT_TRUE(WaitFor("before-close"));
}

TEST_F(BrowserTest, ForcedCloseSkipsDoClose) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  g_log.Clear();
  // A forced close skips DoClose and sends no WM_CLOSE, so the top-level window stays.
  client_->browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(WaitFor("before-close"));
  EXPECT_FALSE(g_log.Has("do-close"));
  EXPECT_FALSE(g_log.Has("wm-close"));
  EXPECT_TRUE(IsWindow(top_));
}

TEST_F(BrowserTest, BrowserMethodsCalledOnAnotherThreadRunOnTheUiThread) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  CefRefPtr<CefBrowser> browser = client_->browser;
  g_log.Clear();
  // Reload is called from a thread that ends before the wait. OnBeforeBrowse's log line has no "
  // off ui", which shows the work ran on the UI thread.
  std::thread([browser] { browser->Reload(); }).join();
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_TRUE(g_log.Has("before-browse vxtest://site/plain.html"));

  HWND hwnd = browser->GetHost()->GetWindowHandle();
  g_log.Clear();
  std::thread([browser] { browser->GetHost()->CloseBrowser(true); }).join();
  ASSERT_TRUE(WaitFor("before-close"));
  EXPECT_FALSE(IsWindow(hwnd));
}

// Keeps no reference to its browser.
class ForgetfulClient : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  // The client only logs the close. The browser keeps itself alive until its parent window is
  // destroyed.
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { g_log.Add("forgetful before-close"); }
  IMPLEMENT_REFCOUNTING(ForgetfulClient);
};

TEST_F(BrowserTest, ABrowserNobodyHoldsLivesUntilItsParentWindowIsDestroyed) {
  CefWindowInfo info;
  RECT rect = {0, 0, 50, 50};
  info.SetAsChild(top_, rect);
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, new ForgetfulClient(), "vxtest://site/plain.html",
                                            CefBrowserSettings(), nullptr, nullptr));
  ASSERT_TRUE(cefstandin::RunUntil([] { return cefstandin::GetLiveBrowsers().size() == 1; }));
  // The 100 ms pause gives an unheld browser the chance to go away before the parent is destroyed.
  cefstandin::RunUntil([] { return false; }, 100);
  DestroyWindow(top_);
  EXPECT_TRUE(WaitFor("forgetful before-close"));
}

TEST_F(BrowserTest, HttpPagesAndTheirScriptsComeOverTheNetwork) {
  cefstandin::LoopbackHttpServer server;
  ASSERT_TRUE(server.Start());
  server.SetRoute("/page", [](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<title>Net</title><script src='/lib.js'></script>";
    return response;
  });
  server.SetRoute("/lib.js", [](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    response.body = "console.log('lib loaded');";
    return response;
  });
  CreateBrowser(server.Url("/page"));
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_TRUE(g_log.Has("console lib loaded"));
  EXPECT_TRUE(g_log.Has("title Net"));
  // No route is set for /none, and the synchronous XMLHttpRequest returns the server's 404 status.
  EXPECT_EQ("404", Evaluate("var r = new XMLHttpRequest(); r.open('GET', '/none', false);"
                            "r.send(); r.status"));

  // A page cut short of its declared length fails the load.
  server.SetRoute("/short", [](const cefstandin::LoopbackRequest&) {
    cefstandin::LoopbackResponse response;
    // The header declares 500 bytes but the body is much shorter. The test expects load error -354
    // and no title from the partial page.
    response.send_content_length = false;
    response.headers = {{"Content-Length", "500"}};
    response.body = "<title>Cut</title>";
    return response;
  });
  g_log.Clear();
  client_->browser->GetMainFrame()->LoadURL(server.Url("/short"));
  EXPECT_TRUE(WaitFor("load-error -354 " + server.Url("/short")));
  EXPECT_FALSE(g_log.Has("title Cut"));
}

TEST_F(BrowserTest, ScriptDialogsWaitForTheHandlersAnswer) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  // confirm waits for OnJSDialog's posted answer, which is true.
  EXPECT_EQ("yes", Evaluate("confirm('sure?') ? 'yes' : 'no'"));
  EXPECT_EQ("typed", Evaluate("prompt('name?', 'someone')"));
  // alert has no result, so the page sees undefined.
  EXPECT_EQ("undefined", Evaluate("alert('hello')"));
  // A confirm has no default text, so the log line ends with a space after the message.
  EXPECT_TRUE(g_log.Has("dialog 1 sure? "));
  EXPECT_TRUE(g_log.Has("dialog 2 name? someone"));
  EXPECT_TRUE(g_log.Has("dialog 0 hello "));
}

TEST_F(BrowserTest, WindowOpenCreatesAPopupWithTheInfoAndClientOnBeforePopupLeft) {
  CefRefPtr<TestClient> popup_client = new TestClient();
  client_->popup_client = popup_client.get();
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  g_log.Clear();
  // The relative 'plain.html' is resolved against the opener's URL.
  Evaluate("open('plain.html', 'pop', 'left=5,top=5,width=150,height=90')");
  ASSERT_TRUE(WaitFor("before-popup vxtest://site/plain.html pop 150x90"));
  ASSERT_TRUE(cefstandin::RunUntil([&] { return popup_client->browser != nullptr; }));
  CefRefPtr<CefBrowser> popup = popup_client->browser;
  EXPECT_TRUE(popup->IsPopup());
  EXPECT_FALSE(popup->IsSame(client_->browser));
  // The popup records its opener through the opener's window handle.
  EXPECT_EQ(client_->browser->GetHost()->GetWindowHandle(),
            popup->GetHost()->GetOpenerWindowHandle());
  EXPECT_EQ(CefColorSetARGB(255, 9, 9, 9), cefstandin::GetBrowserSettings(popup).background_color);
  HWND hwnd = popup->GetHost()->GetWindowHandle();
  // The popup is a top-level window: OpenPopup set it up as a popup with no parent.
  EXPECT_EQ(nullptr, GetParent(hwnd));
  RECT rect;
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(150, rect.right - rect.left);
  EXPECT_EQ(120, rect.bottom - rect.top);  // as OnBeforePopup left it
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(2u, cefstandin::GetLiveBrowsers().size());
  // A close that is not forced goes through DoClose, which answers false here, so the popup window
  // is destroyed.
  popup->GetHost()->CloseBrowser(false);
  ASSERT_TRUE(WaitFor("before-close"));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(BrowserTest, XmlHttpRequestPostReachesTheSchemeHandlerWithItsBody) {
  CreateBrowser("vxtest://site/index.html");
  ASSERT_TRUE(WaitFor("loaded"));
  // The synchronous POST goes through the vxtest factory, which logs the body and serves the
  // "posted-ok" page.
  EXPECT_EQ("200 posted-ok",
            Evaluate("var x = new XMLHttpRequest(); x.open('POST', 'post', false);"
                     "x.setRequestHeader('Content-Type', 'application/json');"
                     "x.send('{\"msg\":1}'); x.status + ' ' + x.responseText"));
  EXPECT_TRUE(g_log.Has("POST vxtest://site/post {\"msg\":1}"));

  // The asynchronous GET of the relative 'app.js' finishes later, and its onload logs the status.
  Evaluate("var y = new XMLHttpRequest(); y.open('GET', 'app.js');"
           "y.onload = function() { console.log('async ' + this.status); }; y.send();");
  EXPECT_TRUE(WaitFor("console async 200"));
}

TEST_F(BrowserTest, MessageRouterAnswersQueriesAndCancelsPendingOnNavigation) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  Evaluate("cefQuery({request: 'ping', onSuccess: function(r) { console.log('got ' + r); }})");
  EXPECT_TRUE(WaitFor("console got pong"));
  Evaluate("cefQuery({request: 'nobody', onFailure: function(c, m) { console.log('failed ' + c); }})");
  EXPECT_TRUE(WaitFor("console failed -1"));

  // cefQuery returns a query id. Cancelling a pending query returns true and reaches the handler's
  // OnQueryCanceled.
  EXPECT_EQ("true", Evaluate("cefQueryCancel(cefQuery({request: 'wait'}))"));
  EXPECT_TRUE(WaitFor("query-canceled"));
  // An id with no pending query cannot be cancelled.
  EXPECT_EQ("false", Evaluate("cefQueryCancel(12345)"));
  g_log.Clear();

  Evaluate("cefQuery({request: 'wait', persistent: true})");
  ASSERT_TRUE(WaitFor("query wait persistent"));
  // The persistent "wait" query is the only one pending after the log was cleared.
  EXPECT_EQ(1, client_->router->GetPendingCount(client_->browser, nullptr));
  // Navigating the frame makes OnBeforeBrowse tell the router, which cancels the pending query.
  client_->browser->GetMainFrame()->LoadURL("vxtest://site/plain.html");
  EXPECT_TRUE(WaitFor("query-canceled"));
  EXPECT_EQ(0, client_->router->GetPendingCount(client_->browser, nullptr));
}

class ContextHandler : public CefRequestContextHandler {
 public:
  void OnRequestContextInitialized(CefRefPtr<CefRequestContext> context) override {
    // Logs whether the announcement came on the UI thread, and keeps the context so the test can
    // compare it with the created one.
    g_log.Add(std::string("context-initialized") + (CefCurrentlyOn(TID_UI) ? " on ui" : ""));
    initialized = context;
  }
  CefRefPtr<CefRequestContext> initialized;
  IMPLEMENT_REFCOUNTING(ContextHandler);
};

TEST_F(BrowserTest, RequestContextsAreGlobalOrCreatedAndAnnounced) {
  CefRefPtr<CefRequestContext> global = CefRequestContext::GetGlobalContext();
  EXPECT_TRUE(global->IsGlobal());
  EXPECT_TRUE(global->IsSame(CefRequestContext::GetGlobalContext()));

  CefRefPtr<ContextHandler> handler = new ContextHandler();
  CefRequestContextSettings settings;
  // The cache path set here is expected back unchanged from GetCachePath.
  CefString(&settings.cache_path) = "C:\\cache";
  CefRefPtr<CefRequestContext> created = CefRequestContext::CreateContext(settings, handler.get());
  EXPECT_FALSE(created->IsGlobal());
  EXPECT_FALSE(created->IsSame(global));
  EXPECT_EQ("C:\\cache", created->GetCachePath().ToString());
  ASSERT_TRUE(WaitFor("context-initialized on ui"));
  EXPECT_TRUE(handler->initialized->IsSame(created));

  // A context made from another context shares with it, but not with the global context.
  CefRefPtr<CefRequestContext> sharing = CefRequestContext::CreateContext(created, nullptr);
  EXPECT_TRUE(sharing->IsSharingWith(created));
  EXPECT_FALSE(sharing->IsSharingWith(global));

  CreateBrowser("");
  // A browser created with no request context uses the global one.
  EXPECT_TRUE(client_->browser->GetHost()->GetRequestContext()->IsGlobal());
}

TEST_F(BrowserTest, DevToolsOpenOnceWithTheirOwnClientAndClose) {
  CefRefPtr<TestClient> devtools_client = new TestClient();
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  CefWindowInfo info;
  // Hidden for the same reason as popups in OnBeforePopup.
  info.SetAsPopup(nullptr, "DevTools");
  info.style &= ~WS_VISIBLE;  // see OnBeforePopup
  client_->browser->GetHost()->ShowDevTools(info, devtools_client.get(), CefBrowserSettings(),
                                            CefPoint());
  ASSERT_TRUE(cefstandin::RunUntil([&] { return devtools_client->browser != nullptr; }));
  EXPECT_TRUE(client_->browser->GetHost()->HasDevTools());
  EXPECT_EQ(2u, cefstandin::GetLiveBrowsers().size());
  g_log.Clear();
  client_->browser->GetHost()->CloseDevTools();
  // The devtools browser closes through its own client, which logs before-close to the shared log.
  ASSERT_TRUE(WaitFor("before-close"));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return !client_->browser->GetHost()->HasDevTools(); }));
}

TEST_F(BrowserTest, HooksSimulateMenusRegionsFocusAndARendererCrash) {
  CreateBrowser("vxtest://site/plain.html");
  ASSERT_TRUE(WaitFor("loaded"));
  EXPECT_EQ(1u, cefstandin::GetLiveBrowsers().size());
  EXPECT_EQ(top_, cefstandin::GetBrowserWindowInfo(client_->browser).parent_window);
  g_log.Clear();
  // The page's default items come first; the handler added two.
  EXPECT_EQ(7, cefstandin::SimulateContextMenu(client_->browser, 7, 9,
                                               CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME));
  EXPECT_TRUE(g_log.Has("context-menu 7,9 flags 3 items Back,Forward,-,Print...,View Source"));
  // An editable menu has no default items, so only the handler's two remain.
  EXPECT_EQ(2, cefstandin::SimulateContextMenu(client_->browser, 1, 2, CM_TYPEFLAG_EDITABLE));
  EXPECT_TRUE(g_log.Has("context-menu 1,2 flags 32 items "));
  cefstandin::SimulateDraggableRegions(client_->browser,
                                       {CefDraggableRegion(CefRect(0, 0, 640, 30), true)});
  EXPECT_TRUE(g_log.Has("regions 1 first width 640"));
  cefstandin::SimulateTakeFocus(client_->browser, true);
  EXPECT_TRUE(g_log.Has("take-focus next"));
  client_->browser->GetHost()->SetFocus(true);
  EXPECT_TRUE(WaitFor("got-focus"));

  // Editing commands from any thread are recorded; the page has no selection.
  CefRefPtr<CefFrame> frame = client_->browser->GetMainFrame();
  frame->Cut();
  std::thread([frame] { frame->Copy(); }).join();
  frame->Paste();
  // The commands are recorded in call order, including the Copy made from another thread.
  EXPECT_EQ((std::vector<std::string>{"Cut", "Copy", "Paste"}),
            cefstandin::GetEditingCommands(client_->browser));

  // The script's output reaches OnConsoleMessage like page logging does.
  client_->browser->GetMainFrame()->ExecuteJavaScript("console.log('executed ' + (1 + 1))",
                                                      "vxtest://site/x.js", 1);
  EXPECT_TRUE(WaitFor("console executed 2"));

  // The simulated crash reports termination to the client and releases the page's context in the
  // renderer.
  cefstandin::SimulateRendererCrash(client_->browser);
  EXPECT_TRUE(WaitFor("terminated"));
  EXPECT_TRUE(WaitFor("context-released"));
}

}  // namespace
