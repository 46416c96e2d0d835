// One end of the connection between a browser and a renderer: two
// anonymous pipes carrying length-prefixed commands (see value_wire.h).
// Sends never wait for the other side to read: a thread of the channel
// writes them, in order.

#ifndef STANDINS_CEF_SRC_PIPE_CHANNEL_H_
#define STANDINS_CEF_SRC_PIPE_CHANNEL_H_

#include <windows.h>

#include <condition_variable>
#include <deque>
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
  // Closes the writing end and waits for the writer thread to write what
  // was sent and for the reader thread, which ends when the other side
  // closes its writing end. A peer that neither reads nor ends holds this
  // up: the owner of a child process ends it first.
  ~PipeChannel();

  void Start(CommandCallback on_command, ClosedCallback on_closed);
  // Any thread; queues the command and returns without waiting for the
  // other side. False once the channel is closed or broken.
  bool Send(const std::string& name, CefRefPtr<CefListValue> args);
  // Later sends fail; the other side sees the end of the stream behind the
  // commands sent before.
  void CloseWrite();

 private:
  void ReadLoop(CommandCallback on_command, ClosedCallback on_closed);
  void WriteLoop();

  HANDLE read_;
  HANDLE write_;  // the writer thread's
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::string> queue_;  // framed commands not yet written
  bool closed_ = false;
  std::thread writer_;
  std::thread reader_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PIPE_CHANNEL_H_
