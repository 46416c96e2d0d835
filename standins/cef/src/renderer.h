// The renderer side: the renderer's views of browsers and frames, their
// script contexts, and the CefRenderProcessHandler events. Lives on the
// renderer's main thread (TID_RENDERER); commands arrive there one task each.

#ifndef STANDINS_CEF_SRC_RENDERER_H_
#define STANDINS_CEF_SRC_RENDERER_H_

#include <functional>
#include <map>
#include <string>

#include "include/cef_render_process_handler.h"
#include "standins/cef/src/renderer_commands.h"

namespace cefstandin {

class RendererBrowser;

class Renderer {
 public:
  // Sends a command to the browser process; false when it cannot.
  typedef std::function<bool(const std::string& name,
                             CefRefPtr<CefListValue> args)>
      SendFunction;

  Renderer(CefRefPtr<CefRenderProcessHandler> handler, SendFunction send);
  // Releases what is left without telling the handler: the process ends.
  ~Renderer();

  void OnCommand(const std::string& name, CefRefPtr<CefListValue> args);
  bool Send(const std::string& name, CefRefPtr<CefListValue> args);
  // Sends a renderer command (renderer_commands.h).
  template <typename Command>
  bool Send(const Command& command) {
    return Send(Command::kName, Encode(command));
  }

  CefRefPtr<CefBrowser> GetBrowser(int browser_id);
  CefRefPtr<CefRenderProcessHandler> handler() { return handler_; }

 private:
  void CreateContext(const command::CreateContext& create);
  void ReleaseContext(int browser_id, int frame_id);
  void ExecuteScript(const command::ExecuteScript& script);
  void DeliverProcessMessage(const command::ProcessMessage& received);
  void DestroyBrowser(int browser_id);

  CefRefPtr<CefRenderProcessHandler> handler_;
  SendFunction send_;
  std::map<int, CefRefPtr<RendererBrowser>> browsers_;
};

// Further commands for the renderer, by name; register before renderers
// start. Built-in names cannot be replaced.
typedef std::function<void(Renderer& renderer, CefRefPtr<CefListValue> args)>
    RendererCommandHandler;
void RegisterRendererCommand(const std::string& name,
                             RendererCommandHandler handler);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_RENDERER_H_
