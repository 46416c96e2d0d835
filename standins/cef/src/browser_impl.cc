#include "standins/cef/src/browser_impl.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/src/browser_test_hooks.h"
#include "standins/cef/src/page_document.h"
#include "standins/cef/src/page_globals.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/renderer_host.h"
#include "standins/cef/src/resource_loader.h"
#include "standins/cef/src/runtime.h"

namespace cefstandin {

class FrameImpl;
class RendererLink;

class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  BrowserImpl(int id, const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
              const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> request_context,
              CefRefPtr<BrowserImpl> opener);

  // Makes the window and tells the renderer; false when the window cannot be made.
  bool Open();
  void Navigate(const std::string& url, bool user_gesture);
  void OnWindowDestroyed();
  void OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args);
  void OnRendererGone();
  void OnGotFocus();
  void Evaluate(const std::string& code, std::function<void(bool, const std::string&)> done);
  bool SendToRenderer(const std::string& name, CefRefPtr<CefListValue> args);
  // The process id of this browser's renderer child; 0 when none runs.
  DWORD RendererProcessId() const;
  const RendererLink* renderer_link() const { return renderer_.get(); }

  CefRefPtr<CefClient> client() const { return client_; }
  const CefWindowInfo& window_info() const { return window_info_; }
  const CefBrowserSettings& settings() const { return settings_; }
  std::string url() const;
  bool closed() const { return closed_; }

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return loading_; }
  void Reload() override;
  void StopLoad() override;
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == id_;
  }
  bool IsPopup() override { return opener_window_ != nullptr || is_popup_; }
  bool HasDocument() override { return has_document_; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override { identifiers = {id_}; }

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  HWND GetWindowHandle() override { return hwnd_; }
  HWND GetOpenerWindowHandle() override { return opener_window_; }
  CefRefPtr<CefClient> GetClient() override { return client_; }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return request_context_; }
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                    const CefBrowserSettings& settings, const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool HasDevTools() override { return devtools_ != nullptr; }
  void SetMouseCursorChangeDisabled(bool disabled) override { cursor_change_disabled_ = disabled; }
  bool IsMouseCursorChangeDisabled() override { return cursor_change_disabled_; }
  void SetWindowlessFrameRate(int frame_rate) override { settings_.windowless_frame_rate = frame_rate; }
  int GetWindowlessFrameRate() override { return settings_.windowless_frame_rate; }
  void NotifyMoveOrResizeStarted() override {}
  void SetAccessibilityState(cef_state_t state) override { accessibility_state_ = state; }
  void SetAutoResizeEnabled(bool, const CefSize&, const CefSize&) override {}
  bool IsWindowRenderingDisabled() override { return window_info_.windowless_rendering_enabled != 0; }
  void WasResized() override {}
  void WasHidden(bool) override {}
  void Invalidate() override {}

 private:
  ~BrowserImpl() override;

  void OnDocumentLoaded(int navigation, const ResourceResult& result);
  void RunScripts(int navigation, PageDocument document, size_t next,
                  std::vector<std::string> codes, std::string document_url);
  void FinishLoad(int navigation, const std::string& title, int status);
  void FailLoad(int error, const std::string& url);
  void SetLoading(bool loading);
  void RunDialog(CefRefPtr<CefListValue> args);
  void RunPageRequest(CefRefPtr<CefListValue> args);

  const int id_;
  CefWindowInfo window_info_;
  const CefRefPtr<CefClient> client_;
  CefBrowserSettings settings_;
  const CefRefPtr<CefRequestContext> request_context_;
  const HWND opener_window_;
  const bool is_popup_;
  CefRefPtr<FrameImpl> main_frame_;
  std::shared_ptr<RendererLink> renderer_;
  HWND hwnd_ = nullptr;
  mutable std::mutex url_lock_;
  std::string url_;
  bool loading_ = false;
  bool has_document_ = false;
  int navigation_ = 0;
  int status_ = 0;  // HTTP status of the page being loaded
  bool close_requested_ = false;
  bool closed_ = false;
  bool cursor_change_disabled_ = false;
  cef_state_t accessibility_state_ = STATE_DEFAULT;
  CefRefPtr<BrowserImpl> devtools_;
  CefRefPtr<BrowserImpl> devtools_owner_;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

class FrameImpl : public CefFrame {
 public:
  explicit FrameImpl(BrowserImpl* browser) : browser_(browser), id_(browser->GetIdentifier()) {}

  void Detach() {
    std::lock_guard<std::mutex> lock(lock_);
    browser_ = nullptr;
  }

  bool IsValid() override { return Browser() != nullptr; }
  void Undo() override {}
  void Redo() override {}
  // Editing commands have no page selection to act on here.
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void LoadURL(const CefString& url) override {
    CefRefPtr<BrowserImpl> browser = Browser();
    if (!browser) return;
    std::string target = url.ToString();
    CefPostTask(TID_UI, base::Closure([browser, target] { browser->Navigate(target, false); }));
  }
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override;
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override {
    CefRefPtr<BrowserImpl> browser = Browser();
    return browser ? browser->url() : std::string();
  }
  CefRefPtr<CefBrowser> GetBrowser() override { return Browser().get(); }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  CefRefPtr<BrowserImpl> Browser() {
    std::lock_guard<std::mutex> lock(lock_);
    return browser_;
  }
  std::mutex lock_;
  BrowserImpl* browser_;
  const int id_;

  IMPLEMENT_REFCOUNTING(FrameImpl);
};

namespace {

const wchar_t kWindowClass[] = L"CefStandInBrowserWindow";
RendererHost::Mode g_renderer_mode = RendererHost::kChildProcess;
std::atomic<int> g_next_browser_id{1};

// UI thread state. A browser is kept alive while its window exists, as its
// window procedure refers to it.
std::vector<CefRefPtr<BrowserImpl>>& LiveBrowsers() {
  static auto* browsers = new std::vector<CefRefPtr<BrowserImpl>>();
  return *browsers;
}

BrowserImpl* FindBrowser(int id) {
  for (const auto& browser : LiveBrowsers()) {
    if (browser->GetIdentifier() == id) return browser.get();
  }
  return nullptr;
}

}  // namespace

// A renderer serving browsers: one per browser in a child process, as in
// CEF; in-process renderers are limited to one, so all browsers share it.
// The renderer is started by the first command and again after it has gone.
class RendererLink : public RendererHost::Client,
                     public std::enable_shared_from_this<RendererLink> {
 public:
  explicit RendererLink(RendererHost::Mode mode) : mode_(mode) {}

  static std::shared_ptr<RendererLink> ForNewBrowser() {
    if (g_renderer_mode == RendererHost::kChildProcess) {
      return std::make_shared<RendererLink>(RendererHost::kChildProcess);
    }
    static auto* shared =
        new std::shared_ptr<RendererLink>(std::make_shared<RendererLink>(RendererHost::kInProcess));
    return *shared;
  }

  bool Send(const std::string& name, CefRefPtr<CefListValue> args) {
    if (retired_) return false;
    if (!host_) {
      host_ = RendererHost::Start(this, mode_);
      if (!host_) return false;
      // The shared renderer outlives its browsers: a later CefInitialize
      // starts a new one.
      if (mode_ == RendererHost::kInProcess && !shutdown_hooked_) {
        shutdown_hooked_ = true;
        std::shared_ptr<RendererLink> self = shared_from_this();
        AddShutdownCallback([self] {
          self->host_.reset();
          self->shutdown_hooked_ = false;
        });
      }
    }
    return host_->Send(name, args);
  }

  // A browser of this link has closed. A child renderer served only that
  // browser: it ends now and no later command starts another.
  void OnBrowserClosed() {
    if (mode_ != RendererHost::kChildProcess) return;
    retired_ = true;
    host_.reset();
    waiters_.clear();
  }

  DWORD ProcessId() const {
    return host_ && host_->process() ? GetProcessId(host_->process()) : 0;
  }

  int AddScriptWaiter(std::function<void(bool, const std::string&)> done) {
    int id = next_request_++;
    waiters_[id] = std::move(done);
    return id;
  }
  void RemoveScriptWaiter(int id) { waiters_.erase(id); }

  void OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) override {
    std::shared_ptr<RendererLink> keep = shared_from_this();
    if (name == command::kScriptResult) {
      auto found = waiters_.find(args->GetInt(0));
      if (found == waiters_.end()) return;
      auto done = std::move(found->second);
      waiters_.erase(found);
      done(args->GetBool(1), args->GetString(2).ToString());
      return;
    }
    // A renderer speaks only for the browsers it serves.
    BrowserImpl* browser = FindBrowser(args->GetInt(0));
    if (browser && browser->renderer_link() == this) {
      CefRefPtr<BrowserImpl> keep_browser(browser);
      keep_browser->OnRendererCommand(name, args);
    }
  }

  void OnRendererGone() override {
    // The host is spent; the next command starts a new renderer.
    std::weak_ptr<RendererLink> weak = shared_from_this();
    CefPostTask(TID_UI, base::Closure([weak] {
                  if (std::shared_ptr<RendererLink> link = weak.lock()) link->Restart();
                }));
  }

 private:
  void Restart() {
    if (retired_) return;
    host_.reset();
    waiters_.clear();
    std::vector<CefRefPtr<BrowserImpl>> browsers;
    for (const auto& browser : LiveBrowsers()) {
      if (browser->renderer_link() == this) browsers.push_back(browser);
    }
    for (const auto& browser : browsers) browser->OnRendererGone();
  }

  const RendererHost::Mode mode_;
  std::unique_ptr<RendererHost> host_;
  bool retired_ = false;
  bool shutdown_hooked_ = false;
  std::map<int, std::function<void(bool, const std::string&)>> waiters_;
  int next_request_ = 1;
};

namespace {

// CEF lets browser methods be called on any thread, but windows and handler
// calls belong to the UI thread: elsewhere the call is posted there.
bool PostedToUi(CefRefPtr<BrowserImpl> browser, std::function<void(BrowserImpl*)> call) {
  if (CefCurrentlyOn(TID_UI)) return false;
  CefPostTask(TID_UI, base::Closure([browser, call] { call(browser.get()); }));
  return true;
}

// Answers a page's alert, confirm or prompt once; a callback dropped
// unanswered gives the default so the page never waits forever.
class DialogCallback : public CefJSDialogCallback {
 public:
  DialogCallback(CefRefPtr<BrowserImpl> browser, int reply_id)
      : browser_(browser), reply_id_(reply_id) {}
  ~DialogCallback() override { Answer(false, CefString()); }

  void Continue(bool success, const CefString& user_input) override {
    Answer(success, user_input);
  }

 private:
  void Answer(bool success, const CefString& user_input) {
    if (answered_.exchange(true)) return;
    CefRefPtr<CefListValue> reply = CefListValue::Create();
    reply->SetInt(0, reply_id_);
    reply->SetBool(1, success);
    reply->SetString(2, user_input);
    CefRefPtr<BrowserImpl> browser = browser_;
    CefPostTask(TID_UI, base::Closure([browser, reply] {
                  browser->SendToRenderer(command::kPageReply, reply);
                }));
  }

  const CefRefPtr<BrowserImpl> browser_;
  const int reply_id_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(DialogCallback);
};

const char* ErrorName(int error) {
  switch (error) {
    case ERR_FAILED: return "ERR_FAILED";
    case ERR_ABORTED: return "ERR_ABORTED";
    case ERR_FILE_NOT_FOUND: return "ERR_FILE_NOT_FOUND";
    case ERR_TIMED_OUT: return "ERR_TIMED_OUT";
    case ERR_CONNECTION_RESET: return "ERR_CONNECTION_RESET";
    case ERR_CONNECTION_REFUSED: return "ERR_CONNECTION_REFUSED";
    case ERR_NAME_NOT_RESOLVED: return "ERR_NAME_NOT_RESOLVED";
    case ERR_CERT_COMMON_NAME_INVALID: return "ERR_CERT_COMMON_NAME_INVALID";
    case ERR_INVALID_URL: return "ERR_INVALID_URL";
    case ERR_UNKNOWN_URL_SCHEME: return "ERR_UNKNOWN_URL_SCHEME";
    case ERR_TOO_MANY_REDIRECTS: return "ERR_TOO_MANY_REDIRECTS";
    case ERR_UNSAFE_REDIRECT: return "ERR_UNSAFE_REDIRECT";
    case ERR_INVALID_RESPONSE: return "ERR_INVALID_RESPONSE";
    default: return "ERR_FAILED";
  }
}

LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* browser = reinterpret_cast<BrowserImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_CLOSE:
      // A browser window of its own (a popup without a parent) closes
      // through the close protocol like any other.
      if (browser && !browser->closed()) {
        CefRefPtr<BrowserImpl> keep(browser);
        keep->CloseBrowser(false);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (browser) browser->OnGotFocus();
      return 0;
    case WM_ERASEBKGND: {
      RECT rect;
      GetClientRect(hwnd, &rect);
      cef_color_t color = browser ? browser->settings().background_color : 0;
      HBRUSH brush = CreateSolidBrush(
          color ? RGB(CefColorGetR(color), CefColorGetG(color), CefColorGetB(color))
                : RGB(255, 255, 255));
      FillRect(reinterpret_cast<HDC>(wparam), &rect, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_DESTROY:
      if (browser) {
        CefRefPtr<BrowserImpl> keep(browser);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        keep->OnWindowDestroyed();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = BrowserWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kWindowClass;
  registered = RegisterClassExW(&window_class) != 0;
}

}  // namespace

BrowserImpl::BrowserImpl(int id, const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                         const CefBrowserSettings& settings,
                         CefRefPtr<CefRequestContext> request_context,
                         CefRefPtr<BrowserImpl> opener)
    : id_(id),
      window_info_(window_info),
      client_(client),
      settings_(settings),
      request_context_(request_context ? request_context : CefRequestContext::GetGlobalContext()),
      opener_window_(opener ? opener->GetWindowHandle() : nullptr),
      is_popup_(opener != nullptr) {
  main_frame_ = new FrameImpl(this);
  renderer_ = RendererLink::ForNewBrowser();
}

BrowserImpl::~BrowserImpl() { main_frame_->Detach(); }

std::string BrowserImpl::url() const {
  std::lock_guard<std::mutex> lock(url_lock_);
  return url_;
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return main_frame_.get(); }

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) {
  return identifier == id_ ? main_frame_.get() : nullptr;
}

bool BrowserImpl::Open() {
  RegisterWindowClass();
  HWND parent = window_info_.parent_window;
  DWORD style = window_info_.style;
  if (parent && !(style & WS_POPUP)) style |= WS_CHILD;
  hwnd_ = CreateWindowExW(window_info_.ex_style, kWindowClass,
                          window_info_.window_name.ToWString().c_str(), style, window_info_.x,
                          window_info_.y, window_info_.width, window_info_.height, parent,
                          (style & WS_CHILD) ? nullptr : window_info_.menu,
                          GetModuleHandleW(nullptr), this);
  if (!hwnd_) return false;
  window_info_.window = hwnd_;
  LiveBrowsers().push_back(this);
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, id_);
  args->SetInt(1, id_);
  args->SetBool(2, IsPopup());
  SendToRenderer(command::kBrowserCreated, args);
  return true;
}

bool BrowserImpl::SendToRenderer(const std::string& name, CefRefPtr<CefListValue> args) {
  return renderer_->Send(name, args);
}

DWORD BrowserImpl::RendererProcessId() const { return renderer_->ProcessId(); }

void BrowserImpl::Navigate(const std::string& url, bool user_gesture) {
  if (closed_) return;
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  CefRefPtr<CefRequestHandler> request_handler = client_ ? client_->GetRequestHandler() : nullptr;
  if (request_handler &&
      request_handler->OnBeforeBrowse(this, main_frame_.get(), request, user_gesture, false)) {
    return;
  }
  int navigation = ++navigation_;
  {
    std::lock_guard<std::mutex> lock(url_lock_);
    url_ = url;
  }
  SetLoading(true);
  CefRefPtr<CefDisplayHandler> display = client_ ? client_->GetDisplayHandler() : nullptr;
  if (display) display->OnAddressChange(this, main_frame_.get(), url);

  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, id_);
  args->SetInt(1, id_);
  args->SetString(2, url);
  SendToRenderer(command::kCreateContext, args);
  CefRefPtr<CefListValue> install = CefListValue::Create();
  install->SetInt(0, id_);
  install->SetInt(1, id_);
  SendToRenderer(command::kInstallPageGlobals, install);

  ResourceOrigin origin;
  origin.browser = this;
  origin.frame = main_frame_.get();
  origin.client = client_;
  origin.is_navigation = true;
  CefRefPtr<BrowserImpl> self(this);
  bool started = LoadResource(origin, request, [self, navigation](const ResourceResult& result) {
    CefPostTask(TID_UI, base::Closure([self, navigation, result] {
                  self->OnDocumentLoaded(navigation, result);
                }));
  });
  if (!started) FailLoad(ERR_FAILED, url);
}

void BrowserImpl::SetLoading(bool loading) {
  loading_ = loading;
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) load->OnLoadingStateChange(this, loading, false, false);
}

void BrowserImpl::FailLoad(int error, const std::string& url) {
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) {
    load->OnLoadError(this, main_frame_.get(), static_cast<cef_errorcode_t>(error),
                      std::string("net::") + ErrorName(error), url);
  }
  SetLoading(false);
}

void BrowserImpl::OnDocumentLoaded(int navigation, const ResourceResult& result) {
  if (navigation != navigation_ || closed_) return;
  if (result.error != 0) {
    FailLoad(result.error, url());
    return;
  }
  has_document_ = true;
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) load->OnLoadStart(this, main_frame_.get(), TT_EXPLICIT);
  PageDocument document = ParsePageDocument(result.body, result.url);
  if (document.title.empty()) document.title = result.url;
  status_ = result.response->GetStatus();
  RunScripts(navigation, document, 0, {}, result.url);
}

// Fetches the document's scripts one after another, in document order, then
// hands them to the renderer in that order.
void BrowserImpl::RunScripts(int navigation, PageDocument document, size_t next,
                             std::vector<std::string> codes, std::string document_url) {
  if (navigation != navigation_ || closed_) return;
  while (next < document.scripts.size() && document.scripts[next].src.empty()) {
    codes.push_back(document.scripts[next].code);
    ++next;
  }
  if (next < document.scripts.size()) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL(document.scripts[next].src);
    ResourceOrigin origin;
    origin.browser = this;
    origin.frame = main_frame_.get();
    origin.client = client_;
    CefRefPtr<BrowserImpl> self(this);
    LoadResource(origin, request,
                 [self, navigation, document, next, codes, document_url](
                     const ResourceResult& result) {
                   CefPostTask(TID_UI, base::Closure([=]() mutable {
                                 // A script that fails to load is skipped, as in a browser.
                                 codes.push_back(result.error == 0 ? result.body : std::string());
                                 self->RunScripts(navigation, document, next + 1, codes,
                                                  document_url);
                               }));
                 });
    return;
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    const PageScript& script = document.scripts[i];
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetInt(0, id_);
    args->SetInt(1, id_);
    args->SetString(2, codes[i]);
    args->SetString(3, script.src.empty() ? document_url : script.src);
    args->SetInt(4, script.src.empty() ? script.line : 1);
    args->SetInt(5, 0);
    SendToRenderer(command::kExecuteScript, args);
  }
  // The renderer runs commands in order: this answer comes after the scripts.
  CefRefPtr<BrowserImpl> self(this);
  std::string title = document.title;
  Evaluate("0", [self, navigation, title](bool, const std::string&) {
    self->FinishLoad(navigation, title, self->status_);
  });
}

void BrowserImpl::FinishLoad(int navigation, const std::string& title, int status) {
  if (navigation != navigation_ || closed_) return;
  CefRefPtr<CefDisplayHandler> display = client_ ? client_->GetDisplayHandler() : nullptr;
  if (display) display->OnTitleChange(this, title);
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) load->OnLoadEnd(this, main_frame_.get(), status);
  SetLoading(false);
}

void BrowserImpl::Evaluate(const std::string& code,
                           std::function<void(bool, const std::string&)> done) {
  int request_id = renderer_->AddScriptWaiter(done);
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, id_);
  args->SetInt(1, id_);
  args->SetString(2, code);
  args->SetString(3, url());
  args->SetInt(4, 1);
  args->SetInt(5, request_id);
  // Without a renderer no answer would ever come.
  if (!SendToRenderer(command::kExecuteScript, args)) {
    renderer_->RemoveScriptWaiter(request_id);
    done(false, "No renderer");
  }
}

void BrowserImpl::Reload() {
  if (PostedToUi(this, [](BrowserImpl* browser) { browser->Reload(); })) return;
  std::string current = url();
  if (!current.empty()) Navigate(current, false);
}

void BrowserImpl::StopLoad() {
  if (PostedToUi(this, [](BrowserImpl* browser) { browser->StopLoad(); })) return;
  if (!loading_) return;
  ++navigation_;
  FailLoad(ERR_ABORTED, url());
}

void BrowserImpl::OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) {
  if (closed_) return;
  if (name == command::kProcessMessage) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(args->GetString(2));
    CefRefPtr<CefListValue> arguments = args->GetList(3);
    if (arguments) {
      CefRefPtr<CefListValue> target = message->GetArgumentList();
      for (size_t i = 0; i < arguments->GetSize(); ++i) {
        target->SetValue(i, arguments->GetValue(i));
      }
    }
    if (client_) client_->OnProcessMessageReceived(this, main_frame_.get(), PID_RENDERER, message);
  } else if (name == command::kConsoleMessage) {
    CefRefPtr<CefDisplayHandler> display = client_ ? client_->GetDisplayHandler() : nullptr;
    if (display) {
      display->OnConsoleMessage(this, static_cast<cef_log_severity_t>(args->GetInt(2)),
                                args->GetString(3), args->GetString(4), args->GetInt(5));
    }
  } else if (name == command::kLoadURL) {
    Navigate(args->GetString(2).ToString(), false);
  } else if (name == command::kJSDialog) {
    RunDialog(args);
  } else if (name == command::kOpenWindow) {
    OpenPopup(this, args->GetString(2).ToString(), args->GetString(3).ToString(),
              args->GetString(4).ToString(), false);
  } else if (name == command::kHttpRequest) {
    RunPageRequest(args);
  }
}

void BrowserImpl::RunDialog(CefRefPtr<CefListValue> args) {
  int reply_id = args->GetInt(2);
  auto type = static_cast<cef_jsdialog_type_t>(args->GetInt(3));
  CefRefPtr<DialogCallback> callback(new DialogCallback(this, reply_id));
  CefRefPtr<CefJSDialogHandler> handler = client_ ? client_->GetJSDialogHandler() : nullptr;
  bool suppress = false;
  if (handler && handler->OnJSDialog(this, args->GetString(6), type, args->GetString(4),
                                     args->GetString(5), callback.get(), suppress) &&
      !suppress) {
    return;
  }
  // No dialog of its own: alert returns, confirm gives false, prompt null.
  callback->Continue(false, CefString());
}

void BrowserImpl::RunPageRequest(CefRefPtr<CefListValue> args) {
  int reply_id = args->GetInt(2);
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(ResolveUrl(url(), args->GetString(4).ToString()));
  request->SetMethod(args->GetString(3));
  CefRequest::HeaderMap headers;
  CefRefPtr<CefListValue> names = args->GetList(7);
  CefRefPtr<CefListValue> values = args->GetList(8);
  for (size_t i = 0; names && values && i < names->GetSize(); ++i) {
    headers.emplace(names->GetString(i), values->GetString(i));
  }
  request->SetHeaderMap(headers);
  if (args->GetBool(6)) {
    std::string body = args->GetString(5).ToString();
    CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
    element->SetToBytes(body.size(), body.data());
    CefRefPtr<CefPostData> post_data = CefPostData::Create();
    post_data->AddElement(element);
    request->SetPostData(post_data);
  }
  ResourceOrigin origin;
  origin.browser = this;
  origin.frame = main_frame_.get();
  origin.client = client_;
  CefRefPtr<BrowserImpl> self(this);
  LoadResource(origin, request, [self, reply_id](const ResourceResult& result) {
    CefRefPtr<CefListValue> reply = CefListValue::Create();
    reply->SetInt(0, reply_id);
    reply->SetInt(1, result.error);
    reply->SetInt(2, result.response->GetStatus());
    reply->SetString(3, result.response->GetStatusText());
    reply->SetString(4, result.body);
    CefResponse::HeaderMap headers;
    result.response->GetHeaderMap(headers);
    std::string raw;
    for (const auto& header : headers) {
      raw += header.first.ToString() + ": " + header.second.ToString() + "\r\n";
    }
    reply->SetString(5, raw);
    CefPostTask(TID_UI, base::Closure([self, reply] {
                  self->SendToRenderer(command::kPageReply, reply);
                }));
  });
}

void BrowserImpl::OnRendererGone() {
  if (closed_) return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, id_);
  args->SetInt(1, id_);
  args->SetBool(2, IsPopup());
  SendToRenderer(command::kBrowserCreated, args);
  CefRefPtr<CefRequestHandler> handler = client_ ? client_->GetRequestHandler() : nullptr;
  if (handler) handler->OnRenderProcessTerminated(this, TS_PROCESS_CRASHED);
}

void BrowserImpl::CloseBrowser(bool force_close) {
  if (PostedToUi(this, [force_close](BrowserImpl* browser) { browser->CloseBrowser(force_close); })) {
    return;
  }
  if (closed_ || !hwnd_) return;
  if (force_close) {
    DestroyWindow(hwnd_);
    return;
  }
  if (close_requested_) {
    // The top-level window is being closed for us: let it go.
    if (GetAncestor(hwnd_, GA_ROOT) == hwnd_) DestroyWindow(hwnd_);
    return;
  }
  close_requested_ = true;
  CefRefPtr<CefLifeSpanHandler> life_span = client_ ? client_->GetLifeSpanHandler() : nullptr;
  if (life_span && life_span->DoClose(this)) return;
  PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_CLOSE, 0, 0);
}

bool BrowserImpl::TryCloseBrowser() {
  // There is no unload step: once DoClose has run the close is accepted, and
  // the top-level window's next close notification may let it go.
  if (closed_ || close_requested_) return true;
  CloseBrowser(false);
  return false;
}

void BrowserImpl::SetFocus(bool focus) {
  if (PostedToUi(this, [focus](BrowserImpl* browser) { browser->SetFocus(focus); })) return;
  if (!focus || !hwnd_) return;
  CefRefPtr<CefFocusHandler> handler = client_ ? client_->GetFocusHandler() : nullptr;
  if (handler && handler->OnSetFocus(this, FOCUS_SOURCE_SYSTEM)) return;
  ::SetFocus(hwnd_);
}

void BrowserImpl::OnGotFocus() {
  CefRefPtr<CefFocusHandler> handler = client_ ? client_->GetFocusHandler() : nullptr;
  if (handler) handler->OnGotFocus(this);
}

void BrowserImpl::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                               const CefBrowserSettings& settings, const CefPoint& point) {
  if (PostedToUi(this, [windowInfo, client, settings, point](BrowserImpl* browser) {
        browser->ShowDevTools(windowInfo, client, settings, point);
      })) {
    return;
  }
  if (devtools_) {
    devtools_->SetFocus(true);
    return;
  }
  CefRefPtr<BrowserImpl> self(this);
  CreateBrowserAsync(windowInfo, client, "about:blank", settings, request_context_, this,
                     [self](CefRefPtr<BrowserImpl> devtools) {
                       self->devtools_ = devtools;
                       if (devtools) devtools->devtools_owner_ = self;
                     });
}

void BrowserImpl::CloseDevTools() {
  if (PostedToUi(this, [](BrowserImpl* browser) { browser->CloseDevTools(); })) return;
  if (devtools_) devtools_->CloseBrowser(true);
}

void BrowserImpl::OnWindowDestroyed() {
  if (closed_) return;
  closed_ = true;
  hwnd_ = nullptr;
  ++navigation_;
  auto& live = LiveBrowsers();
  CefRefPtr<BrowserImpl> self(this);
  live.erase(std::remove_if(live.begin(), live.end(),
                            [this](const CefRefPtr<BrowserImpl>& entry) { return entry.get() == this; }),
             live.end());
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, id_);
  SendToRenderer(command::kBrowserDestroyed, args);
  renderer_->OnBrowserClosed();
  if (devtools_) devtools_->CloseBrowser(true);
  CefPostTask(TID_UI, base::Closure([self] {
                if (self->devtools_owner_) {
                  self->devtools_owner_->devtools_ = nullptr;
                  self->devtools_owner_ = nullptr;
                }
                CefRefPtr<CefLifeSpanHandler> life_span =
                    self->client_ ? self->client_->GetLifeSpanHandler() : nullptr;
                if (life_span) life_span->OnBeforeClose(self.get());
              }));
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                  int start_line) {
  CefRefPtr<BrowserImpl> browser = Browser();
  if (!browser) return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, browser->GetIdentifier());
  args->SetInt(1, id_);
  args->SetString(2, code);
  args->SetString(3, script_url);
  args->SetInt(4, start_line);
  args->SetInt(5, 0);
  CefPostTask(TID_UI, base::Closure([browser, args] {
                browser->SendToRenderer(command::kExecuteScript, args);
              }));
}

void FrameImpl::SendProcessMessage(CefProcessId target_process,
                                   CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<BrowserImpl> browser = Browser();
  if (!browser || target_process != PID_RENDERER || !message) return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, browser->GetIdentifier());
  args->SetInt(1, id_);
  args->SetString(2, message->GetName());
  args->SetList(3, message->GetArgumentList()->Copy());
  CefPostTask(TID_UI, base::Closure([browser, args] {
                browser->SendToRenderer(command::kProcessMessage, args);
              }));
}

bool CreateBrowserAsync(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                        const std::string& url, const CefBrowserSettings& settings,
                        CefRefPtr<CefRequestContext> request_context,
                        CefRefPtr<BrowserImpl> opener,
                        std::function<void(CefRefPtr<BrowserImpl>)> created) {
  return CefPostTask(TID_UI, base::Closure([=] {
    CefRefPtr<BrowserImpl> browser(new BrowserImpl(g_next_browser_id++, window_info, client,
                                                   settings, request_context, opener));
    if (!browser->Open()) {
      if (created) created(nullptr);
      return;
    }
    if (created) created(browser);
    CefRefPtr<CefLifeSpanHandler> life_span = client ? client->GetLifeSpanHandler() : nullptr;
    if (life_span) life_span->OnAfterCreated(browser.get());
    if (!url.empty()) browser->Navigate(url, false);
  }));
}

CefPopupFeatures ParsePopupFeatures(const std::string& features) {
  CefPopupFeatures parsed;
  size_t start = 0;
  while (start < features.size()) {
    size_t end = features.find(',', start);
    if (end == std::string::npos) end = features.size();
    std::string item = features.substr(start, end - start);
    start = end + 1;
    size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    std::string name = item.substr(0, equals);
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int value = std::atoi(item.c_str() + equals + 1);
    if (name == "left" || name == "screenx") {
      parsed.x = value;
      parsed.xSet = 1;
    } else if (name == "top" || name == "screeny") {
      parsed.y = value;
      parsed.ySet = 1;
    } else if (name == "width" || name == "innerwidth") {
      parsed.width = value;
      parsed.widthSet = 1;
    } else if (name == "height" || name == "innerheight") {
      parsed.height = value;
      parsed.heightSet = 1;
    }
  }
  return parsed;
}

void OpenPopup(CefRefPtr<BrowserImpl> opener, const std::string& url,
               const std::string& frame_name, const std::string& features_text,
               bool user_gesture) {
  if (!opener || opener->closed()) return;
  CefWindowInfo window_info;
  window_info.SetAsPopup(nullptr, CefString());
  CefRefPtr<CefClient> client = opener->client();
  CefBrowserSettings settings = opener->settings();
  CefRefPtr<CefDictionaryValue> extra_info;
  bool no_javascript_access = false;
  CefPopupFeatures features = ParsePopupFeatures(features_text);
  if (features.xSet) window_info.x = features.x;
  if (features.ySet) window_info.y = features.y;
  if (features.widthSet) window_info.width = features.width;
  if (features.heightSet) window_info.height = features.height;
  CefRefPtr<CefLifeSpanHandler> life_span = client ? client->GetLifeSpanHandler() : nullptr;
  std::string target = ResolveUrl(opener->url(), url);
  if (life_span &&
      life_span->OnBeforePopup(opener.get(), opener->GetMainFrame(), target, frame_name,
                               WOD_NEW_FOREGROUND_TAB, user_gesture, features, window_info,
                               client, settings, extra_info, &no_javascript_access)) {
    return;
  }
  CreateBrowserAsync(window_info, client, target, settings, opener->GetRequestContext(), opener,
                     nullptr);
}

void SetRendererMode(RendererHost::Mode mode) { g_renderer_mode = mode; }

std::vector<CefRefPtr<CefBrowser>> GetLiveBrowsers() {
  std::vector<CefRefPtr<CefBrowser>> browsers;
  for (const auto& browser : LiveBrowsers()) browsers.push_back(browser.get());
  return browsers;
}

namespace {

BrowserImpl* Impl(CefRefPtr<CefBrowser> browser) {
  return browser ? FindBrowser(browser->GetIdentifier()) : nullptr;
}

}  // namespace

DWORD GetRendererProcessId(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->RendererProcessId() : 0;
}

CefBrowserSettings GetBrowserSettings(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->settings() : CefBrowserSettings();
}

CefWindowInfo GetBrowserWindowInfo(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  return impl ? impl->window_info() : CefWindowInfo();
}

void EvaluateInPage(CefRefPtr<CefBrowser> browser, const std::string& expression,
                    std::function<void(bool ok, const std::string& value)> done) {
  BrowserImpl* impl = Impl(browser);
  if (!impl) {
    done(false, "No such browser");
    return;
  }
  impl->Evaluate(expression, std::move(done));
}

void SimulateUserNavigation(CefRefPtr<CefBrowser> browser, const std::string& url) {
  BrowserImpl* impl = Impl(browser);
  if (impl) impl->Navigate(url, true);
}

void SimulateDraggableRegions(CefRefPtr<CefBrowser> browser,
                              const std::vector<CefDraggableRegion>& regions) {
  BrowserImpl* impl = Impl(browser);
  CefRefPtr<CefDragHandler> handler =
      impl && impl->client() ? impl->client()->GetDragHandler() : nullptr;
  if (handler) handler->OnDraggableRegionsChanged(impl, impl->GetMainFrame(), regions);
}

void SimulateTakeFocus(CefRefPtr<CefBrowser> browser, bool next) {
  BrowserImpl* impl = Impl(browser);
  CefRefPtr<CefFocusHandler> handler =
      impl && impl->client() ? impl->client()->GetFocusHandler() : nullptr;
  if (handler) handler->OnTakeFocus(impl, next);
}

void SimulateGotFocus(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  if (impl) impl->OnGotFocus();
}

void SimulateRendererCrash(CefRefPtr<CefBrowser> browser) {
  BrowserImpl* impl = Impl(browser);
  if (!impl) return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(0, impl->GetIdentifier());
  args->SetInt(1, impl->GetIdentifier());
  impl->SendToRenderer(command::kReleaseContext, args);
  CefRefPtr<CefRequestHandler> handler =
      impl->client() ? impl->client()->GetRequestHandler() : nullptr;
  if (handler) handler->OnRenderProcessTerminated(impl, TS_PROCESS_CRASHED);
}

}  // namespace cefstandin

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefDictionaryValue>,
                                   CefRefPtr<CefRequestContext> request_context) {
  return cefstandin::CreateBrowserAsync(windowInfo, client, url.ToString(), settings,
                                        request_context, nullptr, nullptr);
}
