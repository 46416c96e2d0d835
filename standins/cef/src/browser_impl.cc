/*
 * Implements the browser object: each BrowserImpl owns one main frame and a link to a renderer,
 * and it drives navigation on the UI thread. Navigate fetches the document through LoadResource,
 * and OnDocumentLoaded commits it and asks the renderer for a fresh context. RunScripts then
 * fetches external scripts one at a time and sends every script in order, and FinishLoad reports
 * the title and the end of loading once the renderer answers a trailing evaluation. A navigation
 * counter, raised by each new navigation, abort and close, lets late callbacks from older loads
 * find that they are stale and return. Public entry points called off the UI thread post
 * themselves there, and FrameImpl forwards its calls to the browser as posted tasks.
 */
#include "standins/cef/src/browser_impl.h"

#include <algorithm>
#include <atomic>

#include "include/cef_task.h"
#include "include/cef_v8.h"
#include "standins/cef/src/browser_page_requests.h"
#include "standins/cef/src/browser_popup.h"
#include "standins/cef/src/browser_window.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/renderer_link.h"

namespace cefstandin {
namespace {

// Shared by all browsers, starting at 1; the same number also serves as the main frame's
// identifier.
std::atomic<int> g_next_browser_id{1};

// The name goes to OnLoadError after "net::"; codes not listed fall back, so ERR_ABORTED gives
// "net::ERR_ABORTED" and an unknown code gives "net::ERR_FAILED".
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
    case ERR_CONTENT_LENGTH_MISMATCH: return "ERR_CONTENT_LENGTH_MISMATCH";
    default: return "ERR_FAILED";
  }
}

}  // namespace

// Allocated once and never deleted; it holds a reference to each open browser and keeps it alive
// from Open until OnWindowDestroyed removes it.
std::vector<CefRefPtr<BrowserImpl>>& LiveBrowsers() {
  static auto* browsers = new std::vector<CefRefPtr<BrowserImpl>>();
  return *browsers;
}

// A linear scan by identifier; the raw pointer stays valid only while the browser remains in the
// live list, and the result is null when no live browser has `id`.
BrowserImpl* FindBrowser(int id) {
  for (const auto& browser : LiveBrowsers()) {
    if (browser->GetIdentifier() == id) return browser.get();
  }
  return nullptr;
}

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

// Detach clears the frame's back-pointer, so a FrameImpl still held elsewhere sees no browser and
// ignores calls.
BrowserImpl::~BrowserImpl() { main_frame_->Detach(); }

std::string BrowserImpl::url() const {
  std::lock_guard<std::mutex> lock(url_lock_);
  return url_;
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() { return main_frame_.get(); }

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) {
  // Only the main frame exists, and its identifier equals the browser id; any other identifier
  // gives null.
  return identifier == id_ ? main_frame_.get() : nullptr;
}

// A windowed browser must get its native window first and fails without one; only after that does
// the browser join the live list and announce itself to the renderer.
bool BrowserImpl::Open() {
  if (!windowless()) {
    hwnd_ = CreateBrowserWindow(window_info_, this);
    if (!hwnd_) return false;
    window_info_.window = hwnd_;
  }
  LiveBrowsers().push_back(this);
  // The renderer learns the browser id, the main frame id (the same number) and whether the
  // browser is a popup.
  SendToRenderer(command::BrowserCreated{id_, id_, IsPopup()});
  return true;
}

bool BrowserImpl::SendToRenderer(const std::string& name, CefRefPtr<CefListValue> args) {
  return renderer_->Send(name, args);
}

DWORD BrowserImpl::RendererProcessId() const { return renderer_->ProcessId(); }

// Returns false on the UI thread, so the caller carries on in place; elsewhere it posts `call`
// with a reference that keeps the browser alive until the task runs, and returns true so the
// caller returns.
bool BrowserImpl::PostedToUi(std::function<void(BrowserImpl*)> call) {
  if (CefCurrentlyOn(TID_UI)) return false;
  CefRefPtr<BrowserImpl> self(this);
  PostFunction(TID_UI, [self, call] { call(self.get()); });
  return true;
}

void BrowserImpl::Navigate(const std::string& url, bool user_gesture) {
  if (closed_) return;
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  CefRefPtr<CefRequestHandler> request_handler = client_ ? client_->GetRequestHandler() : nullptr;
  // A request handler that returns true cancels the navigation before any state has changed.
  if (request_handler &&
      request_handler->OnBeforeBrowse(this, main_frame_.get(), request, user_gesture, false)) {
    return;
  }
  // A navigation under way is replaced: it ends as aborted, and loading
  // goes on without a second start.
  if (loading_) AbortNavigation();
  // This number tags every callback of the navigation; callbacks carrying an older number are
  // dropped.
  int navigation = ++navigation_;
  loading_url_ = url;
  SetLoading(true);
  CefRefPtr<CefDisplayHandler> display = client_ ? client_->GetDisplayHandler() : nullptr;
  if (display) display->OnAddressChange(this, main_frame_.get(), url);

  ResourceOrigin origin;
  origin.browser = this;
  origin.frame = main_frame_.get();
  origin.client = client_;
  origin.is_navigation = true;
  CefRefPtr<BrowserImpl> self(this);
  // The result is posted to the UI thread before OnDocumentLoaded sees it, and `self` keeps the
  // browser alive meanwhile.
  navigation_load_ =
      LoadResource(origin, request, [self, navigation, url](const ResourceResult& result) {
        PostFunction(TID_UI, [self, navigation, url, result] {
          self->OnDocumentLoaded(navigation, url, result);
        });
      });
  // A null load means the request never started, so the navigation fails at once with ERR_FAILED
  // and loading ends.
  if (!navigation_load_) FailLoad(ERR_FAILED, url);
}

void BrowserImpl::SetLoading(bool loading) {
  // Only real changes reach OnLoadingStateChange, and back and forward are always reported as
  // unavailable.
  if (loading == loading_) return;
  loading_ = loading;
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) load->OnLoadingStateChange(this, loading, false, false);
}

void BrowserImpl::ReportLoadError(int error, const std::string& url) {
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) {
    load->OnLoadError(this, main_frame_.get(), static_cast<cef_errorcode_t>(error),
                      std::string("net::") + ErrorName(error), url);
  }
}

void BrowserImpl::FailLoad(int error, const std::string& url) {
  // The error is reported while loading is still true, and loading ends only after it.
  navigation_load_ = nullptr;
  ReportLoadError(error, url);
  SetLoading(false);
}

// Raising the counter first makes the cancelled load's late result stale; the error names the URL
// being loaded, and the loading state is left for the caller to settle.
void BrowserImpl::AbortNavigation() {
  ++navigation_;
  CancelLoad(&navigation_load_);
  ReportLoadError(ERR_ABORTED, loading_url_);
}

void BrowserImpl::CancelLoad(CefRefPtr<ResourceLoad>* load) {
  // The member is cleared before Cancel runs, so anything Cancel triggers sees no current load.
  CefRefPtr<ResourceLoad> cancelled = *load;
  *load = nullptr;
  if (cancelled) cancelled->Cancel();
}

void BrowserImpl::OnDocumentLoaded(int navigation, const std::string& url,
                                   const ResourceResult& result) {
  // Results that are stale or arrive after close are ignored.
  if (navigation != navigation_ || closed_) return;
  navigation_load_ = nullptr;
  if (result.error != 0) {
    // Nothing committed: the current document stays.
    FailLoad(result.error, url);
    return;
  }
  // The new document commits: it replaces the old one, its context and the
  // requests the old page had under way.
  {
    std::lock_guard<std::mutex> lock(url_lock_);
    url_ = url;
  }
  has_document_ = true;
  page_text_.StartPage(url);
  RepaintPageText();
  // Loads the old page started are cancelled only at commit; a failed navigation leaves them
  // running.
  CancelPageLoads();
  // Context and globals are sent before any script, and the renderer runs commands in the order it
  // receives them.
  SendToRenderer(command::CreateContext{id_, id_, url});
  SendToRenderer(command::InstallPageGlobals{id_, id_});
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) load->OnLoadStart(this, main_frame_.get(), TT_EXPLICIT);
  PageDocument document = ParsePageDocument(result.body, result.url);
  // A document without a title shows its final URL as its title.
  if (document.title.empty()) document.title = result.url;
  status_ = result.response->GetStatus();
  // Script handling starts at index 0 with no code gathered; inline scripts are attributed to the
  // response URL.
  RunScripts(navigation, document, 0, {}, result.url);
}

void BrowserImpl::AddPageLoad(CefRefPtr<ResourceLoad> load) {
  // A load registered after close is cancelled instead of kept.
  if (closed_) {
    load->Cancel();
    return;
  }
  page_loads_.insert(load);
}

void BrowserImpl::RemovePageLoad(CefRefPtr<ResourceLoad> load) { page_loads_.erase(load); }

void BrowserImpl::CancelPageLoads() {
  // Swapping first leaves page_loads_ empty while the loads are cancelled, so a RemovePageLoad
  // triggered by Cancel never touches the set being iterated.
  std::set<CefRefPtr<ResourceLoad>> loads;
  loads.swap(page_loads_);
  for (const auto& load : loads) load->Cancel();
}

// Fetches the document's scripts one after another, in document order, then
// hands them to the renderer in that order.
void BrowserImpl::RunScripts(int navigation, PageDocument document, size_t next,
                             std::vector<std::string> codes, std::string document_url) {
  if (navigation != navigation_ || closed_) return;
  // Inline scripts are gathered at once, stopping at the first script with a src: [inline A, src
  // B, inline C] gathers A, fetches B, then gathers C on the next call.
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
    // The fetch is held in navigation_load_, so a new navigation, StopLoad or close cancels it
    // just as it would the document load.
    navigation_load_ = LoadResource(
        origin, request,
        [self, navigation, document, next, codes, document_url](const ResourceResult& result) {
          PostFunction(TID_UI, [=]() mutable {
            // Closing also raises the counter, so this one check drops fetches that finish after
            // close as well.
            if (navigation != self->navigation_) return;
            self->navigation_load_ = nullptr;
            // A script that fails to load is skipped, as in a browser.
            codes.push_back(result.error == 0 ? result.body : std::string());
            self->RunScripts(navigation, document, next + 1, codes, document_url);
          });
        });
    return;
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    const PageScript& script = document.scripts[i];
    SendToRenderer(command::ExecuteScript{id_, id_, codes[i],
                                          script.src.empty() ? document_url : script.src,
                                          script.src.empty() ? script.line : 1, 0});
  }
  // The renderer runs commands in order: this answer comes after the scripts.
  CefRefPtr<BrowserImpl> self(this);
  std::string title = document.title;
  // The value of "0" is ignored; its answer only shows that every script sent before it has run.
  Evaluate("0", [self, navigation, title](bool, const std::string&) {
    // status_ is read when the answer arrives; FinishLoad itself drops the call if a newer
    // navigation has begun.
    self->FinishLoad(navigation, title, self->status_);
  });
}

// The title change is reported before OnLoadEnd, and loading ends last.
void BrowserImpl::FinishLoad(int navigation, const std::string& title, int status) {
  if (navigation != navigation_ || closed_) return;
  page_text_.SetTitle(title);
  RepaintPageText();
  CefRefPtr<CefDisplayHandler> display = client_ ? client_->GetDisplayHandler() : nullptr;
  if (display) display->OnTitleChange(this, title);
  CefRefPtr<CefLoadHandler> load = client_ ? client_->GetLoadHandler() : nullptr;
  if (load) load->OnLoadEnd(this, main_frame_.get(), status);
  SetLoading(false);
}

// Windowless browsers schedule a paint of their view; windowed ones invalidate their whole window,
// and one without a window does nothing.
void BrowserImpl::RepaintPageText() {
  if (windowless())
    ScheduleViewPaint();
  else if (hwnd_)
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void BrowserImpl::Evaluate(const std::string& code,
                           std::function<void(bool, const std::string&)> done) {
  // The waiter is registered first so that its id can travel with the command.
  int request_id = renderer_->AddScriptWaiter(done);
  // Without a renderer no answer would ever come.
  if (!SendToRenderer(command::ExecuteScript{id_, id_, code, url(), 1, request_id})) {
    // The waiter that will never be answered is dropped, and `done` then reports failure at once.
    renderer_->RemoveScriptWaiter(request_id);
    done(false, "No renderer");
  }
}

void BrowserImpl::Reload() {
  if (PostedToUi([](BrowserImpl* browser) { browser->Reload(); })) return;
  std::string current = url();
  // Reloading navigates again to the committed URL; with nothing committed it does nothing.
  if (!current.empty()) Navigate(current, false);
}

void BrowserImpl::StopLoad() {
  if (PostedToUi([](BrowserImpl* browser) { browser->StopLoad(); })) return;
  // With nothing loading there is nothing to stop; otherwise the load ends as ERR_ABORTED and
  // loading stops.
  if (!loading_) return;
  AbortNavigation();
  SetLoading(false);
}

void BrowserImpl::OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) {
  // After close every renderer command is dropped, and a command that fails to decode is ignored.
  if (closed_) return;
  if (name == command::ProcessMessage::kName) {
    command::ProcessMessage received;
    if (!Decode(args, &received)) return;
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(received.name);
    CefRefPtr<CefListValue> target = message->GetArgumentList();
    // The arguments are copied one by one into the new message's list.
    for (size_t i = 0; i < received.arguments->GetSize(); ++i) {
      target->SetValue(i, received.arguments->GetValue(i));
    }
    // Delivered as coming from the renderer for the main frame; the client's return value is
    // ignored.
    if (client_) client_->OnProcessMessageReceived(this, main_frame_.get(), PID_RENDERER, message);
  } else if (name == command::ConsoleMessage::kName) {
    command::ConsoleMessage console;
    if (!Decode(args, &console)) return;
    // Console lines also go into the browser's own page text, which is repainted before the client
    // hears about them.
    page_text_.AddConsoleLine(console.message);
    RepaintPageText();
    CefRefPtr<CefDisplayHandler> display = client_ ? client_->GetDisplayHandler() : nullptr;
    if (display) {
      display->OnConsoleMessage(this, static_cast<cef_log_severity_t>(console.level),
                                console.message, console.source, console.line);
    }
  } else if (name == command::LoadURL::kName) {
    command::LoadURL load;
    // A load the renderer asks for goes through Navigate without a user gesture, so OnBeforeBrowse
    // can still cancel it.
    if (Decode(args, &load)) Navigate(load.url, false);
  } else if (name == command::JSDialog::kName) {
    command::JSDialog dialog;
    if (Decode(args, &dialog)) RunJSDialog(this, dialog);
  } else if (name == command::OpenWindow::kName) {
    command::OpenWindow open;
    if (Decode(args, &open)) OpenPopup(this, open.url, open.frame_name, open.features, false);
  } else if (name == command::HttpRequest::kName) {
    command::HttpRequest request;
    if (Decode(args, &request)) RunHttpRequest(this, request);
  }
}

void BrowserImpl::OnRendererGone() {
  if (closed_) return;
  // The renderer is told about the browser again before the client hears TS_PROCESS_CRASHED; the
  // document is not reloaded.
  SendToRenderer(command::BrowserCreated{id_, id_, IsPopup()});
  CefRefPtr<CefRequestHandler> handler = client_ ? client_->GetRequestHandler() : nullptr;
  if (handler) handler->OnRenderProcessTerminated(this, TS_PROCESS_CRASHED);
}

void BrowserImpl::CloseBrowser(bool force_close) {
  if (PostedToUi([force_close](BrowserImpl* browser) { browser->CloseBrowser(force_close); })) {
    return;
  }
  if (windowless()) {
    if (closed_) return;
    // No window to close: the browser ends as soon as DoClose lets it.
    CefRefPtr<CefLifeSpanHandler> life_span = client_ ? client_->GetLifeSpanHandler() : nullptr;
    // A forced close skips DoClose; otherwise DoClose returning true keeps the browser.
    if (!force_close && life_span && life_span->DoClose(this)) return;
    OnWindowDestroyed();
    return;
  }
  // Nothing is done once closed or when there is no window.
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
  CefRefPtr<CefLifeSpanHandler> life_span = client_ ? client_->GetLifeSpanHandler() : nullptr;
  // The application that handles the close itself leaves no close under way:
  // a later request asks DoClose again.
  if (life_span && life_span->DoClose(this)) return;
  // The WM_CLOSE is posted rather than sent, so the root window handles it after this call
  // returns.
  close_requested_ = true;
  PostMessageW(GetAncestor(hwnd_, GA_ROOT), WM_CLOSE, 0, 0);
}

bool BrowserImpl::TryCloseBrowser() {
  // There is no unload step: once DoClose has let the close go on it is
  // accepted, and the top-level window's next close notification may let
  // the window go.
  if (closed_ || close_requested_) return true;
  // Answers false even when DoClose lets the close go on; a later call then finds close_requested_
  // set and answers true.
  CloseBrowser(false);
  return false;
}

void BrowserImpl::SetFocus(bool focus) {
  if (PostedToUi([focus](BrowserImpl* browser) { browser->SetFocus(focus); })) return;
  // Only gaining focus is handled; a request to lose focus, or a browser without a window, does
  // nothing.
  if (!focus || !hwnd_) return;
  CefRefPtr<CefFocusHandler> handler = client_ ? client_->GetFocusHandler() : nullptr;
  // A focus handler that returns true keeps the focus from moving.
  if (handler && handler->OnSetFocus(this, FOCUS_SOURCE_SYSTEM)) return;
  ::SetFocus(hwnd_);
}

void BrowserImpl::OnGotFocus() {
  CefRefPtr<CefFocusHandler> handler = client_ ? client_->GetFocusHandler() : nullptr;
  if (handler) handler->OnGotFocus(this);
}

void BrowserImpl::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                               const CefBrowserSettings& settings, const CefPoint& point) {
  if (PostedToUi([windowInfo, client, settings, point](BrowserImpl* browser) {
        browser->ShowDevTools(windowInfo, client, settings, point);
      })) {
    return;
  }
  // A second request only refocuses the devtools browser that already exists.
  if (devtools_) {
    devtools_->SetFocus(true);
    return;
  }
  CefRefPtr<BrowserImpl> self(this);
  // Devtools open as a popup of this browser on about:blank with the same request context; both
  // sides link when creation finishes, and a failed creation leaves devtools_ null.
  CreateBrowserAsync(windowInfo, client, "about:blank", settings, request_context_, this,
                     [self](CefRefPtr<BrowserImpl> devtools) {
                       self->devtools_ = devtools;
                       if (devtools) devtools->devtools_owner_ = self;
                     });
}

void BrowserImpl::CloseDevTools() {
  if (PostedToUi([](BrowserImpl* browser) { browser->CloseDevTools(); })) return;
  if (devtools_) devtools_->CloseBrowser(true);
}

void BrowserImpl::DownloadImage(const CefString& image_url, bool, uint32, bool,
                                CefRefPtr<CefDownloadImageCallback> callback) {
  // Without a callback nothing happens; otherwise the image is never fetched, and the callback
  // gets status 0 and a null image from a posted task.
  if (!callback) return;
  const CefString url = image_url;
  PostFunction(TID_UI, [callback, url] { callback->OnDownloadImageFinished(url, 0, nullptr); });
}

void BrowserImpl::OnWindowDestroyed() {
  // Runs only once: the closed_ flag makes any later call return at once.
  if (closed_) return;
  closed_ = true;
  hwnd_ = nullptr;
  // Raising the counter makes every pending load and script callback stale.
  ++navigation_;
  CancelLoad(&navigation_load_);
  CancelPageLoads();
  auto& live = LiveBrowsers();
  // `self` keeps the browser alive, since erasing it from the live list may drop the last other
  // reference.
  CefRefPtr<BrowserImpl> self(this);
  live.erase(std::remove_if(live.begin(), live.end(),
                            [this](const CefRefPtr<BrowserImpl>& entry) { return entry.get() == this; }),
             live.end());
  SendToRenderer(command::BrowserDestroyed{id_});
  renderer_->OnBrowserClosed();
  // Devtools opened from this browser close along with it.
  if (devtools_) devtools_->CloseBrowser(true);
  // OnBeforeClose comes in a later UI task, after the owner has dropped its devtools link, so it
  // runs after this call returns.
  PostFunction(TID_UI, [self] {
                if (self->devtools_owner_) {
                  self->devtools_owner_->devtools_ = nullptr;
                  self->devtools_owner_ = nullptr;
                }
                CefRefPtr<CefLifeSpanHandler> life_span =
                    self->client_ ? self->client_->GetLifeSpanHandler() : nullptr;
                if (life_span) life_span->OnBeforeClose(self.get());
              });
}

void FrameImpl::Detach() {
  std::lock_guard<std::mutex> lock(lock_);
  browser_ = nullptr;
}

// Returns a copy taken under the lock, so the caller never reads the list while another thread
// appends to it.
std::vector<std::string> FrameImpl::editing_commands() {
  std::lock_guard<std::mutex> lock(lock_);
  return editing_commands_;
}

void FrameImpl::RecordEditingCommand(const char* command) {
  std::lock_guard<std::mutex> lock(lock_);
  editing_commands_.push_back(command);
}

// The reference is taken under the lock, so it keeps the browser alive for the caller's whole call
// even if Detach runs meanwhile.
CefRefPtr<BrowserImpl> FrameImpl::Browser() {
  std::lock_guard<std::mutex> lock(lock_);
  return browser_;
}

// Empty once detached; otherwise it is the committed URL, not the one still loading.
CefString FrameImpl::GetURL() {
  CefRefPtr<BrowserImpl> browser = Browser();
  return browser ? browser->url() : std::string();
}

// Script contexts live in the renderer.
CefRefPtr<CefV8Context> FrameImpl::GetV8Context() { return nullptr; }

// The browser reference is taken on the calling thread; the navigation itself runs later on the UI
// thread.
void FrameImpl::LoadURL(const CefString& url) {
  CefRefPtr<BrowserImpl> browser = Browser();
  if (!browser) return;
  std::string target = url.ToString();
  PostFunction(TID_UI, [browser, target] { browser->Navigate(target, false); });
}

void FrameImpl::ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                  int start_line) {
  CefRefPtr<BrowserImpl> browser = Browser();
  if (!browser) return;
  // The command is built from copies of the strings, so the posted task needs nothing from the
  // caller.
  command::ExecuteScript script{browser->GetIdentifier(), id_, code.ToString(),
                                script_url.ToString(), start_line, 0};
  PostFunction(TID_UI, [browser, script] { browser->SendToRenderer(script); });
}

void FrameImpl::SendProcessMessage(CefProcessId target_process,
                                   CefRefPtr<CefProcessMessage> message) {
  CefRefPtr<BrowserImpl> browser = Browser();
  // Only messages to the renderer are sent, and a detached frame or a null message is dropped; the
  // argument list is copied, so the caller may change its message afterwards.
  if (!browser || target_process != PID_RENDERER || !message) return;
  command::ProcessMessage sent{browser->GetIdentifier(), id_, message->GetName().ToString(),
                               message->GetArgumentList()->Copy()};
  PostFunction(TID_UI, [browser, sent] { browser->SendToRenderer(sent); });
}

bool CreateBrowserAsync(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                        const std::string& url, const CefBrowserSettings& settings,
                        CefRefPtr<CefRequestContext> request_context,
                        CefRefPtr<BrowserImpl> opener,
                        std::function<void(CefRefPtr<BrowserImpl>)> created) {
  // Returns whether posting succeeded, not whether creation did; the browser is built, opened and
  // navigated later on the UI thread.
  return PostFunction(TID_UI, [=] {
    CefRefPtr<BrowserImpl> browser(new BrowserImpl(g_next_browser_id++, window_info, client,
                                                   settings, request_context, opener));
    if (!browser->Open()) {
      if (created) created(nullptr);
      return;
    }
    // `created` hears of the browser before the client's OnAfterCreated, and both come before the
    // first navigation, so the browser can be kept before any load callback.
    if (created) created(browser);
    CefRefPtr<CefLifeSpanHandler> life_span = client ? client->GetLifeSpanHandler() : nullptr;
    if (life_span) life_span->OnAfterCreated(browser.get());
    // An empty URL leaves the browser with no document.
    if (!url.empty()) browser->Navigate(url, false);
  });
}

}  // namespace cefstandin

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefDictionaryValue>,
                                   CefRefPtr<CefRequestContext> request_context) {
  // The extra-info dictionary is ignored; true means only that creation was posted, with no opener
  // and no completion callback.
  return cefstandin::CreateBrowserAsync(windowInfo, client, url.ToString(), settings,
                                        request_context, nullptr, nullptr);
}
