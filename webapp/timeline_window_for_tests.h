// Real main windows for the controller's tests: the program's window
// manager with the shell's test root window, the program's renderer
// delegates in process, pages served at http://editor/ and http://reader/ by
// a test factory, scratch per-user and cache folders, and the controller's
// standard output captured. UI thread.
#ifndef VX_WEBAPP_TIMELINE_WINDOW_FOR_TESTS_H_
#define VX_WEBAPP_TIMELINE_WINDOW_FOR_TESTS_H_

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "CEF_Container/shared/browser/main_message_loop_std.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "CEF_Container/shared/renderer/client_app_renderer.h"
#include "include/cef_scheme.h"
#include "platform/encoding_utilities.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/user_preference_store.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "storage/indexed_archive.h"
#include "webapp/test_browser_for_tests.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

// What a test reads and changes of a controller beyond its interface.
class TimelineControllerTestPeer {
 public:
  explicit TimelineControllerTestPeer(TimelineController* controller) : c(controller) {}
  TimelineDocument& Document() { return *c->_document; }
  bool WebAppInitialized() const { return c->_webAppInitialized; }
  const std::string& PendingOpenPath() const { return c->_pendingOpenPath; }
  void SetWebAppInitialized(bool initialized) { c->_webAppInitialized = initialized; }
  // An open current-format document with this text, newer than the editor
  // when the flag says so; for windows whose web app cannot open one.
  struct OpenDocument {
    std::string text;
    bool newerVersion = false;
  };
  void SetOpenDocument(const OpenDocument& document) {
    c->_documentExists = true;
    c->_documentText = document.text;
    c->_newerVersion = document.newerVersion;
  }
  void SetDocumentText(const std::string& text) { c->_documentText = text; }
  const std::string& AnalyticsClientId() const { return c->_analyticsClientId; }
  bool UnsavedChanges() const { return c->_unsavedChanges; }
  bool ChangedSinceAutosave() const { return c->_changedSinceAutosave; }
  const std::string& DocumentText() const { return c->_documentText; }
  const std::string& DisplayName() const { return c->_displayName; }
  bool Zipped() const { return c->_zippedDocument; }
  bool Tsf() const { return c->_tsfDocument; }
  bool Sample() const { return c->_sampleDocument; }
  bool StoreRelativePaths() const { return c->_storeRelativePaths; }

 private:
  TimelineController* c;
};

}  // namespace vexatimeline

// The program's renderer delegates on a renderer thread of the test process.
inline bool InstallTimelineWindowRuntime() {
  cefstandin::RendererHost::SetInProcessRendererApp(new client::ClientAppRenderer());
  return client::InstallShellTestRuntime();
}

// Serves fixed pages by exact URL.
class TestPagesFactory : public CefSchemeHandlerFactory {
 public:
  explicit TestPagesFactory(std::map<std::string, std::string> pages) : m_pages(std::move(pages)) {}

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                       const CefString&, CefRefPtr<CefRequest> request) override {
    auto found = m_pages.find(request->GetURL().ToString());
    if (found == m_pages.end()) return nullptr;
    const std::string& html = found->second;
    return new CefStreamResourceHandler(
        "text/html", CefStreamReader::CreateForData(const_cast<char*>(html.data()), html.size()));
  }

 private:
  const std::map<std::string, std::string> m_pages;
  IMPLEMENT_REFCOUNTING(TestPagesFactory);
};

// A page that records every call of window.nativeCommsReceiver as
// "name|data" and can post messages.
const char kTimelineTestPage[] =
    "<script>"
    "var received = [];"
    "window.nativeCommsReceiver = function (name, data) { received.push(name + '|' + data); };"
    "function post(message) { CefContainerInterface.postMessage(message); }"
    "</script>";

// Standard output gathered as whole lines. The in-process renderer writes
// from its own thread while the controller writes from the UI thread: each
// thread's text waits for its newline and is then appended in one piece, so
// lines never interleave and reading never races a writer.
class LineCaptureBuffer : public std::streambuf {
 public:
  std::string Text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
  }
  std::string Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    text.swap(m_text);
    return text;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    Append(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Append(text, count);
    return count;
  }

 private:
  void Append(const char* text, std::streamsize count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string& pending = m_pending[std::this_thread::get_id()];
    pending.append(text, static_cast<size_t>(count));
    const size_t last_newline = pending.rfind('\n');
    if (last_newline == std::string::npos) return;
    m_text.append(pending, 0, last_newline + 1);
    pending.erase(0, last_newline + 1);
  }

  mutable std::mutex m_mutex;
  std::map<std::thread::id, std::string> m_pending;
  std::string m_text;
};

// The per-user, machine-wide and cache folders are scratch folders.
class ScratchProgramFolders : public ScratchUserDataFileSystem {
 public:
  std::string CacheDirectory() override { return m_cache.Path(); }
  std::string CachePath(const std::string& name) override {
    const std::string path = m_cache / name;
    CreateDirectories(path);
    return path;
  }

 private:
  ScratchFolder m_cache;
};

// A downloaded bundle, made the one launched, whose web app (the reader's
// when `isReader`) edits documents up to `fileVersion`. Undone by
// UninstallWebAppBundles.
inline void InstallWebAppBundle(bool isReader, int fileVersion) {
  const std::string name = isReader ? "reader.idxar" : "editor.idxar";
  const std::string path = g_fileSystem->UserDataPath("Cache") + "/" + name;
  ASSERT_TRUE(IndexedArchive::Create(path, {"webapp"}));
  const std::string json =
      "{\"appVersion\":\"3.3.8\",\"fileVersion\":" + std::to_string(fileVersion) + "}";
  IndexedArchiveData data;
  AllocateArchiveData(data, json.size());
  std::copy(json.begin(), json.end(), data.Bytes());
  ASSERT_TRUE(IndexedArchive::ReplaceFileInPlace(path, {"webapp", "appVersion.json"}, data));
  g_userPreferenceStore->SetString(isReader ? "launchReader" : "launchEditor", name);
}

inline void UninstallWebAppBundles() {
  g_userPreferenceStore->SetString("launchEditor", "");
  g_userPreferenceStore->SetString("launchReader", "");
}

class TimelineWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CefRegisterSchemeHandlerFactory(
        "http", "editor",
        new TestPagesFactory(std::map<std::string, std::string>{
            {"http://editor/index.html", kTimelineTestPage},
            {"http://editor/other.html", kTimelineTestPage}}));
    CefRegisterSchemeHandlerFactory(
        "http", "reader", new TestPagesFactory(std::map<std::string, std::string>{
                                  {"http://reader/index.html", kTimelineTestPage}}));
  }

  TimelineWindowTest()
      : m_context(new client::MainContextImpl(client::CommandLineForTests(""))),
        m_manager(new vexatimeline::TimelineWindowManager()) {
    m_context->SetRootWindowManager(std::unique_ptr<client::RootWindowManager>(m_manager));
    m_previousOutput = std::cout.rdbuf(&m_output);
  }

  ~TimelineWindowTest() override {
    for (const scoped_refptr<client::RootWindow>& window : m_manager->root_windows()) {
      if (window->GetBrowser()) window->Close(true);
    }
    m_windows.clear();
    // Every window is gone, with its browser and controller, before the
    // loop and the context go.
    EXPECT_TRUE(cefstandin::RunUntil([&] {
      return m_manager->root_windows().empty() && cefstandin::GetLiveBrowsers().empty() &&
             !vexatimeline::TimelineWindowRegistry::First();
    }));
    std::cout.rdbuf(m_previousOutput);
  }

  // A new main window whose page has loaded; its controller.
  CefRefPtr<vexatimeline::TimelineController> OpenWindow() {
    scoped_refptr<client::RootWindow> window = m_manager->CreateMainWindow();

    m_windows.push_back(window);
    EXPECT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
    CefRefPtr<CefBrowser> browser = window->GetBrowser();
    if (!browser) return nullptr;
    EXPECT_TRUE(cefstandin::RunUntil(
        [&] { return !browser->IsLoading() && Evaluate(browser, "typeof post") == "function"; },
        20000));
    return ControllerOf(browser);
  }

  static CefRefPtr<vexatimeline::TimelineController> ControllerOf(CefRefPtr<CefBrowser> browser) {
    CefRefPtr<vexatimeline::TimelineWindowController> found =
        vexatimeline::TimelineWindowRegistry::FindByBrowser(browser);
    return dynamic_cast<vexatimeline::TimelineController*>(found.get());
  }

  // Navigates the main frame and waits for the new page's script.
  void LoadPage(CefRefPtr<CefBrowser> browser, const std::string& url) {
    Evaluate(browser, "window.__vxOldPage = 1");
    browser->GetMainFrame()->LoadURL(url);
    EXPECT_TRUE(cefstandin::RunUntil(
        [&] {
          return !browser->IsLoading() &&
                 Evaluate(browser, "typeof window.__vxOldPage") == "undefined";
        },
        20000))
        << url;
  }

  static std::string Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression) {
    return EvaluateInTestPage(browser, expression);
  }

  // Runs `script` in the page, then waits until the controller has handled
  // everything the page sent before a console line of its own. The script
  // runs from a timer, so a slow one is waited for here, up to `timeout_ms`.
  void RunInPage(CefRefPtr<CefBrowser> browser, const std::string& script,
                 int timeout_ms = 20000) {
    static int marks = 0;
    const std::string mark = "mark " + std::to_string(++marks);
    Evaluate(browser, "setTimeout(function () {" + script +
                          ";post({msg: 'nativeBroadcast:CONSOLE_LOG', log: '" + mark +
                          "'}); }, 0); 0");
    EXPECT_TRUE(cefstandin::RunUntil(
        [&] { return Output().find("Javascript Log: " + mark + "\n") != std::string::npos; },
        timeout_ms))
        << script;
  }

  // The messages the page heard while `script` ran, in order: each name
  // with its data base64-decoded.
  std::vector<std::pair<std::string, std::string>> HeardWhile(CefRefPtr<CefBrowser> browser,
                                                              const std::string& script) {
    RunInPage(browser, "received = []; " + script);
    std::vector<std::pair<std::string, std::string>> heard;
    const int count = std::stoi(Evaluate(browser, "received.length"));
    for (int i = 0; i < count; ++i) {
      const std::string line = Evaluate(browser, "received[" + std::to_string(i) + "]");
      const size_t bar = line.find('|');
      heard.emplace_back(line.substr(0, bar), Base64DecodeToString(line.substr(bar + 1)));
    }
    return heard;
  }

  // What the controllers wrote to standard output since the last call.
  std::string TakeOutput() { return m_output.Take(); }
  std::string Output() const { return m_output.Text(); }

  ScratchProgramFolders m_folders;
  client::MainMessageLoopStd m_loop;
  std::unique_ptr<client::MainContextImpl> m_context;
  vexatimeline::TimelineWindowManager* m_manager;
  std::vector<scoped_refptr<client::RootWindow>> m_windows;

 private:
  LineCaptureBuffer m_output;
  std::streambuf* m_previousOutput;
};

#endif  // VX_WEBAPP_TIMELINE_WINDOW_FOR_TESTS_H_
