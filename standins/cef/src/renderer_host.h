// The browser-process end of one renderer: starts the renderer (a child
// process of this executable with --type=renderer, or a thread of this
// process), sends it commands and hands its commands to a client on the UI
// thread. The command vocabulary is in renderer_commands.h.
//
// Use, on the UI thread:
//   host = RendererHost::Start(client, RendererHost::kChildProcess);
//   host->Send(command::BrowserCreated{browser_id, main_frame_id, false});
//   ... client->OnRendererCommand(name, args) for each renderer command ...
//   host.reset();  // disconnects; the renderer ends
//
// Before the renderer starts, the browser process handler's
// OnRenderProcessThreadCreated fills the list that reaches the renderer's
// OnRenderThreadCreated, and OnBeforeChildProcessLaunch sees a child's
// command line. Commands from the renderer are always delivered by posted UI
// tasks, never within the call that caused them, and stop once the host is
// gone.

#ifndef STANDINS_CEF_SRC_RENDERER_HOST_H_
#define STANDINS_CEF_SRC_RENDERER_HOST_H_

#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "include/cef_app.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/scoped_handle.h"

namespace cefstandin {

class PipeChannel;

class RendererHost {
 public:
  class Client {
   public:
    virtual ~Client() {}
    virtual void OnRendererCommand(const std::string& name,
                                   CefRefPtr<CefListValue> args) = 0;
    // The renderer has ended or broken the connection. Last call.
    virtual void OnRendererGone() {}
  };

  enum Mode {
    kChildProcess,
    // On a thread of this process, with the application object given to
    // SetInProcessRendererApp; one such renderer at a time.
    kInProcess,
  };

  // UI thread, after CefInitialize. Null when the renderer cannot start.
  static std::unique_ptr<RendererHost> Start(Client* client, Mode mode);
  // The renderer-role application object of in-process renderers.
  static void SetInProcessRendererApp(CefRefPtr<CefApp> application);

  // Disconnects and waits for the renderer to end.
  ~RendererHost();

  // Any thread. False when the renderer is gone.
  bool Send(const std::string& name, CefRefPtr<CefListValue> args);
  template <typename Command>
  bool Send(const Command& command) {
    return Send(Command::kName, Encode(command));
  }
  // The child's process handle (null for an in-process renderer).
  HANDLE process() const { return process_.Get(); }

 private:
  struct Shared;
  RendererHost();
  void Disconnect();
  static void DisconnectAll();

  std::shared_ptr<Shared> shared_;
  std::unique_ptr<PipeChannel> channel_;
  ScopedHandle process_;
  std::thread in_process_thread_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RENDERER_HOST_H_
