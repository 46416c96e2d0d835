#include "standins/cef/src/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standins/cef/src/renderer_commands.h"

namespace {

using cefstandin::Renderer;
namespace command = cefstandin::command;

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
    frame->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("answer"));
    return browser->GetIdentifier() == 1;
  }

  std::vector<std::string> events;
  std::vector<CefRefPtr<CefV8Context>> contexts;
  IMPLEMENT_REFCOUNTING(EventLog);
};

CefRefPtr<CefListValue> Args(int a, int b) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetInt(0, a);
  list->SetInt(1, b);
  return list;
}

CefRefPtr<CefListValue> ContextArgs(int frame, const char* url) {
  CefRefPtr<CefListValue> list = Args(1, frame);
  list->SetString(2, url);
  return list;
}

class RendererTest : public ::testing::Test {
 protected:
  RendererTest()
      : handler_(new EventLog()),
        renderer_(handler_.get(), [this](const std::string& name,
                                         CefRefPtr<CefListValue> args) {
          sent_.push_back(name + " " + args->GetString(2).ToString());
          return true;
        }) {}

  CefRefPtr<EventLog> handler_;
  std::vector<std::string> sent_;
  Renderer renderer_;
};

TEST_F(RendererTest, EventsComeInLifeOrder) {
  CefRefPtr<CefListValue> extra = CefListValue::Create();
  extra->SetString(0, "x");
  CefRefPtr<CefListValue> init = CefListValue::Create();
  init->SetList(0, extra);
  renderer_.OnCommand(command::kInit, init);
  CefRefPtr<CefListValue> created = Args(1, 10);
  created->SetBool(2, false);
  renderer_.OnCommand(command::kBrowserCreated, created);
  renderer_.OnCommand(command::kCreateContext, ContextArgs(10, "http://editor/a"));
  renderer_.OnCommand(command::kCreateContext, ContextArgs(11, "http://editor/frame"));
  renderer_.OnCommand(command::kCreateContext, ContextArgs(10, "http://editor/b"));
  renderer_.OnCommand(command::kBrowserDestroyed, Args(1, 0));

  EXPECT_EQ(handler_->events,
            (std::vector<std::string>{
                "thread x", "webkit", "browser 1", "context http://editor/a main entered",
                "context http://editor/frame sub entered", "released http://editor/a valid",
                "context http://editor/b main entered", "released http://editor/b valid",
                "released http://editor/frame valid", "browser gone 1"}));
  for (const auto& context : handler_->contexts)
    EXPECT_FALSE(context->IsValid());
}

TEST_F(RendererTest, ProcessMessagesReachTheHandlerWithTheirFrame) {
  CefRefPtr<CefListValue> created = Args(1, 10);
  renderer_.OnCommand(command::kBrowserCreated, created);
  renderer_.OnCommand(command::kCreateContext, ContextArgs(11, "http://editor/frame"));

  CefRefPtr<CefListValue> message = Args(1, 11);
  message->SetString(2, "hello");
  CefRefPtr<CefListValue> message_args = CefListValue::Create();
  message_args->SetString(0, "payload");
  message->SetList(3, message_args);
  renderer_.OnCommand(command::kProcessMessage, message);
  // A browser the renderer does not know gets nothing delivered.
  message->SetInt(0, 2);
  renderer_.OnCommand(command::kProcessMessage, message);

  ASSERT_EQ(handler_->events.size(), 3u);
  EXPECT_EQ(handler_->events[2], "message hello frame 11 from browser arg payload");
  EXPECT_EQ(sent_, (std::vector<std::string>{"ProcessMessage answer"}));
}

TEST_F(RendererTest, ScriptResultsAndUnknownFrames) {
  renderer_.OnCommand(command::kBrowserCreated, Args(1, 10));
  renderer_.OnCommand(command::kCreateContext, ContextArgs(10, "http://editor/a"));
  auto run = [this](int frame, const char* code, int request) {
    CefRefPtr<CefListValue> args = Args(1, frame);
    args->SetString(2, code);
    args->SetString(3, "t.js");
    args->SetInt(4, 1);
    args->SetInt(5, request);
    renderer_.OnCommand(command::kExecuteScript, args);
  };
  run(10, "var x = 2; x + 1", 1);
  run(10, "x * 10", 0);
  run(99, "1", 2);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0], "ScriptResult 3");
  EXPECT_EQ(sent_[1], "ScriptResult No script context");
}

}  // namespace
