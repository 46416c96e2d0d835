// One end of the connection between a browser and a renderer: two
// anonymous pipes carrying length-prefixed commands (see value_wire.h).

#ifndef STANDINS_CEF_SRC_PIPE_CHANNEL_H_
#define STANDINS_CEF_SRC_PIPE_CHANNEL_H_

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "include/cef_values.h"

namespace cefstandin {

class PipeChannel {
 public:
  // Called on the channel's reader thread for each command that arrives.
  typedef std::function<void(const std::string& name,
                             CefRefPtr<CefListValue> args)>
      CommandCallback;
  // Called once on the reader thread when the other end has gone or sent
  // something unreadable, after this end stopped sending; no command
  // follows.
  typedef std::function<void()> ClosedCallback;

  // Takes both handles.
  PipeChannel(HANDLE read, HANDLE write);
  // Closes the writing end and waits for the reader thread, which ends when
  // the other side closes its writing end.
  ~PipeChannel();

  void Start(CommandCallback on_command, ClosedCallback on_closed);
  // Any thread. False once the channel is closed or broken.
  bool Send(const std::string& name, CefRefPtr<CefListValue> args);
  // Closes the writing end: the other side sees the end of the stream.
  void CloseWrite();

 private:
  void ReadLoop(CommandCallback on_command, ClosedCallback on_closed);

  HANDLE read_;
  std::mutex write_mutex_;
  HANDLE write_;
  std::thread reader_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PIPE_CHANNEL_H_
