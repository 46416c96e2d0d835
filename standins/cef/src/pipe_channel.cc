/*
 * Carries commands between processes over two pipe handles. Send frames each encoded command with
 * a four-byte little-endian length and queues it under mutex_. The writer thread, started by the
 * constructor, drains the queue in order, releasing the lock during each write. It closes the
 * write handle once closed_ is set and the queue is empty, or once a write fails. Start runs the
 * reader thread, which reads and decodes frames for on_command until the stream ends or cannot be
 * read, then stops sending and calls on_closed.
 */
#include "standins/cef/src/pipe_channel.h"

#include <cstdint>

#include "standins/cef/src/value_wire.h"

namespace cefstandin {
namespace {

bool WriteAll(HANDLE handle, const char* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // Writes go in chunks of at most 1 MiB (0x100000), so the DWORD count never overflows for
    // larger bodies. A zero-byte write counts as failure rather than looping forever.
    DWORD chunk = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
      return false;
    data += written;
    size -= written;
  }
  return true;
}

bool ReadAll(HANDLE handle, char* data, size_t size) {
  while (size > 0) {
    DWORD read = 0;
    // A zero-byte read means the other end closed its side.
    DWORD chunk = size > 0x100000 ? 0x100000 : static_cast<DWORD>(size);
    if (!ReadFile(handle, data, chunk, &read, nullptr) || read == 0)
      return false;
    data += read;
    size -= read;
  }
  return true;
}

}  // namespace

PipeChannel::PipeChannel(HANDLE read, HANDLE write)
    : read_(read), write_(write), writer_(&PipeChannel::WriteLoop, this) {}

PipeChannel::~PipeChannel() {
  // CloseWrite lets the writer finish the queue and exit. The reader is joined before read_ is
  // closed, so its thread never uses a closed handle.
  CloseWrite();
  writer_.join();
  if (reader_.joinable())
    reader_.join();
  CloseHandle(read_);
}

void PipeChannel::Start(CommandCallback on_command, ClosedCallback on_closed) {
  reader_ = std::thread(&PipeChannel::ReadLoop, this, std::move(on_command),
                        std::move(on_closed));
}

bool PipeChannel::Send(const std::string& name, CefRefPtr<CefListValue> args) {
  const std::string body = EncodeCommand(name, args);
  const uint32_t size = static_cast<uint32_t>(body.size());
  std::string framed(4, '\0');
  for (int i = 0; i < 4; ++i)
    framed[i] = static_cast<char>(size >> (8 * i));
  framed += body;
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_)
    return false;
  queue_.push_back(std::move(framed));
  queued_.notify_one();
  return true;
}

void PipeChannel::CloseWrite() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  queued_.notify_one();
}

void PipeChannel::WriteLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The thread wakes for a new frame or for closing. A close with frames still queued keeps
    // writing them, which is how CloseWrite ends the stream behind earlier commands.
    queued_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty())
      break;
    const std::string framed = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked during the write, so Send never waits on a pipe the peer is not reading.
    lock.unlock();
    const bool written = WriteAll(write_, framed.data(), framed.size());
    lock.lock();
    if (!written) {
      // The other side has gone: later sends fail at once.
      closed_ = true;
      queue_.clear();
      break;
    }
  }
  lock.unlock();
  CloseHandle(write_);
}

void PipeChannel::ReadLoop(CommandCallback on_command, ClosedCallback on_closed) {
  for (;;) {
    unsigned char header[4];
    if (!ReadAll(read_, reinterpret_cast<char*>(header), 4))
      break;
    // Rebuilds the length in the same byte order Send used. The top byte is widened first, because
    // shifting a promoted int by 24 can overflow.
    const uint32_t size = header[0] | (header[1] << 8) | (header[2] << 16) |
                          (static_cast<uint32_t>(header[3]) << 24);
    std::string body(size, '\0');
    // An empty body needs no read.
    if (size && !ReadAll(read_, &body[0], size))
      break;
    std::string name;
    CefRefPtr<CefListValue> args;
    // A body that does not decode ends the channel just as a broken pipe does.
    if (!DecodeCommand(body, &name, &args))
      break;
    on_command(name, args);
  }
  // The other side has gone: later sends fail at once instead of filling a
  // pipe nobody answers.
  CloseWrite();
  on_closed();
}

}  // namespace cefstandin
