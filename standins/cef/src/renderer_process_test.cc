// This executable is its own renderer: main() hands a renderer start to
// CefExecuteProcess before any test runs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/renderer_host.h"

namespace {

using cefstandin::RendererHost;
namespace command = cefstandin::command;

const int kBrowserId = 7;
const int kMainFrameId = 70;

// Sends "fromScript" with the script's arguments and what the browser
// process put into the renderer's start-up list.
class ScriptFunction : public CefV8Handler {
 public:
  explicit ScriptFunction(const CefString& extra) : extra_(extra) {}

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
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    extra_info->SetString(0, "from the browser");
  }
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) override {
    child_type = command_line->GetSwitchValue("type");
  }

  // Renderer role.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    extra_ = extra_info->GetString(0);
  }
  void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                        CefRefPtr<CefV8Context> context) override {
    context->GetGlobal()->SetValue(
        "fromScript", CefV8Value::CreateFunction("fromScript", new ScriptFunction(extra_)),
        V8_PROPERTY_ATTRIBUTE_NONE);
  }
  void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> /*context*/) override {
    frame->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("released"));
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    if (message->GetName() != "ping" || source_process != PID_BROWSER ||
        browser->GetIdentifier() != kBrowserId)
      return false;
    CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("pong");
    reply->GetArgumentList()->SetList(0, message->GetArgumentList()->Copy());
    frame->SendProcessMessage(PID_BROWSER, reply);
    return true;
  }

  CefString child_type;

 private:
  CefString extra_;
  IMPLEMENT_REFCOUNTING(TestApp);
};

CefRefPtr<TestApp> g_app;

struct Received {
  std::string name;
  CefRefPtr<CefListValue> args;
};

// Collects the renderer's commands and ends the loop at the expected one.
class Client : public RendererHost::Client {
 public:
  void OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args) override {
    received.push_back({name, args});
    if (name == command::kProcessMessage && args->GetString(2) == last_message)
      CefQuitMessageLoop();
  }
  void OnRendererGone() override {
    gone = true;
    CefQuitMessageLoop();
  }

  const Received* Find(const std::string& name, const std::string& message = "") const {
    for (const Received& r : received) {
      if (r.name == name && (message.empty() || r.args->GetString(2) == message))
        return &r;
    }
    return nullptr;
  }

  std::string last_message;
  std::vector<Received> received;
  bool gone = false;
};

CefRefPtr<CefListValue> Args(std::initializer_list<CefRefPtr<CefValue>> values) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  size_t i = 0;
  for (const auto& value : values)
    list->SetValue(i++, value);
  return list;
}

CefRefPtr<CefValue> Int(int i) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetInt(i);
  return v;
}
CefRefPtr<CefValue> Str(const CefString& s) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetString(s);
  return v;
}
CefRefPtr<CefValue> Bool(bool b) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetBool(b);
  return v;
}
CefRefPtr<CefValue> List(CefRefPtr<CefListValue> l) {
  CefRefPtr<CefValue> v = CefValue::Create();
  v->SetList(l);
  return v;
}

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

class RendererProcessTest : public ::testing::TestWithParam<RendererHost::Mode> {
 protected:
  void SetUp() override {
    CefSettings settings;
    settings.no_sandbox = 1;
    ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                              g_app.get(), nullptr));
    RendererHost::SetInProcessRendererApp(g_app.get());
  }
  void TearDown() override { CefShutdown(); }

  // Runs the loop until the client quits it; fails after a long wait.
  void RunUntilQuit() {
    bool* timed_out = &timed_out_;
    CefPostDelayedTask(TID_UI, base::Bind([timed_out] {
                         *timed_out = true;
                         CefQuitMessageLoop();
                       }),
                       30000);
    CefRunMessageLoop();
    ASSERT_FALSE(timed_out_);
  }

  bool timed_out_ = false;
};

TEST_P(RendererProcessTest, ScriptCallsNativeAndMessagesReachTheBrowser) {
  Client client;
  std::unique_ptr<RendererHost> host = RendererHost::Start(&client, GetParam());
  ASSERT_TRUE(host);
  if (GetParam() == RendererHost::kChildProcess) {
    EXPECT_EQ(g_app->child_type, "renderer");
  }

  host->Send(command::kBrowserCreated, Args({Int(kBrowserId), Int(kMainFrameId), Bool(false)}));
  host->Send(command::kCreateContext,
             Args({Int(kBrowserId), Int(kMainFrameId), Str("http://editor/index.html")}));
  host->Send(command::kExecuteScript,
             Args({Int(kBrowserId), Int(kMainFrameId),
                   Str("console.log('ready'); fromScript('\\u00e9\\ud83d\\ude00', 2); 6 * 7"),
                   Str("http://editor/app.js"), Int(1), Int(5)}));
  host->Send(command::kExecuteScript,
             Args({Int(kBrowserId), Int(kMainFrameId), Str("missing()"), Str("x.js"),
                   Int(1), Int(6)}));
  host->Send(command::kProcessMessage,
             Args({Int(kBrowserId), Int(kMainFrameId), Str("ping"), List(EveryType())}));
  client.last_message = "pong";
  RunUntilQuit();

  const Received* from_script = client.Find(command::kProcessMessage, "fromScript");
  ASSERT_TRUE(from_script);
  EXPECT_EQ(from_script->args->GetInt(0), kBrowserId);
  EXPECT_EQ(from_script->args->GetInt(1), kMainFrameId);
  CefRefPtr<CefListValue> script_args = from_script->args->GetList(3);
  EXPECT_EQ(script_args->GetString(0).ToWString(), L"\u00E9\U0001F600");
  EXPECT_EQ(script_args->GetInt(1), 2);
  EXPECT_EQ(script_args->GetString(2), "from the browser");

  std::map<int, Received> results;
  for (const Received& r : client.received) {
    if (r.name == command::kScriptResult)
      results[r.args->GetInt(0)] = r;
  }
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[5].args->GetBool(1));
  EXPECT_EQ(results[5].args->GetString(2), "42");
  EXPECT_FALSE(results[6].args->GetBool(1));
  EXPECT_THAT(results[6].args->GetString(2).ToString(), testing::HasSubstr("missing"));

  const Received* console = client.Find(command::kConsoleMessage);
  ASSERT_TRUE(console);
  EXPECT_EQ(console->args->GetString(3), "ready");

  const Received* pong = client.Find(command::kProcessMessage, "pong");
  ASSERT_TRUE(pong);
  EXPECT_TRUE(pong->args->GetList(3)->GetList(0)->IsEqual(EveryType()));

  // A new page releases the old context first.
  client.last_message = "released";
  host->Send(command::kCreateContext,
             Args({Int(kBrowserId), Int(kMainFrameId), Str("http://editor/other.html")}));
  RunUntilQuit();

  HANDLE process = nullptr;
  if (host->process()) {
    DuplicateHandle(GetCurrentProcess(), host->process(), GetCurrentProcess(), &process,
                    0, FALSE, DUPLICATE_SAME_ACCESS);
  }
  host.reset();
  EXPECT_FALSE(client.gone);  // no calls after the host is gone
  if (process) {
    DWORD code = 99;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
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
  TerminateProcess(host->process(), 5);
  RunUntilQuit();
  EXPECT_TRUE(client.gone);
  EXPECT_FALSE(host->Send(command::kInit, CefListValue::Create()));
}

// Runs this executable with `switches`; gives its exit code.
DWORD RunSelf(const std::wstring& switches) {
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
  EXPECT_EQ(RunSelf(L"--type=gpu-process"), 0u);
  EXPECT_EQ(RunSelf(L"--type=utility --gtest_filter=none"), 0u);
  // A renderer without its channel cannot run.
  EXPECT_EQ(RunSelf(L"--type=renderer"), 1u);
}

}  // namespace

int main(int argc, char** argv) {
  g_app = new TestApp();
  const int code = CefExecuteProcess(CefMainArgs(GetModuleHandleW(nullptr)), g_app.get(), nullptr);
  if (code >= 0)
    return code;
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
