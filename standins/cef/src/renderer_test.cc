/*
 * Drives a Renderer directly, with no pipe or message loop: a fixture feeds it encoded commands
 * through OnCommand. It records both the handler callbacks, through EventLog, and the commands the
 * renderer sends back, through Describe. The tests check the order of callbacks through a page's
 * life, which process messages are delivered by browser and frame, and script results. They also
 * check the rules by which command structs are encoded and decoded.
 */
#include "standins/cef/src/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standins/cef/src/renderer_commands.h"

namespace {

using cefstandin::Renderer;
namespace command = cefstandin::command;
using cefstandin::Decode;
using cefstandin::Encode;

// Writes each callback as one text line, so a test can compare the whole sequence with one
// expected vector.
class EventLog : public CefRenderProcessHandler {
 public:
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    events.push_back("thread " + extra_info->GetString(0).ToString());
  }
  void OnWebKitInitialized() override { events.push_back("webkit"); }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override {
    events.push_back("browser " + std::to_string(browser->GetIdentifier()));
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    events.push_back("browser gone " + std::to_string(browser->GetIdentifier()));
  }
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    events.push_back("context " + frame->GetURL().ToString() +
                     (frame->IsMain() ? " main" : " sub") +
                     (CefV8Context::GetCurrentContext()->IsSame(context) ? " entered" : ""));
    contexts.push_back(context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    events.push_back("released " + frame->GetURL().ToString() +
                     (context->IsValid() ? " valid" : ""));
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    events.push_back("message " + message->GetName().ToString() + " frame " +
                     std::to_string(frame->GetIdentifier()) +
                     (source_process == PID_BROWSER ? " from browser" : "") + " arg " +
                     message->GetArgumentList()->GetString(0).ToString());
    // Every delivered message gets an "answer" back, so sent_ shows which messages reached the
    // handler.
    frame->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("answer"));
    // Only browser 1 reports the message as handled.
    return browser->GetIdentifier() == 1;
  }

  std::vector<std::string> events;
  std::vector<CefRefPtr<CefV8Context>> contexts;
  IMPLEMENT_REFCOUNTING(EventLog);
};

// What the renderer sent, as "<name> <message name or script result>".
std::string Describe(const std::string& name, CefRefPtr<CefListValue> args) {
  command::ProcessMessage message;
  if (name == command::ProcessMessage::kName && Decode(args, &message))
    return name + " " + message.name;
  command::ScriptResult result;
  if (name == command::ScriptResult::kName && Decode(args, &result))
    return name + " " + result.text;
  return name;
}

class RendererTest : public ::testing::Test {
 protected:
  RendererTest()
      : handler_(new EventLog()),
        renderer_(handler_.get(), [this](const std::string& name,
                                         CefRefPtr<CefListValue> args) {
          sent_.push_back(Describe(name, args));
          // Every send reports success, so the renderer never sees a failed channel.
          return true;
        }) {}

  CefRefPtr<EventLog> handler_;
  std::vector<std::string> sent_;
  Renderer renderer_;

  template <typename Command>
  void Run(const Command& command) {
    renderer_.OnCommand(Command::kName, Encode(command));
  }
  void CreateContext(int frame, const char* url) { Run(command::CreateContext{1, frame, url}); }
};

TEST_F(RendererTest, EventsComeInLifeOrder) {
  CefRefPtr<CefListValue> extra = CefListValue::Create();
  extra->SetString(0, "x");
  Run(command::Init{extra});
  Run(command::BrowserCreated{1, 10, false});
  CreateContext(10, "http://editor/a");
  CreateContext(11, "http://editor/frame");
  CreateContext(10, "http://editor/b");
  Run(command::BrowserDestroyed{1});

  // Init yields the thread and webkit events. Loading b into main frame 10 first releases a's
  // context. Destroying the browser releases every remaining context, b then frame, before
  // "browser gone". Each context is still valid when released.
  EXPECT_EQ(handler_->events,
            (std::vector<std::string>{
                "thread x", "webkit", "browser 1", "context http://editor/a main entered",
                "context http://editor/frame sub entered", "released http://editor/a valid",
                "context http://editor/b main entered", "released http://editor/b valid",
                "released http://editor/frame valid", "browser gone 1"}));
  // After the browser is gone, no recorded context remains valid.
  for (const auto& context : handler_->contexts)
    EXPECT_FALSE(context->IsValid());
}

TEST_F(RendererTest, ProcessMessagesReachTheHandlerWithTheirFrame) {
  Run(command::BrowserCreated{1, 10, false});
  CreateContext(11, "http://editor/frame");

  CefRefPtr<CefListValue> message_args = CefListValue::Create();
  message_args->SetString(0, "payload");
  Run(command::ProcessMessage{1, 11, "hello", message_args});
  // A browser the renderer does not know gets nothing delivered.
  Run(command::ProcessMessage{2, 11, "hello", message_args});

  // The events are "browser 1", one context and one message; the message addressed to browser 2
  // adds nothing.
  ASSERT_EQ(handler_->events.size(), 3u);
  EXPECT_EQ(handler_->events[2], "message hello frame 11 from browser arg payload");
  // One answer means the message to browser 2 was never delivered.
  EXPECT_EQ(sent_, (std::vector<std::string>{"ProcessMessage answer"}));
}

TEST_F(RendererTest, ScriptResultsAndUnknownFrames) {
  Run(command::BrowserCreated{1, 10, false});
  CreateContext(10, "http://editor/a");
  auto run = [this](int frame, const char* code, int request) {
    Run(command::ExecuteScript{1, frame, code, "t.js", 1, request});
  };
  // Request 1 gives "3". Request 0 still runs, making x 20, but sends no result. Frame 99 has no
  // context, so request 2 comes back as "No script context".
  run(10, "var x = 2; x + 1", 1);
  run(10, "x * 10", 0);
  run(99, "1", 2);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0], "ScriptResult 3");
  EXPECT_EQ(sent_[1], "ScriptResult No script context");
}

}  // namespace

namespace {

TEST(RendererCommandsTest, DecodeTakesOnlyWholeCommandsOfTheRightTypes) {
  const command::ExecuteScript script{1, 2, "code", "a.js", 3, 4};
  command::ExecuteScript back;
  ASSERT_TRUE(Decode(Encode(script), &back));
  EXPECT_EQ(back.browser_id, 1);
  EXPECT_EQ(back.frame_id, 2);
  EXPECT_EQ(back.code, "code");
  EXPECT_EQ(back.script_url, "a.js");
  EXPECT_EQ(back.start_line, 3);
  EXPECT_EQ(back.request_id, 4);

  CefRefPtr<CefListValue> shortened = Encode(script);
  // Dropping the last field, the request id, makes the list too short for an ExecuteScript.
  shortened->SetSize(5);
  EXPECT_FALSE(Decode(shortened, &back));
  CefRefPtr<CefListValue> mistyped = Encode(script);
  // Element 2 holds the code string; an int there is rejected.
  mistyped->SetInt(2, 7);
  EXPECT_FALSE(Decode(mistyped, &back));
  EXPECT_FALSE(Decode(nullptr, &back));
  // A shorter command reads the front of a longer one.
  command::BrowserAddress address;
  // BrowserAddress needs only the leading browser id, so any longer command decodes as one.
  ASSERT_TRUE(Decode(Encode(script), &address));
  EXPECT_EQ(address.browser_id, 1);
}

TEST(RendererCommandsTest, ListsTravelAsCopies) {
  CefRefPtr<CefListValue> arguments = CefListValue::Create();
  arguments->SetInt(0, 1);
  // Encoding copies the list, so the change to arguments on the next line does not reach encoded.
  CefRefPtr<CefListValue> encoded = Encode(command::ProcessMessage{1, 1, "m", arguments});
  arguments->SetInt(0, 2);
  command::ProcessMessage message;
  ASSERT_TRUE(Decode(encoded, &message));
  EXPECT_EQ(message.arguments->GetInt(0), 1);
  // A missing list arrives empty.
  ASSERT_TRUE(Decode(Encode(command::ProcessMessage{1, 1, "m", nullptr}), &message));
  EXPECT_EQ(message.arguments->GetSize(), 0u);
}

}  // namespace
