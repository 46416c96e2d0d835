/*
 * Links browsers to a renderer host that starts on the first Send. In child-process mode each new
 * browser gets its own link; in in-process mode every browser shares one link that lives for the
 * process. ScriptResult replies go to the waiter with that request id, and other commands go to
 * the browser they name when that browser uses this link. When the renderer goes, the link drops
 * its host and waiters and tells its browsers, and the next Send starts a new renderer.
 */
#include "standins/cef/src/renderer_link.h"

#include <vector>

#include "standins/cef/src/browser_impl.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/runtime.h"

namespace cefstandin {
namespace {

RendererHost::Mode g_mode = RendererHost::kChildProcess;

}  // namespace

void RendererLink::SetMode(RendererHost::Mode mode) { g_mode = mode; }

std::shared_ptr<RendererLink> RendererLink::ForNewBrowser() {
  if (g_mode == RendererHost::kChildProcess) {
    return std::make_shared<RendererLink>(RendererHost::kChildProcess);
  }
  // Allocated once and never freed, so all in-process browsers get this same link.
  static auto* shared =
      new std::shared_ptr<RendererLink>(std::make_shared<RendererLink>(RendererHost::kInProcess));
  return *shared;
}

bool RendererLink::Send(const std::string& name, CefRefPtr<CefListValue> args) {
  // A child-mode link is retired once its browser closes and never starts another renderer.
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

void RendererLink::OnBrowserClosed() {
  if (mode_ != RendererHost::kChildProcess) return;
  retired_ = true;
  host_.reset();
  waiters_.clear();
}

DWORD RendererLink::ProcessId() const {
  return host_ && host_->process() ? GetProcessId(host_->process()) : 0;
}

// Ids count up from next_request_; a waiter is removed before it runs, so it runs at most once.
int RendererLink::AddScriptWaiter(ScriptDone done) {
  int id = next_request_++;
  waiters_[id] = std::move(done);
  return id;
}

void RendererLink::RemoveScriptWaiter(int id) { waiters_.erase(id); }

void RendererLink::OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) {
  // Keeps the link alive while a waiter or a browser handler might drop the last reference to it.
  std::shared_ptr<RendererLink> keep = shared_from_this();
  if (name == command::ScriptResult::kName) {
    command::ScriptResult result;
    if (!Decode(args, &result)) return;
    auto found = waiters_.find(result.request_id);
    if (found == waiters_.end()) return;
    ScriptDone done = std::move(found->second);
    waiters_.erase(found);
    done(result.ok, result.text);
    return;
  }
  // A renderer speaks only for the browsers it serves.
  command::BrowserAddress address;
  if (!Decode(args, &address)) return;
  BrowserImpl* browser = FindBrowser(address.browser_id);
  // Stops a renderer from driving browsers that another link serves.
  if (browser && browser->renderer_link() == this) {
    CefRefPtr<BrowserImpl> keep_browser(browser);
    keep_browser->OnRendererCommand(name, args);
  }
}

void RendererLink::OnRendererGone() {
  // The host is spent; the next command starts a new renderer.
  std::weak_ptr<RendererLink> weak = shared_from_this();
  // Posted rather than run here because Restart resets host_, and this call comes from within that
  // host's own task.
  PostFunction(TID_UI, [weak] {
    if (std::shared_ptr<RendererLink> link = weak.lock()) link->Restart();
  });
}

void RendererLink::Restart() {
  if (retired_) return;
  host_.reset();
  waiters_.clear();
  // The browsers are collected before any is told, so no notification runs during the walk over
  // LiveBrowsers().
  std::vector<CefRefPtr<BrowserImpl>> browsers;
  for (const auto& browser : LiveBrowsers()) {
    if (browser->renderer_link() == this) browsers.push_back(browser);
  }
  for (const auto& browser : browsers) browser->OnRendererGone();
}

}  // namespace cefstandin
