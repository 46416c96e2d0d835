/*
 * Tests how ClientAppRenderer hands render-process events to its delegates, with this file
 * supplying CreateDelegates so each test picks them. MakeApp fills g_next_delegates, builds the
 * app that takes them from CreateDelegates, and then empties both globals. Each Recorder appends
 * "name event" to g_calls, and the tests compare that log against the expected order. The
 * load-handler and process-message tests also check that the search stops at the first delegate
 * that answers.
 */
#include "CEF_Container/shared/renderer/client_app_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client {
namespace {

// What the next ClientAppRenderer is given by CreateDelegates below.
std::vector<CefRefPtr<ClientAppRenderer::Delegate>> g_next_delegates;
// Log of delegate calls in the order they happened. MakeApp and TearDown empty it, so each test
// sees only its own calls.
std::vector<std::string> g_calls;

// A bare refcounted handler; the tests only compare its pointer.
class LoadHandler : public CefLoadHandler {
  IMPLEMENT_REFCOUNTING(LoadHandler);
};

// Delegate that logs every callback under its name. Its arguments are never touched, so tests can
// pass nullptr for them.
class Recorder : public ClientAppRenderer::Delegate {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}

  void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefListValue>) override {
    Add("thread");
  }
  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer>) override { Add("webkit"); }
  void OnBrowserCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>) override {
    Add("browser");
  }
  void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>) override {
    Add("browser-gone");
  }
  CefRefPtr<CefLoadHandler> GetLoadHandler(CefRefPtr<ClientAppRenderer>) override {
    Add("load-handler");
    return load_handler;
  }
  void OnContextCreated(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                        CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) override {
    Add("context");
  }
  void OnContextReleased(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                         CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>) override {
    Add("released");
  }
  void OnUncaughtException(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                           CefRefPtr<CefFrame>, CefRefPtr<CefV8Context>,
                           CefRefPtr<CefV8Exception>, CefRefPtr<CefV8StackTrace>) override {
    Add("exception");
  }
  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                            CefRefPtr<CefFrame>, CefRefPtr<CefDOMNode>) override {
    Add("focus");
  }
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer>, CefRefPtr<CefBrowser>,
                                CefRefPtr<CefFrame>, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    Add("message " + message->GetName().ToString());
    // Claims the message only when its name equals takes_message, which lets a test choose where
    // the search stops.
    return message->GetName().ToString() == takes_message;
  }

  // Returned as is by GetLoadHandler; left null unless a test sets it.
  CefRefPtr<CefLoadHandler> load_handler;
  std::string takes_message;

 private:
  void Add(const std::string& event) { g_calls.push_back(name_ + " " + event); }

  std::string name_;
  IMPLEMENT_REFCOUNTING(Recorder);
};

class ClientAppRendererTest : public ::testing::Test {
 protected:
  // Makes the delegates first, then adds them in reverse order of making, so
  // an order that followed their addresses would show.
  CefRefPtr<ClientAppRenderer> MakeApp(const std::vector<CefRefPtr<Recorder>>& made_in_order) {
    // Reversing here means made {c, b, a} is added as a, b, c, so the expected order is the
    // reverse of construction.
    g_next_delegates.assign(made_in_order.rbegin(), made_in_order.rend());
    CefRefPtr<ClientAppRenderer> app = new ClientAppRenderer();
    // Emptied so a later ClientAppRenderer does not take these delegates as well.
    g_next_delegates.clear();
    // Drops any calls made while the app was being built, so tests count only the calls they
    // trigger.
    g_calls.clear();
    return app;
  }

  void TearDown() override { g_calls.clear(); }
};

TEST_F(ClientAppRendererTest, IsOnlyItsOwnRenderProcessHandler) {
  CefRefPtr<ClientAppRenderer> app = MakeApp({});
  // Asked through the CefApp interface to check the handlers the app reports to CEF.
  CefRefPtr<CefApp> as_app = app.get();
  EXPECT_EQ(static_cast<CefRenderProcessHandler*>(app.get()),
            as_app->GetRenderProcessHandler().get());
  EXPECT_EQ(nullptr, as_app->GetBrowserProcessHandler().get());
  EXPECT_EQ(nullptr, as_app->GetResourceBundleHandler().get());
}

TEST_F(ClientAppRendererTest, EveryEventReachesEveryDelegateInTheOrderAdded) {
  std::vector<CefRefPtr<Recorder>> made = {new Recorder("c"), new Recorder("b"),
                                           new Recorder("a")};
  CefRefPtr<CefRenderProcessHandler> handler = MakeApp(made).get();

  handler->OnRenderThreadCreated(CefListValue::Create());
  handler->OnWebKitInitialized();
  handler->OnBrowserCreated(nullptr);
  handler->OnContextCreated(nullptr, nullptr, nullptr);
  handler->OnUncaughtException(nullptr, nullptr, nullptr, nullptr, nullptr);
  handler->OnFocusedNodeChanged(nullptr, nullptr, nullptr);
  handler->OnContextReleased(nullptr, nullptr, nullptr);
  handler->OnBrowserDestroyed(nullptr);

  std::vector<std::string> expected;
  // Builds event-major order: all three delegates for "thread", then all three for "webkit", and
  // so on.
  for (const char* event :
       {"thread", "webkit", "browser", "context", "exception", "focus", "released",
        "browser-gone"}) {
    for (const char* name : {"a", "b", "c"})
      expected.push_back(std::string(name) + " " + event);
  }
  EXPECT_EQ(expected, g_calls);
}

TEST_F(ClientAppRendererTest, LoadHandlerIsTheFirstDelegateThatHasOne) {
  std::vector<CefRefPtr<Recorder>> made = {new Recorder("c"), new Recorder("b"),
                                           new Recorder("a")};
  made[0]->load_handler = new LoadHandler();
  made[1]->load_handler = new LoadHandler();
  CefRefPtr<CefRenderProcessHandler> handler = MakeApp(made).get();

  // Added order is a, b, c. Here a has no handler, so b's is returned and c is never asked, which
  // the log of two calls confirms.
  EXPECT_EQ(made[1]->load_handler.get(), handler->GetLoadHandler().get());
  EXPECT_EQ((std::vector<std::string>{"a load-handler", "b load-handler"}), g_calls);

  CefRefPtr<CefRenderProcessHandler> without = MakeApp({new Recorder("x")}).get();
  // A single delegate with no handler gives null.
  EXPECT_EQ(nullptr, without->GetLoadHandler().get());
}

TEST_F(ClientAppRendererTest, ProcessMessageStopsAtTheFirstDelegateThatTakesIt) {
  std::vector<CefRefPtr<Recorder>> made = {new Recorder("c"), new Recorder("b"),
                                           new Recorder("a")};
  made[0]->takes_message = "for-c";
  made[1]->takes_message = "for-b";
  CefRefPtr<CefRenderProcessHandler> handler = MakeApp(made).get();

  EXPECT_TRUE(handler->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                CefProcessMessage::Create("for-b")));
  // a declines "for-b" and b takes it, so c, which takes only "for-c", is never called.
  EXPECT_EQ((std::vector<std::string>{"a message for-b", "b message for-b"}), g_calls);

  g_calls.clear();
  EXPECT_FALSE(handler->OnProcessMessageReceived(nullptr, nullptr, PID_BROWSER,
                                                 CefProcessMessage::Create("unknown")));
  // No delegate takes "unknown", so all three (a, b, c) are called and the result is false.
  EXPECT_EQ(3u, g_calls.size());
}

}  // namespace

// static
void ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  // Copies the vector, so clearing g_next_delegates afterwards leaves the app's set as it is.
  delegates = g_next_delegates;
}

}  // namespace client
