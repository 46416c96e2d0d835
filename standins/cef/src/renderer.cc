/*
 * Keeps the renderer process's view of browsers and frames and turns commands from the browser
 * process into CefRenderProcessHandler calls. Renderer::OnCommand dispatches by name: Init,
 * BrowserCreated, BrowserDestroyed, CreateContext, ReleaseContext, ExecuteScript and
 * ProcessMessage are handled here, and any other name goes to a handler added with
 * RegisterRendererCommand. Each RendererBrowser maps frame ids to RendererFrame objects, and each
 * frame holds at most one ScriptContext. Frames send their requests back through Renderer::Send.
 * Destroying a browser releases every frame's context and then detaches the frames, so frames
 * still referenced elsewhere send nothing afterwards.
 */
#include "standins/cef/src/renderer.h"

#include <mutex>
#include <vector>

#include "standins/cef/src/frame_without_editing.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/script_context.h"

namespace cefstandin {

class RendererFrame;

// The renderer's view of a browser; the host lives in the browser process.
class RendererBrowser : public CefBrowser {
 public:
  RendererBrowser(Renderer* renderer, int id, int main_frame_id, bool is_popup);

  CefRefPtr<RendererFrame> FindFrame(int frame_id);
  CefRefPtr<RendererFrame> GetOrAddFrame(int frame_id);
  std::vector<CefRefPtr<RendererFrame>> frames();
  // Cuts the frames loose once the browser is gone.
  void Detach();
  Renderer* renderer() { return renderer_; }

  // The renderer has no host object for a browser.
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  // Two browsers are the same when their identifiers match, even if they are different objects.
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == id_;
  }
  bool IsPopup() override { return is_popup_; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  // The count includes the main frame, which exists from construction.
  size_t GetFrameCount() override { return frames_.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;

 private:
  Renderer* renderer_;
  const int id_;
  const int main_frame_id_;
  const bool is_popup_;
  std::map<int, CefRefPtr<RendererFrame>> frames_;
  IMPLEMENT_REFCOUNTING(RendererBrowser);
};

class RendererFrame : public FrameWithoutEditing {
 public:
  RendererFrame(RendererBrowser* browser, int id, bool is_main)
      : browser_(browser), id_(id), is_main_(is_main) {}

  CefRefPtr<ScriptContext> context() { return context_; }
  void set_context(CefRefPtr<ScriptContext> context) { context_ = context; }
  void set_url(const CefString& url) { url_ = url; }
  void Detach() { browser_ = nullptr; }

  // A frame stays valid until its browser detaches it.
  bool IsValid() override { return browser_ != nullptr; }
  void LoadURL(const CefString& url) override {
    if (!browser_)
      return;
    browser_->renderer()->Send(command::LoadURL{browser_->GetIdentifier(), id_, url.ToString()});
  }
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override {
    // The self reference keeps the frame alive until the posted task runs.
    CefRefPtr<RendererFrame> self(this);
    const std::string text = code.ToString();
    const std::string url = script_url.ToString();
    PostFunction(TID_RENDERER, [self, text, url, start_line] {
      // The context is checked when the task runs, because it may have been released since the
      // post. Any result or error is discarded.
      if (self->context_)
        self->context_->RunScript(text, url, start_line, nullptr, nullptr);
    });
  }
  bool IsMain() override { return is_main_; }
  bool IsFocused() override { return is_main_; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override {
    // Every subframe reports the main frame as its parent. A main frame or a detached frame has
    // none.
    return is_main_ || !browser_ ? nullptr : browser_->GetMainFrame();
  }
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefV8Context> GetV8Context() override { return context_.get(); }
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override {
    // Only messages addressed to the browser process are forwarded, and only while the frame is
    // attached.
    if (target_process != PID_BROWSER || !message || !browser_)
      return;
    browser_->renderer()->Send(command::ProcessMessage{browser_->GetIdentifier(), id_,
                                                       message->GetName().ToString(),
                                                       message->GetArgumentList()});
  }

 private:
  // A plain pointer that Detach clears; the browser's map holds the counted references to frames.
  RendererBrowser* browser_;
  const int id_;
  const bool is_main_;
  CefString url_;
  CefRefPtr<ScriptContext> context_;
  IMPLEMENT_REFCOUNTING(RendererFrame);
};

RendererBrowser::RendererBrowser(Renderer* renderer, int id, int main_frame_id,
                                 bool is_popup)
    : renderer_(renderer), id_(id), main_frame_id_(main_frame_id), is_popup_(is_popup) {
  // The main frame exists from the start, so GetMainFrame finds it before any CreateContext.
  frames_[main_frame_id_] = new RendererFrame(this, main_frame_id_, true);
}

CefRefPtr<RendererFrame> RendererBrowser::FindFrame(int frame_id) {
  auto it = frames_.find(frame_id);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<RendererFrame> RendererBrowser::GetOrAddFrame(int frame_id) {
  CefRefPtr<RendererFrame> frame = FindFrame(frame_id);
  if (!frame) {
    // Frames other than the main one are added, as non-main, when a CreateContext first names
    // them.
    frame = new RendererFrame(this, frame_id, false);
    frames_[frame_id] = frame;
  }
  return frame;
}

std::vector<CefRefPtr<RendererFrame>> RendererBrowser::frames() {
  std::vector<CefRefPtr<RendererFrame>> list;
  for (auto& entry : frames_)
    list.push_back(entry.second);
  return list;
}

void RendererBrowser::Detach() {
  // Closes each context without calling OnContextReleased, then cuts each frame loose. The emptied
  // map makes GetFrameCount return 0.
  for (auto& entry : frames_) {
    if (entry.second->context())
      entry.second->context()->Close();
    entry.second->set_context(nullptr);
    entry.second->Detach();
  }
  frames_.clear();
}

bool RendererBrowser::HasDocument() {
  CefRefPtr<RendererFrame> main = FindFrame(main_frame_id_);
  // A document exists only while the main frame has a script context.
  return main && main->context();
}

CefRefPtr<CefFrame> RendererBrowser::GetMainFrame() {
  return FindFrame(main_frame_id_).get();
}

CefRefPtr<CefFrame> RendererBrowser::GetFrame(int64 identifier) {
  // Frames are stored under int ids, so the 64-bit identifier is narrowed to look one up.
  return FindFrame(static_cast<int>(identifier)).get();
}

void RendererBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  // Appends to the caller's vector without clearing it first.
  for (auto& entry : frames_)
    identifiers.push_back(entry.first);
}

namespace {

std::mutex g_commands_mutex;
std::map<std::string, RendererCommandHandler>& ExtraCommands() {
  // Allocated once and never freed, so it stays usable during static destruction.
  static auto* commands = new std::map<std::string, RendererCommandHandler>();
  return *commands;
}

}  // namespace

void RegisterRendererCommand(const std::string& name,
                             RendererCommandHandler handler) {
  std::lock_guard<std::mutex> lock(g_commands_mutex);
  // Registering a name again replaces the earlier handler.
  ExtraCommands()[name] = std::move(handler);
}

Renderer::Renderer(CefRefPtr<CefRenderProcessHandler> handler, SendFunction send)
    : handler_(handler), send_(std::move(send)) {}

Renderer::~Renderer() {
  // Contexts are closed here without handler callbacks.
  for (auto& entry : browsers_)
    entry.second->Detach();
}

bool Renderer::Send(const std::string& name, CefRefPtr<CefListValue> args) {
  return send_(name, args);
}

CefRefPtr<CefBrowser> Renderer::GetBrowser(int browser_id) {
  auto it = browsers_.find(browser_id);
  return it == browsers_.end() ? nullptr : it->second.get();
}

void Renderer::OnCommand(const std::string& name, CefRefPtr<CefListValue> args) {
  if (name == command::Init::kName) {
    command::Init init;
    // Both start-up calls are made, in this order, only when the command decodes.
    if (handler_ && Decode(args, &init)) {
      handler_->OnRenderThreadCreated(init.extra_info);
      handler_->OnWebKitInitialized();
    }
  } else if (name == command::BrowserCreated::kName) {
    command::BrowserCreated created;
    // A second BrowserCreated for a known id is ignored and the first browser is kept.
    if (!Decode(args, &created) || browsers_.count(created.browser_id))
      return;
    CefRefPtr<RendererBrowser> browser = new RendererBrowser(
        this, created.browser_id, created.main_frame_id, created.is_popup);
    browsers_[created.browser_id] = browser;
    if (handler_)
      handler_->OnBrowserCreated(browser.get());
  } else if (name == command::BrowserDestroyed::kName) {
    command::BrowserDestroyed destroyed;
    if (Decode(args, &destroyed))
      DestroyBrowser(destroyed.browser_id);
  } else if (name == command::CreateContext::kName) {
    command::CreateContext create;
    if (Decode(args, &create))
      CreateContext(create);
  } else if (name == command::ReleaseContext::kName) {
    command::ReleaseContext release;
    if (Decode(args, &release))
      ReleaseContext(release.browser_id, release.frame_id);
  } else if (name == command::ExecuteScript::kName) {
    command::ExecuteScript script;
    if (Decode(args, &script))
      ExecuteScript(script);
  } else if (name == command::ProcessMessage::kName) {
    command::ProcessMessage message;
    if (Decode(args, &message))
      DeliverProcessMessage(message);
  } else {
    RendererCommandHandler extra;
    {
      // The handler is copied under the lock and called after the lock is released. This lets a
      // handler register commands without deadlocking on the non-recursive mutex.
      std::lock_guard<std::mutex> lock(g_commands_mutex);
      auto it = ExtraCommands().find(name);
      if (it != ExtraCommands().end())
        extra = it->second;
    }
    if (extra)
      extra(*this, args);
  }
}

void Renderer::CreateContext(const command::CreateContext& create) {
  const int browser_id = create.browser_id;
  const int frame_id = create.frame_id;
  auto it = browsers_.find(browser_id);
  if (it == browsers_.end())
    return;
  // A context the frame already has is released first, so the handler sees OnContextReleased
  // before OnContextCreated for the same frame.
  ReleaseContext(browser_id, frame_id);
  CefRefPtr<RendererBrowser> browser = it->second;
  CefRefPtr<RendererFrame> frame = browser->GetOrAddFrame(frame_id);
  frame->set_url(create.url);

  ScriptContext::Hooks hooks;
  // Console output from the page is forwarded to the browser process with the browser and frame
  // ids it came from.
  hooks.console = [this, browser_id, frame_id](cef_log_severity_t level,
                                               const std::string& message,
                                               const std::string& source, int line) {
    Send(command::ConsoleMessage{browser_id, frame_id, level, message, source, line});
  };
  // The page's timers run as delayed tasks on the renderer thread.
  hooks.post_delayed = [](std::function<void()> task, int64 delay_ms) {
    return PostDelayedFunction(TID_RENDERER, std::move(task), delay_ms);
  };
  CefRefPtr<ScriptContext> context =
      ScriptContext::Create(browser.get(), frame.get(), std::move(hooks));
  frame->set_context(context);
  if (handler_) {
    // Entered, as CEF has it, so the handler can make objects at once.
    ScriptContext::Scope scope(context.get());
    handler_->OnContextCreated(browser.get(), frame.get(), context.get());
  }
}

void Renderer::ReleaseContext(int browser_id, int frame_id) {
  auto it = browsers_.find(browser_id);
  if (it == browsers_.end())
    return;
  CefRefPtr<RendererBrowser> browser = it->second;
  CefRefPtr<RendererFrame> frame = browser->FindFrame(frame_id);
  if (!frame || !frame->context())
    return;
  CefRefPtr<ScriptContext> context = frame->context();
  if (handler_) {
    ScriptContext::Scope scope(context.get());
    handler_->OnContextReleased(browser.get(), frame.get(), context.get());
  }
  // The context is cleared only after the handler returns, so the frame still shows it during
  // OnContextReleased.
  frame->set_context(nullptr);
  context->Close();
}

void Renderer::ExecuteScript(const command::ExecuteScript& script) {
  bool ok = false;
  // Used when the browser, the frame or its context is missing; ok stays false.
  std::string text = "No script context";
  CefRefPtr<CefBrowser> browser = GetBrowser(script.browser_id);
  CefRefPtr<RendererFrame> frame =
      browser ? static_cast<RendererBrowser*>(browser.get())->FindFrame(script.frame_id)
              : nullptr;
  if (frame && frame->context()) {
    std::string result, error;
    ok = frame->context()->RunScript(script.code, script.script_url, script.start_line,
                                     &result, &error);
    text = ok ? result : error;
  }
  // A request id of 0 means nobody waits for the result, so none is sent.
  if (script.request_id != 0)
    Send(command::ScriptResult{script.request_id, ok, text});
}

void Renderer::DeliverProcessMessage(const command::ProcessMessage& received) {
  auto it = browsers_.find(received.browser_id);
  if (it == browsers_.end() || !handler_)
    return;
  CefRefPtr<RendererBrowser> browser = it->second;
  CefRefPtr<RendererFrame> frame = browser->FindFrame(received.frame_id);
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(received.name);
  CefRefPtr<CefListValue> to = message->GetArgumentList();
  // The received arguments go one by one into the new message's own list.
  for (size_t i = 0; i < received.arguments->GetSize(); ++i)
    to->SetValue(i, received.arguments->GetValue(i));
  CefRefPtr<CefFrame> target =
      frame ? CefRefPtr<CefFrame>(frame.get()) : browser->GetMainFrame();
  handler_->OnProcessMessageReceived(browser.get(), target, PID_BROWSER, message);
}

void Renderer::DestroyBrowser(int browser_id) {
  auto it = browsers_.find(browser_id);
  if (it == browsers_.end())
    return;
  CefRefPtr<RendererBrowser> browser = it->second;
  // Every frame's context is released first, so the handler gets each OnContextReleased before
  // OnBrowserDestroyed.
  for (auto& frame : browser->frames())
    ReleaseContext(browser_id, static_cast<int>(frame->GetIdentifier()));
  // Erased before the handler runs, so GetBrowser no longer finds the browser during
  // OnBrowserDestroyed.
  browsers_.erase(it);
  if (handler_)
    handler_->OnBrowserDestroyed(browser.get());
  // Detached last, so the handler still sees the browser's frames.
  browser->Detach();
}

}  // namespace cefstandin
