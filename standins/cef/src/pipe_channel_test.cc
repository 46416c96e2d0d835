#include "standins/cef/src/pipe_channel.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "standins/cef/src/scoped_handle.h"

namespace {

using cefstandin::PipeChannel;
using cefstandin::ScopedHandle;

// Far more than any pipe's buffer.
const size_t kLargeText = 1 << 20;
const DWORD kWaitMs = 30000;

struct Pipe {
  Pipe() { CreatePipe(read.Receive(), write.Receive(), nullptr, 0); }
  ScopedHandle read;
  ScopedHandle write;
};

CefRefPtr<CefListValue> TextArgs(const std::string& text) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(0, text);
  return args;
}

// What one channel end received, in order, and whether it saw the end.
struct Received {
  ScopedHandle closed{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::vector<std::string> names;
  std::vector<size_t> sizes;
};

void StartRecording(PipeChannel* channel, Received* received) {
  channel->Start(
      [received](const std::string& name, CefRefPtr<CefListValue> args) {
        received->names.push_back(name);
        received->sizes.push_back(args->GetString(0).ToString().size());
      },
      [received] { SetEvent(received->closed.Get()); });
}

// A sender whose peer does not read (a renderer that is slow to start, or
// stuck) must not be held up: the UI thread sends to renderers.
TEST(PipeChannelTest, SendDoesNotWaitForThePeerToRead) {
  Pipe to_peer, from_peer;
  ASSERT_TRUE(to_peer.read.IsValid() && from_peer.read.IsValid());
  auto channel = std::make_unique<PipeChannel>(from_peer.read.Release(), to_peer.write.Release());

  ScopedHandle sent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread sender([&] {
    for (int i = 0; i < 3; ++i)
      channel->Send("large", TextArgs(std::string(kLargeText, 'a' + i)));
    channel->Send("small", TextArgs("z"));
    SetEvent(sent.Get());
  });
  const bool returned = WaitForSingleObject(sent.Get(), kWaitMs) == WAIT_OBJECT_0;
  EXPECT_TRUE(returned) << "Send waited for a peer that does not read";
  if (!returned) {
    // Breaking the pipe ends the blocked write.
    to_peer.read.Reset();
    sender.join();
    from_peer.write.Reset();
    return;
  }
  sender.join();

  // The peer starts reading late and gets everything, in order.
  PipeChannel peer(to_peer.read.Release(), from_peer.write.Release());
  Received received;
  StartRecording(&peer, &received);
  peer.CloseWrite();
  channel.reset();
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(received.closed.Get(), kWaitMs))
      << "the peer never saw the channel's end";
  EXPECT_EQ((std::vector<std::string>{"large", "large", "large", "small"}), received.names);
  EXPECT_EQ((std::vector<size_t>{kLargeText, kLargeText, kLargeText, 1}), received.sizes);
}

// Commands sent before the writing end closes arrive before the end; sends
// after it fail.
TEST(PipeChannelTest, CloseWriteEndsTheStreamBehindTheCommandsSentBefore) {
  Pipe to_peer, from_peer;
  PipeChannel channel(from_peer.read.Release(), to_peer.write.Release());
  PipeChannel peer(to_peer.read.Release(), from_peer.write.Release());
  Received received;
  StartRecording(&peer, &received);

  EXPECT_TRUE(channel.Send("first", TextArgs(std::string(kLargeText, 'f'))));
  EXPECT_TRUE(channel.Send("second", TextArgs("s")));
  channel.CloseWrite();
  EXPECT_FALSE(channel.Send("late", TextArgs("l")));

  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(received.closed.Get(), kWaitMs))
      << "the peer never saw the channel's end";
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), received.names);
}

// A peer that has gone: sends fail soon and the channel ends without
// waiting.
TEST(PipeChannelTest, SendsFailOnceThePeerHasGone) {
  Pipe to_peer, from_peer;
  PipeChannel channel(from_peer.read.Release(), to_peer.write.Release());
  Received received;
  StartRecording(&channel, &received);
  to_peer.read.Reset();
  from_peer.write.Reset();

  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(received.closed.Get(), kWaitMs))
      << "the channel never noticed that its peer had gone";
  EXPECT_FALSE(channel.Send("after", TextArgs("a")));
}

}  // namespace
