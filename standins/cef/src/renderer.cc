#include "standins/cef/src/renderer.h"

#include <mutex>
#include <vector>

#include "include/wrapper/cef_closure_task.h"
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

  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == id_;
  }
  bool IsPopup() override { return is_popup_; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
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

class RendererFrame : public CefFrame {
 public:
  RendererFrame(RendererBrowser* browser, int id, bool is_main)
      : browser_(browser), id_(id), is_main_(is_main) {}

  CefRefPtr<ScriptContext> context() { return context_; }
  void set_context(CefRefPtr<ScriptContext> context) { context_ = context; }
  void set_url(const CefString& url) { url_ = url; }
  void Detach() { browser_ = nullptr; }

  bool IsValid() override { return browser_ != nullptr; }
  // Editing needs a document, which this renderer does not model.
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void LoadURL(const CefString& url) override {
    if (!browser_)
      return;
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetInt(0, browser_->GetIdentifier());
    args->SetInt(1, id_);
    args->SetString(2, url);
    browser_->renderer()->Send(command::kLoadURL, args);
  }
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override {
    CefRefPtr<RendererFrame> self(this);
    const std::string text = code.ToString();
    const std::string url = script_url.ToString();
    CefPostTask(TID_RENDERER, base::Bind(
                                  [](CefRefPtr<RendererFrame> frame,
                                     const std::string& text,
                                     const std::string& url, int line) {
                                    if (frame->context_)
                                      frame->context_->RunScript(text, url, line,
                                                                 nullptr, nullptr);
                                  },
                                  self, text, url, start_line));
  }
  bool IsMain() override { return is_main_; }
  bool IsFocused() override { return is_main_; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override {
    return is_main_ || !browser_ ? nullptr : browser_->GetMainFrame();
  }
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  CefRefPtr<CefV8Context> GetV8Context() override { return context_.get(); }
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override {
    if (target_process != PID_BROWSER || !message || !browser_)
      return;
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetInt(0, browser_->GetIdentifier());
    args->SetInt(1, id_);
    args->SetString(2, message->GetName());
    args->SetList(3, message->GetArgumentList()->Copy());
    browser_->renderer()->Send(command::kProcessMessage, args);
  }

 private:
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
  frames_[main_frame_id_] = new RendererFrame(this, main_frame_id_, true);
}

CefRefPtr<RendererFrame> RendererBrowser::FindFrame(int frame_id) {
  auto it = frames_.find(frame_id);
  return it == frames_.end() ? nullptr : it->second;
}

CefRefPtr<RendererFrame> RendererBrowser::GetOrAddFrame(int frame_id) {
  CefRefPtr<RendererFrame> frame = FindFrame(frame_id);
  if (!frame) {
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
  return main && main->context();
}

CefRefPtr<CefFrame> RendererBrowser::GetMainFrame() {
  return FindFrame(main_frame_id_).get();
}

CefRefPtr<CefFrame> RendererBrowser::GetFrame(int64 identifier) {
  return FindFrame(static_cast<int>(identifier)).get();
}

void RendererBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  for (auto& entry : frames_)
    identifiers.push_back(entry.first);
}

namespace {

std::mutex g_commands_mutex;
std::map<std::string, RendererCommandHandler>& ExtraCommands() {
  static auto* commands = new std::map<std::string, RendererCommandHandler>();
  return *commands;
}

}  // namespace

void RegisterRendererCommand(const std::string& name,
                             RendererCommandHandler handler) {
  std::lock_guard<std::mutex> lock(g_commands_mutex);
  ExtraCommands()[name] = std::move(handler);
}

Renderer::Renderer(CefRefPtr<CefRenderProcessHandler> handler, SendFunction send)
    : handler_(handler), send_(std::move(send)) {}

Renderer::~Renderer() {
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
  if (name == command::kInit) {
    if (handler_) {
      CefRefPtr<CefListValue> extra_info = args->GetList(0);
      handler_->OnRenderThreadCreated(extra_info ? extra_info : CefListValue::Create());
      handler_->OnWebKitInitialized();
    }
  } else if (name == command::kBrowserCreated) {
    const int id = args->GetInt(0);
    if (browsers_.count(id))
      return;
    CefRefPtr<RendererBrowser> browser =
        new RendererBrowser(this, id, args->GetInt(1), args->GetBool(2));
    browsers_[id] = browser;
    if (handler_)
      handler_->OnBrowserCreated(browser.get());
  } else if (name == command::kBrowserDestroyed) {
    DestroyBrowser(args->GetInt(0));
  } else if (name == command::kCreateContext) {
    CreateContext(args);
  } else if (name == command::kReleaseContext) {
    ReleaseContext(args->GetInt(0), args->GetInt(1));
  } else if (name == command::kExecuteScript) {
    ExecuteScript(args);
  } else if (name == command::kProcessMessage) {
    DeliverProcessMessage(args);
  } else {
    RendererCommandHandler extra;
    {
      std::lock_guard<std::mutex> lock(g_commands_mutex);
      auto it = ExtraCommands().find(name);
      if (it != ExtraCommands().end())
        extra = it->second;
    }
    if (extra)
      extra(*this, args);
  }
}

void Renderer::CreateContext(CefRefPtr<CefListValue> args) {
  const int browser_id = args->GetInt(0);
  const int frame_id = args->GetInt(1);
  auto it = browsers_.find(browser_id);
  if (it == browsers_.end())
    return;
  ReleaseContext(browser_id, frame_id);
  CefRefPtr<RendererBrowser> browser = it->second;
  CefRefPtr<RendererFrame> frame = browser->GetOrAddFrame(frame_id);
  frame->set_url(args->GetString(2));

  ScriptContext::Hooks hooks;
  hooks.console = [this, browser_id, frame_id](cef_log_severity_t level,
                                               const std::string& message,
                                               const std::string& source, int line) {
    CefRefPtr<CefListValue> out = CefListValue::Create();
    out->SetInt(0, browser_id);
    out->SetInt(1, frame_id);
    out->SetInt(2, level);
    out->SetString(3, message);
    out->SetString(4, source);
    out->SetInt(5, line);
    Send(command::kConsoleMessage, out);
  };
  hooks.post_delayed = [](std::function<void()> task, int64 delay_ms) {
    return CefPostDelayedTask(TID_RENDERER, base::Closure(std::move(task)), delay_ms);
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
  frame->set_context(nullptr);
  context->Close();
}

void Renderer::ExecuteScript(CefRefPtr<CefListValue> args) {
  const int request_id = args->GetInt(5);
  bool ok = false;
  std::string text = "No script context";
  CefRefPtr<CefBrowser> browser = GetBrowser(args->GetInt(0));
  CefRefPtr<RendererFrame> frame =
      browser ? static_cast<RendererBrowser*>(browser.get())->FindFrame(args->GetInt(1))
              : nullptr;
  if (frame && frame->context()) {
    std::string result, error;
    ok = frame->context()->RunScript(args->GetString(2).ToString(),
                                     args->GetString(3).ToString(),
                                     args->GetInt(4), &result, &error);
    text = ok ? result : error;
  }
  if (request_id == 0)
    return;
  CefRefPtr<CefListValue> reply = CefListValue::Create();
  reply->SetInt(0, request_id);
  reply->SetBool(1, ok);
  reply->SetString(2, text);
  Send(command::kScriptResult, reply);
}

void Renderer::DeliverProcessMessage(CefRefPtr<CefListValue> args) {
  auto it = browsers_.find(args->GetInt(0));
  if (it == browsers_.end() || !handler_)
    return;
  CefRefPtr<RendererBrowser> browser = it->second;
  CefRefPtr<RendererFrame> frame = browser->FindFrame(args->GetInt(1));
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(args->GetString(2));
  CefRefPtr<CefListValue> from = args->GetList(3);
  CefRefPtr<CefListValue> to = message->GetArgumentList();
  for (size_t i = 0; from && i < from->GetSize(); ++i)
    to->SetValue(i, from->GetValue(i));
  CefRefPtr<CefFrame> target =
      frame ? CefRefPtr<CefFrame>(frame.get()) : browser->GetMainFrame();
  handler_->OnProcessMessageReceived(browser.get(), target, PID_BROWSER, message);
}

void Renderer::DestroyBrowser(int browser_id) {
  auto it = browsers_.find(browser_id);
  if (it == browsers_.end())
    return;
  CefRefPtr<RendererBrowser> browser = it->second;
  for (auto& frame : browser->frames())
    ReleaseContext(browser_id, static_cast<int>(frame->GetIdentifier()));
  browsers_.erase(it);
  if (handler_)
    handler_->OnBrowserDestroyed(browser.get());
  browser->Detach();
}

}  // namespace cefstandin
