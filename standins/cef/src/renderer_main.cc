/*
 * Starts a renderer, either from a command-line switch that names two pipe handles or from handles
 * passed in directly, and pumps a message loop on the calling thread until the browser side
 * disconnects. Each command read from the pipe goes first to TakePageReply. Any command it does
 * not take is posted to the loop, so the Renderer handles it on that thread in arrival order. The
 * Renderer's own outgoing commands go back through the same channel.
 */
#include "standins/cef/src/renderer_main.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "standins/cef/src/function_task.h"
#include "standins/cef/src/page_globals.h"
#include "standins/cef/src/pipe_channel.h"
#include "standins/cef/src/renderer.h"
#include "standins/cef/src/threads.h"

namespace cefstandin {

const char kChannelSwitch[] = "cef-standin-channel";

int RunRendererProcess(CefRefPtr<CefCommandLine> command_line,
                       CefRefPtr<CefApp> application) {
  // "<read handle>,<write handle>" in hexadecimal.
  const std::string value = command_line->GetSwitchValue(kChannelSwitch);
  // Without a comma there are no two handles, for example when the switch is absent, so the
  // process exits with 1.
  const size_t comma = value.find(',');
  if (comma == std::string::npos)
    return 1;
  const uintptr_t read = std::strtoull(value.substr(0, comma).c_str(), nullptr, 16);
  const uintptr_t write = std::strtoull(value.substr(comma + 1).c_str(), nullptr, 16);
  // strtoull gives 0 for text that is not hexadecimal, so a zero on either side means the switch
  // could not be read.
  if (!read || !write)
    return 1;
  return RunRenderer(reinterpret_cast<HANDLE>(read), reinterpret_cast<HANDLE>(write),
                     application);
}

int RunRenderer(HANDLE read, HANDLE write, CefRefPtr<CefApp> application) {
  RegisterPageGlobals();
  LoopRunner loop;
  loop.BindToCurrentThread();
  RegisterThread(TID_RENDERER, &loop);
  CefRefPtr<CefRenderProcessHandler> handler =
      application ? application->GetRenderProcessHandler() : nullptr;
  {
    // The channel is declared before the renderer, so it is destroyed after it; the renderer's
    // send callback holds a reference to the channel.
    PipeChannel channel(read, write);
    Renderer renderer(handler, [&channel](const std::string& name,
                                          CefRefPtr<CefListValue> args) {
      return channel.Send(name, args);
    });
    channel.Start(
        [&loop, &renderer](const std::string& name, CefRefPtr<CefListValue> args) {
          // A reply that TakePageReply accepts is consumed here, on the channel's side, and never
          // queued to the loop.
          if (TakePageReply(name, args))
            return;
          loop.Post(MakeFunctionTask([&renderer, name, args] { renderer.OnCommand(name, args); }),
                    0);
        },
        // Behind the commands that came before the disconnect.
        [&loop] { loop.Post(MakeFunctionTask([&loop] { loop.Quit(); }), 0); });
    loop.Run();
    // Unregistered while the channel and the renderer still exist, just before the block ends and
    // destroys them.
    RegisterThread(TID_RENDERER, nullptr);
  }
  return 0;
}

}  // namespace cefstandin
