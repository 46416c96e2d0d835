// What the test build of the program links in place of the web-application
// host: a main-window controller that registers, takes its pending request,
// saves the window placement when its window is asked to close and reports
// on standard output what the window manager asks of it; and the "editor"
// and "reader" pages served from the program's packed archives.
//
// The environment variable VX_TEST_PROMPT_ANSWER=no makes every window
// refuse to close when not forced, as after the user cancels a save prompt.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CEF_Container/browser/client_handler.h"
#include "CEF_Container/browser/timeline_browser_handler.h"
#include "CEF_Container/browser/timeline_window_controller.h"
#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "include/cef_scheme.h"
#include "include/cef_stream.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "platform/text_utilities.h"
#include "webapp/web_app_archive.h"

namespace vexatimeline {

namespace {

void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class ProgramTestController : public client::ClientHandler, public TimelineWindowController {
 public:
  ProgramTestController(client::ClientHandler::Delegate* delegate, const std::string& startup_url)
      : client::ClientHandler(delegate, false, startup_url, true) {
    const PendingOpenRequest request = TimelineWindowRegistry::Register(this);
    Report("Controller: pending \"" + request.documentPath + "\" \"" + request.lastSavedPath +
           "\" \"" + request.displayName + "\"");
    if (!request.documentPath.empty()) document_path_ = request.documentPath;
  }

  ~ProgramTestController() override { TimelineWindowRegistry::Unregister(this); }

  std::string DocumentPath() const override { return document_path_; }
  bool HasDocument() const override { return !document_path_.empty(); }
  HWND WindowHandle() const override { return window_; }
  int BrowserIdentifier() const override { return browser_id_; }

  bool OpenFile(const std::string& path) override {
    Report("Controller: OpenFile \"" + path + "\"");
    document_path_ = path;
    return true;
  }

  void ShowAlert(const std::string& title, const std::string& message) override {
    Report("Controller: ShowAlert \"" + title + "\" \"" + message + "\"");
  }

  bool PromptSaveBeforeClosing() override {
    TimelineWindowManager* manager = TimelineWindowManager::Get();
    if (manager && window_) {
      manager->StoreWindowPlacement(window_);
      manager->SaveWindowPlacement();
    }
    const char* answer = std::getenv("VX_TEST_PROMPT_ANSWER");
    const bool may_close = !answer || std::string(answer) != "no";
    Report(std::string("Controller: PromptSaveBeforeClosing ") + (may_close ? "true" : "false"));
    return may_close;
  }

  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    client::ClientHandler::OnAfterCreated(browser);
    window_ = GetAncestor(browser->GetHost()->GetWindowHandle(), GA_ROOT);
    browser_id_ = browser->GetIdentifier();
  }

  // The page console of main windows is not logged.
  bool OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/, cef_log_severity_t /*level*/,
                        const CefString& /*message*/, const CefString& /*source*/,
                        int /*line*/) override {
    return false;
  }

  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    TimelineWindowRegistry::Unregister(this);
    client::ClientHandler::OnBeforeClose(browser);
  }

 private:
  std::string document_path_;
  HWND window_ = nullptr;
  std::atomic<int> browser_id_{0};

  IMPLEMENT_REFCOUNTING(ProgramTestController);
};

std::string MimeTypeOf(const std::string& path) {
  const std::string extension = PathExtension(path);
  if (extension == "html") return "text/html";
  if (extension == "js") return "application/javascript";
  if (extension == "json") return "application/json";
  if (extension == "css") return "text/css";
  return "application/octet-stream";
}

// Serves the web application's files from its archive: the path of the URL
// with every "/" made "_" names the entry.
class PackedWebAppFactory : public CefSchemeHandlerFactory {
 public:
  explicit PackedWebAppFactory(bool read_only) : read_only_(read_only) {}

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> /*browser*/,
                                       CefRefPtr<CefFrame> /*frame*/,
                                       const CefString& /*scheme_name*/,
                                       CefRefPtr<CefRequest> request) override {
    std::string path = StripUrlScheme(request->GetURL().ToString());
    path = path.substr(std::min(path.size(), path.find('/')));
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty() || path == "/") path = "/index.html";
    std::string identifier = path.substr(1);
    ReplaceAll(identifier, "/", "_");
    IndexedArchiveData data = ReadEmbeddedWebAppEntry(read_only_, identifier);
    if (data.size == 0) return nullptr;
    return new CefStreamResourceHandler(
        MimeTypeOf(path),
        CefStreamReader::CreateForData(data.buffer.get(), static_cast<size_t>(data.size)));
  }

 private:
  const bool read_only_;
  IMPLEMENT_REFCOUNTING(PackedWebAppFactory);
};

}  // namespace

CefRefPtr<client::ClientHandler> CreateTimelineBrowserHandler(
    client::ClientHandler::Delegate* delegate, const std::string& startup_url) {
  return new ProgramTestController(delegate, startup_url);
}

void RegisterSchemeHandlerFactories() {
  CefRegisterSchemeHandlerFactory("http", "editor", new PackedWebAppFactory(false));
  CefRegisterSchemeHandlerFactory("http", "reader", new PackedWebAppFactory(true));
}

}  // namespace vexatimeline
