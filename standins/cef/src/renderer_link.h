// A renderer serving browsers: one per browser in a child process, as in
// CEF; in-process renderers are limited to one, so all browsers share it.
// The renderer is started by the first command and again after it has gone
// (then each of its browsers hears OnRendererGone). UI thread.

#ifndef STANDINS_CEF_SRC_RENDERER_LINK_H_
#define STANDINS_CEF_SRC_RENDERER_LINK_H_

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "include/cef_values.h"
#include "standins/cef/src/renderer_host.h"

namespace cefstandin {

class RendererLink : public RendererHost::Client,
                     public std::enable_shared_from_this<RendererLink> {
 public:
  typedef std::function<void(bool ok, const std::string& text)> ScriptDone;

  // Where the renderers of browsers made from now on run; the default is a
  // child process of this executable.
  static void SetMode(RendererHost::Mode mode);
  static std::shared_ptr<RendererLink> ForNewBrowser();

  explicit RendererLink(RendererHost::Mode mode) : mode_(mode) {}

  // False when no renderer runs or can be started.
  bool Send(const std::string& name, CefRefPtr<CefListValue> args);

  // A browser of this link has closed. A child renderer served only that
  // browser: it ends now and no later command starts another.
  void OnBrowserClosed();

  DWORD ProcessId() const;

  // A waiter for the ScriptResult of the request id returned.
  int AddScriptWaiter(ScriptDone done);
  void RemoveScriptWaiter(int id);

  // RendererHost::Client
  void OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) override;
  void OnRendererGone() override;

 private:
  void Restart();

  const RendererHost::Mode mode_;
  std::unique_ptr<RendererHost> host_;
  bool retired_ = false;
  bool shutdown_hooked_ = false;
  std::map<int, ScriptDone> waiters_;
  int next_request_ = 1;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RENDERER_LINK_H_
