// This executable is its own renderer: main() hands a renderer start to
// CefExecuteProcess before any test runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/page_globals.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/renderer_host.h"

namespace {

using cefstandin::RendererHost;
namespace command = cefstandin::command;
using cefstandin::Decode;
using cefstandin::Encode;

// Every command in these tests addresses this browser and its main frame; OnProcessMessageReceived
// answers only messages for this browser.
const int kBrowserId = 7;
const int kMainFrameId = 70;

// Sends "fromScript" with the script's arguments and what the browser
// process put into the renderer's start-up list.
class ScriptFunction : public CefV8Handler {
 public:
  explicit ScriptFunction(const CefString& extra) : extra_(extra) {}

  // Reads the script's first two arguments as a string and an int. It sends them with extra_ as a
  // ProcessMessage named after the function, through the main frame of the browser that owns the
  // current context.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& /*retval*/,
               CefString& /*exception*/) override {
    CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetString(0, arguments[0]->GetStringValue());
    args->SetInt(1, arguments[1]->GetIntValue());
    args->SetString(2, extra_);
    context->GetBrowser()->GetMainFrame()->SendProcessMessage(PID_BROWSER, message);
    return true;
  }

 private:
  const CefString extra_;
  IMPLEMENT_REFCOUNTING(ScriptFunction);
};

class TestApp : public CefApp,
                public CefBrowserProcessHandler,
                public CefRenderProcessHandler {
 public:
  // Browser role.
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  // Runs in the browser process; whatever it puts here reaches OnRenderThreadCreated in the
  // renderer.
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    extra_info->SetString(0, "from the browser");
  }
  // Only called when a child process is launched, so child_type stays empty in in-process mode.
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) override {
    child_type = command_line->GetSwitchValue("type");
  }

  // Renderer role.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  // Kept so that each context created later can hand the string to its ScriptFunction.
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    extra_ = extra_info->GetString(0);
  }
  void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                        CefRefPtr<CefV8Context> context) override {
    // Every new context gets a global fromScript function, which is how page scripts reach the
    // browser.
    context->GetGlobal()->SetValue(
        "fromScript", CefV8Value::CreateFunction("fromScript", new ScriptFunction(extra_)),
        V8_PROPERTY_ATTRIBUTE_NONE);
  }
  // Lets the browser side observe, as a "released" message, that an old context was let go.
  void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> /*context*/) override {
    frame->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("released"));
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // Anything other than a "ping" from the browser for kBrowserId is reported as unhandled.
    if (message->GetName() != "ping" || source_process != PID_BROWSER ||
        browser->GetIdentifier() != kBrowserId)
      return false;
    CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("pong");
    // Echoes a copy of the ping's whole argument list as element 0, so the browser can compare it
    // with what it sent.
    reply->GetArgumentList()->SetList(0, message->GetArgumentList()->Copy());
    frame->SendProcessMessage(PID_BROWSER, reply);
    return true;
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    destroyed_browser = browser->GetIdentifier();
  }

  CefString child_type;
  // Atomic because in in-process mode the renderer thread writes it while the test thread reads
  // it.
  std::atomic<int> destroyed_browser{0};

 private:
  CefString extra_;
  IMPLEMENT_REFCOUNTING(TestApp);
};

// Shared by main(), the child roles and every test; it is created before CefExecuteProcess.
CefRefPtr<TestApp> g_app;

struct Received {
  std::string name;
  CefRefPtr<CefListValue> args;
};

// Gives the inner message name of an encoded ProcessMessage, or an empty string if the list does
// not decode.
std::string MessageName(CefRefPtr<CefListValue> args) {
  command::ProcessMessage message;
  return Decode(args, &message) ? message.name : std::string();
}

// Collects the renderer's commands and ends the loop at the expected one.
class Client : public RendererHost::Client {
 public:
  void OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) override {
    received.push_back({name, args});
    // Quits on a command named quit_on, or on a ProcessMessage whose inner name equals
    // last_message.
    if (name == quit_on ||
        (name == command::ProcessMessage::kName && MessageName(args) == last_message))
      CefQuitMessageLoop();
  }
  void OnRendererGone() override {
    gone = true;
    CefQuitMessageLoop();
  }

  // An empty message matches any command of that name; otherwise the inner ProcessMessage name
  // must match as well.
  const Received* Find(const std::string& name, const std::string& message = "") const {
    for (const Received& r : received) {
      if (r.name == name && (message.empty() || MessageName(r.args) == message))
        return &r;
    }
    return nullptr;
  }

  std::string last_message;
  std::string quit_on;
  std::vector<Received> received;
  bool gone = false;
};

// One value of each list type, so the round trip through the renderer exercises each encoding. The
// string holds a character outside the Basic Multilingual Plane, and the binary value starts with
// a zero byte.
CefRefPtr<CefListValue> EveryType() {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetNull(0);
  list->SetBool(1, true);
  list->SetInt(2, -5);
  list->SetDouble(3, 2.5);
  list->SetString(4, L"\u00E9\U0001F600");
  list->SetBinary(5, CefBinaryValue::Create("\0\1", 2));
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetList("l", CefListValue::Create());
  list->SetDictionary(6, dict);
  return list;
}

// Each parameterized test runs twice: once with a child-process renderer and once with an
// in-process one.
class RendererProcessTest : public ::testing::TestWithParam<RendererHost::Mode> {
 protected:
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                              g_app.get(), nullptr));
    // In in-process mode the renderer thread uses g_app as its CefApp, so both modes see the same
    // handlers.
    RendererHost::SetInProcessRendererApp(g_app.get());
  }
  void TearDown() override { CefShutdown(); }

  // Runs the loop until the client quits it; fails after a long wait.
  void RunUntilQuit() {
    // The pointer lets the posted lambda set the fixture's flag without capturing the fixture
    // itself.
    bool* timed_out = &timed_out_;
    cefstandin::PostDelayedFunction(TID_UI,
                                    [timed_out] {
                                      *timed_out = true;
                                      CefQuitMessageLoop();
                                    },
                                    30000);
    CefRunMessageLoop();
    // True only when the 30000 ms timer, not the client, ended the loop.
    ASSERT_FALSE(timed_out_);
  }

  bool timed_out_ = false;
};

// In one run, the test checks script-to-browser messages, the start-up extra info, script results,
// console output and a process-message round trip.
TEST_P(RendererProcessTest, ScriptCallsNativeAndMessagesReachTheBrowser) {
  Client client;
  std::unique_ptr<RendererHost> host = RendererHost::Start(&client, GetParam());
  ASSERT_TRUE(host);
  // Only a child renderer goes through OnBeforeChildProcessLaunch, which records the type switch.
  if (GetParam() == RendererHost::kChildProcess) {
    EXPECT_EQ(g_app->child_type, "renderer");
  }

  // Following the life order, the browser comes first, then a context for its main frame, then
  // scripts.
  host->Send(command::BrowserCreated{kBrowserId, kMainFrameId, false});
  host->Send(command::CreateContext{kBrowserId, kMainFrameId, "http://editor/index.html"});
  // The console.log yields a ConsoleMessage, the fromScript call yields a ProcessMessage, and the
  // final expression 6 * 7 becomes the text "42" for request id 5.
  host->Send(command::ExecuteScript{
      kBrowserId, kMainFrameId,
      "console.log('ready'); fromScript('\\u00e9\\ud83d\\ude00', 2); 6 * 7",
      "http://editor/app.js", 1, 5});
  // This script throws, so request id 6 is expected back with ok false and text mentioning
  // "missing".
  host->Send(command::ExecuteScript{kBrowserId, kMainFrameId, "missing()", "x.js", 1, 6});
  host->Send(command::ProcessMessage{kBrowserId, kMainFrameId, "ping", EveryType()});
  // The ping is sent last, and commands are handled in order, so its pong marks the end of the
  // earlier outputs.
  client.last_message = "pong";
  RunUntilQuit();

  // The inner message carries the script's two arguments plus "from the browser", set by
  // OnRenderProcessThreadCreated.
  const Received* from_script = client.Find(command::ProcessMessage::kName, "fromScript");
  ASSERT_TRUE(from_script);
  command::ProcessMessage message;
  ASSERT_TRUE(Decode(from_script->args, &message));
  EXPECT_EQ(message.browser_id, kBrowserId);
  EXPECT_EQ(message.frame_id, kMainFrameId);
  CefRefPtr<CefListValue> script_args = message.arguments;
  EXPECT_EQ(script_args->GetString(0).ToWString(), L"\u00E9\U0001F600");
  EXPECT_EQ(script_args->GetInt(1), 2);
  EXPECT_EQ(script_args->GetString(2), "from the browser");

  std::map<int, command::ScriptResult> results;
  for (const Received& r : client.received) {
    command::ScriptResult result;
    if (r.name == command::ScriptResult::kName && Decode(r.args, &result))
      results[result.request_id] = result;
  }
  // Exactly two results, one for each ExecuteScript with a nonzero request id.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[5].ok);
  EXPECT_EQ(results[5].text, "42");
  EXPECT_FALSE(results[6].ok);
  EXPECT_THAT(results[6].text, testing::HasSubstr("missing"));

  const Received* console = client.Find(command::ConsoleMessage::kName);
  ASSERT_TRUE(console);
  command::ConsoleMessage console_message;
  ASSERT_TRUE(Decode(console->args, &console_message));
  EXPECT_EQ(console_message.message, "ready");

  const Received* pong = client.Find(command::ProcessMessage::kName, "pong");
  ASSERT_TRUE(pong);
  command::ProcessMessage pong_message;
  ASSERT_TRUE(Decode(pong->args, &pong_message));
  // Every value type must survive the round trip unchanged.
  EXPECT_TRUE(pong_message.arguments->GetList(0)->IsEqual(EveryType()));

  // A new page releases the old context first.
  client.last_message = "released";
  // Loading another URL into the same frame should produce a "released" message for the old
  // context.
  host->Send(command::CreateContext{kBrowserId, kMainFrameId, "http://editor/other.html"});
  RunUntilQuit();

  HANDLE process = nullptr;
  // A duplicated handle lets the exit code be read after the host is reset; in in-process mode
  // there is no process and the check is skipped.
  if (host->process()) {
    DuplicateHandle(GetCurrentProcess(), host->process(), GetCurrentProcess(), &process,
                    0, FALSE, DUPLICATE_SAME_ACCESS);
  }
  host.reset();
  // Resetting the host must not report OnRendererGone to the client.
  EXPECT_FALSE(client.gone);  // no calls after the host is gone
  if (process) {
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    // 0 is what RunRendererProcess returns after a normal disconnect, so any other code means the
    // child ended some other way.
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
  }
}

// Ends the whole program should `work` not return within `ms`, so that a
// hang fails the run instead of stalling it.
void WithinOrEnd(DWORD ms, const char* what, const std::function<void()>& work) {
  // A manual-reset event, initially unsignalled, that tells the watchdog the work has finished.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread watchdog([done, ms, what] {
    if (WaitForSingleObject(done, ms) == WAIT_TIMEOUT) {
      std::fprintf(stderr, "%s did not return within %lu ms\n", what, ms);
      std::fflush(stderr);
      // _Exit skips destructors and atexit handlers, so a hung thread cannot also block the exit.
      std::_Exit(1);
    }
  });
  work();
  SetEvent(done);
  // The event is already set, so the watchdog's wait returns at once and the join does not wait
  // for the timeout.
  watchdog.join();
  CloseHandle(done);
}

// Starts a renderer with one page; gives the host.
std::unique_ptr<RendererHost> StartWithPage(Client* client, RendererHost::Mode mode) {
  // The renderer gets the browser, then a main-frame context, so scripts have somewhere to run.
  std::unique_ptr<RendererHost> host = RendererHost::Start(client, mode);
  if (host) {
    host->Send(command::BrowserCreated{kBrowserId, kMainFrameId, false});
    host->Send(command::CreateContext{kBrowserId, kMainFrameId, "http://editor/index.html"});
  }
  return host;
}

void RunScript(RendererHost* host, const std::string& code) {
  // Request id 0: scripts run this way are not expected to send a ScriptResult.
  host->Send(command::ExecuteScript{kBrowserId, kMainFrameId, code, "http://editor/app.js", 1, 0});
}

// A page blocked on the browser's answer to alert() must not keep its
// renderer alive once the browser disconnects.
TEST_P(RendererProcessTest, DisconnectEndsAPageWaitingForTheBrowser) {
  Client client;
  std::unique_ptr<RendererHost> host = StartWithPage(&client, GetParam());
  ASSERT_TRUE(host);
  // Installs the page globals, whose alert reports a JSDialog to the browser and then waits for
  // its answer.
  host->Send(command::InstallPageGlobals{kBrowserId, kMainFrameId});
  RunScript(host.get(), "alert('unanswered')");
  // Quitting on the JSDialog means the page is now blocked inside alert.
  client.quit_on = command::JSDialog::kName;
  RunUntilQuit();

  HANDLE process = nullptr;
  if (host->process()) {
    DuplicateHandle(GetCurrentProcess(), host->process(), GetCurrentProcess(), &process,
                    0, FALSE, DUPLICATE_SAME_ACCESS);
  }
  // The reset must return within 20 s even though the renderer thread is blocked in alert;
  // otherwise the whole run ends with exit code 1.
  WithinOrEnd(20000, "Disconnecting a waiting renderer", [&host] { host.reset(); });
  if (process) {
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    // Expects 0, the code RunRendererProcess returns after seeing the disconnect.
    EXPECT_EQ(code, 0u) << "the renderer was ended by force";
    CloseHandle(process);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RendererProcessTest,
                         ::testing::Values(RendererHost::kChildProcess,
                                           RendererHost::kInProcess));

TEST_F(RendererProcessTest, BrowserHearsWhenTheRendererGoes) {
  Client client;
  std::unique_ptr<RendererHost> host = RendererHost::Start(&client, RendererHost::kChildProcess);
  ASSERT_TRUE(host);
  // Kills the child from outside; the client's OnRendererGone should quit the loop before the 30 s
  // timeout.
  TerminateProcess(host->process(), 5);
  RunUntilQuit();
  EXPECT_TRUE(client.gone);
  // Once the renderer has gone, Send reports failure.
  EXPECT_FALSE(host->Send(command::Init{CefListValue::Create()}));
}

// Commands that were on their way when the browser disconnected still
// reach the renderer's handler.
TEST_F(RendererProcessTest, CommandsSentBeforeADisconnectAreHandled) {
  // g_app outlives each test, so the value left by an earlier test is cleared first.
  g_app->destroyed_browser = 0;
  Client client;
  std::unique_ptr<RendererHost> host = StartWithPage(&client, RendererHost::kInProcess);
  ASSERT_TRUE(host);
  // Keeps the renderer busy while the rest arrives.
  RunScript(host.get(), "var end = Date.now() + 300; while (Date.now() < end) {}");
  // Queued behind the busy script, so the host is reset while this command is still waiting to be
  // handled.
  host->Send(command::BrowserDestroyed{kBrowserId});
  host.reset();
  // Expects that by the time the reset returns, the queued BrowserDestroyed has reached the
  // in-process handler.
  EXPECT_EQ(g_app->destroyed_browser, kBrowserId);
}

// When present, main() runs RunCrashingBrowser instead of the tests;
// RendererEndsWithACrashedBrowser launches this executable with it.
const char kCrashingBrowserSwitch[] = "crashing-browser-with-busy-renderer";

// The browser process of RendererEndsWithACrashedBrowser: starts a renderer,
// keeps its script busy for ever, writes the renderer's process id and ends
// abruptly when its standard input closes.
int RunCrashingBrowser() {
  CefSettings settings;
  settings.no_sandbox = 1;
  if (!CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, g_app.get(), nullptr))
    return 2;
  Client client;
  std::unique_ptr<RendererHost> host = StartWithPage(&client, RendererHost::kChildProcess);
  if (!host)
    return 2;
  // The console message shows the script has started; after it, the endless loop keeps the
  // renderer thread busy.
  RunScript(host.get(), "console.log('busy'); for (;;) {}");
  client.quit_on = command::ConsoleMessage::kName;
  CefRunMessageLoop();
  // The parent reads this line to learn which renderer it must watch.
  std::printf("%lu\n", GetProcessId(host->process()));
  std::fflush(stdout);
  char byte;
  DWORD read = 0;
  // Blocks until the parent closes its end of standard input, or one byte arrives.
  ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr);
  // Ends the process without cleanup, so the host is never reset and the renderer sees only the
  // pipe closing.
  TerminateProcess(GetCurrentProcess(), 3);
  return 3;
}

TEST(RendererLifetimeTest, RendererEndsWithACrashedBrowser) {
  // Both pipes are inheritable as created; the next two calls keep the parent's own ends out of
  // the child.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE in_read, in_write, out_read, out_write;
  ASSERT_TRUE(CreatePipe(&in_read, &in_write, &inherit, 0));
  ASSERT_TRUE(CreatePipe(&out_read, &out_write, &inherit, 0));
  // If the child inherited in_write, closing it in the parent would not give the child
  // end-of-file.
  SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(path) + L"\" --" +
                         CefString(kCrashingBrowserSwitch).ToWString();
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION browser = {};
  ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &startup, &browser));
  // The child now holds these ends. The parent closes its copies, so out_read reaches end-of-file
  // when the child goes.
  CloseHandle(in_read);
  CloseHandle(out_write);

  std::string line;
  char c;
  DWORD count = 0;
  // Reads one byte at a time up to the newline; a failed read or end-of-file also ends the line.
  while (ReadFile(out_read, &c, 1, &count, nullptr) && count == 1 && c != '\n')
    line += c;
  // 0 when the line is empty or not a number, and then no renderer is opened.
  const DWORD renderer_id = std::strtoul(line.c_str(), nullptr, 10);
  HANDLE renderer =
      renderer_id ? OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, renderer_id) : nullptr;
  // Closing the write end ends the child's blocking ReadFile, which makes the child terminate
  // itself.
  CloseHandle(in_write);
  EXPECT_EQ(WaitForSingleObject(browser.hProcess, 30000), WAIT_OBJECT_0);
  EXPECT_TRUE(renderer) << "no renderer from the browser: '" << line << "'";
  if (renderer) {
    // The renderer gets 10 s after its browser died; if it is still running, it is killed so it
    // does not outlive the test.
    const DWORD ended = WaitForSingleObject(renderer, 10000);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the renderer outlived its browser";
    if (ended != WAIT_OBJECT_0)
      TerminateProcess(renderer, 1);
    CloseHandle(renderer);
  }
  // Ends the browser as well, in case the 30 s wait above timed out.
  TerminateProcess(browser.hProcess, 1);
  CloseHandle(browser.hThread);
  CloseHandle(browser.hProcess);
  CloseHandle(out_read);
}

// Runs this executable with `switches`; gives its exit code.
DWORD RunSelf(const std::wstring& switches) {
  // Gives 99 when the process cannot be started. The wait is capped at 30 s, so a hung child
  // yields whatever exit code Windows reports for a running process.
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(path) + L"\" " + switches;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return 99;
  WaitForSingleObject(info.hProcess, 30000);
  DWORD code = 98;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

TEST(ExecuteProcessTest, RolesAndExitCodes) {
  // This process has no "type" switch: the browser.
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), g_app.get(), nullptr), -1);
  // The gpu and utility roles are expected to exit with 0.
  EXPECT_EQ(RunSelf(L"--type=gpu-process"), 0u);
  EXPECT_EQ(RunSelf(L"--type=utility --gtest_filter=none"), 0u);
  // A renderer without its channel cannot run.
  EXPECT_EQ(RunSelf(L"--type=renderer"), 1u);
}

}  // namespace

int main(int argc, char** argv) {
  g_app = new TestApp();
  // A nonnegative code means this process ran a child role, such as a renderer, and must exit with
  // it; the browser role gets -1.
  const int code = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), g_app.get(), nullptr);
  if (code >= 0)
    return code;
  // Checked after CefExecuteProcess, so the crashing browser still runs as a browser and can start
  // child renderers from this executable.
  if (CefCommandLine::GetGlobalCommandLine()->HasSwitch(kCrashingBrowserSwitch))
    return RunCrashingBrowser();
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
