/*
 * Runs the renderer bridge inside real CEF processes. One browser, opened once for the suite,
 * loads pages served by registered scheme handlers; scripts call the CefContainerInterface
 * functions, and Describe turns the process messages that reach the test client into compact text
 * for comparison. The tests pin how script values are converted (types, cycles, depth and size
 * bounds), which function names exist, which pages get the bridge and what IsWebAppUrl accepts.
 * The same executable is started again as the renderer child, so main first lets CEF run a child
 * process and runs the tests only in the parent.
 */
#include "webapp/render_delegate.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_command_line.h"
#include "webapp/test_browser_for_tests.h"
#include "webapp/v8_value_conversion.h"

// The renderer processes of this test run the program's bridge.
void client::ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  // Every renderer child of this executable gets the program's RenderDelegate, so these pages get
  // the same OnContextCreated the program uses.
  delegates.push_back(new vexatimeline::renderer::RenderDelegate());
}

namespace {

const char kEditorPage[] = "<title>Editor</title>";
// Rows of 48 chars hold the longest name, 40 characters plus its NUL.
const char kFunctionNames[][48] = {
    "nativeBroadcast:CONSOLE_LOG", "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE",
    "js-to-cef::WEB_FRONT_INIT_COMPLETE", "js-to-cef::JS_ERROR_HANDLER", "postMessage"};

// A compact, typed picture of a CEF value: i:1, d:2.5, true, null, "s", [..],
// {key:value,..}.
std::string Describe(CefRefPtr<CefValue> value) {
  // Recurses into lists and dictionaries, so nesting shows as nested brackets.
  switch (value->GetType()) {
    case VTYPE_NULL:
      return "null";
    case VTYPE_BOOL:
      return value->GetBool() ? "true" : "false";
    case VTYPE_INT:
      return "i:" + std::to_string(value->GetInt());
    case VTYPE_DOUBLE: {
      char text[32];
      // %g prints the shortest form: 2.5 gives "d:2.5", 1.0 gives "d:1" and 1e300 gives
      // "d:1e+300".
      snprintf(text, sizeof(text), "d:%g", value->GetDouble());
      return text;
    }
    case VTYPE_STRING:
      return "\"" + value->GetString().ToString() + "\"";
    case VTYPE_LIST: {
      CefRefPtr<CefListValue> list = value->GetList();
      std::string text = "[";
      for (size_t i = 0; i < list->GetSize(); ++i) {
        text += (i ? "," : "") + Describe(list->GetValue(i));
      }
      return text + "]";
    }
    case VTYPE_DICTIONARY: {
      CefRefPtr<CefDictionaryValue> dictionary = value->GetDictionary();
      CefDictionaryValue::KeyList keys;
      dictionary->GetKeys(keys);
      std::string text = "{";
      for (size_t i = 0; i < keys.size(); ++i) {
        // Keys come in the order GetKeys lists them; the expected texts in these tests have them
        // sorted by name.
        text += (i ? "," : "") + keys[i].ToString() + ":" + Describe(dictionary->GetValue(keys[i]));
      }
      return text + "}";
    }
    default:
      // Types not named above, such as binary values, print as "?".
      return "?";
  }
}

// Wraps a message's argument list in a CefValue so the same switch describes it.
std::string Describe(CefRefPtr<CefListValue> list) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetList(list);
  return Describe(value);
}

// How many lists or dictionaries lie inside each other in `value`.
int Depth(CefRefPtr<CefValue> value) {
  int depth = 0;
  // The walk follows only a list's first element or a dictionary's member "next"; an empty list, a
  // missing member or a null ends it. For [[[]]] it counts 3.
  while (value && (value->GetType() == VTYPE_LIST || value->GetType() == VTYPE_DICTIONARY)) {
    ++depth;
    if (value->GetType() == VTYPE_LIST) {
      CefRefPtr<CefListValue> list = value->GetList();
      value = list->GetSize() ? list->GetValue(0) : nullptr;
    } else {
      value = value->GetDictionary()->GetValue("next");
      if (value && value->GetType() == VTYPE_NULL) value = nullptr;
    }
  }
  return depth;
}

class RenderDelegateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // All three hosts serve the same page, so pages differ only in whether the bridge appears;
    // editor.example has an own host as its prefix and must still be left out.
    CefRegisterSchemeHandlerFactory(
        "http", "editor", new TestPageFactory("http://editor/index.html", kEditorPage));
    CefRegisterSchemeHandlerFactory(
        "http", "reader", new TestPageFactory("http://reader/index.html", kEditorPage));
    CefRegisterSchemeHandlerFactory(
        "http", "editor.example",
        new TestPageFactory("http://editor.example/index.html", kEditorPage));
    // One browser for the whole suite: every test shares its current page and its message list.
    client_ = OpenTestBrowser("http://editor/index.html");
  }
  void SetUp() override {
    // Each test fails at once if the shared browser never opened or never loaded its page.
    ASSERT_TRUE(client_->browser && client_->loads > 0) << "the test page did not load";
  }
  static void TearDownTestSuite() {
    CloseTestBrowser(client_);
    client_ = nullptr;
  }

  // Runs `script` in the page and returns what it gave, then waits for the
  // process messages it sends (at least `messages`, after those before).
  static std::string Call(const std::string& script, size_t messages = 1) {
    // Counting from the current size makes a call wait only for messages its own script sends;
    // with `messages` 0 the condition already holds and nothing is waited for.
    size_t before = client_->messages.size();
    std::string result = EvaluateInTestPage(client_->browser, script);
    EXPECT_TRUE(cefstandin::RunUntil([&] { return client_->messages.size() >= before + messages; }))
        << script;
    return result;
  }
  static const TestPageClient::Message& LastMessage() { return client_->messages.back(); }

  static CefRefPtr<TestPageClient> client_;
};

// Set in SetUpTestSuite and cleared in TearDownTestSuite.
CefRefPtr<TestPageClient> RenderDelegateTest::client_;

// The cases pin the conversion: undefined becomes null; whole numbers in arrays and argument lists
// arrive as ints, but object members arrive as doubles; undefined members are dropped; a Date
// becomes an empty string; 4294967295 and 2147483648 wrap to 32-bit ints; and UTF-8 text arrives
// unchanged.
TEST_F(RenderDelegateTest, PostedArgumentsArriveConvertedInTheMessage) {
  struct Case {
    const char* arguments;
    const char* expected;
  } cases[] = {
      {"", "[]"},
      {"undefined", "[null]"},
      {"[1, 2.5, true, null, 's']", "[[i:1,d:2.5,true,null,\"s\"]]"},
      {"{n: 1, a: undefined}", "[{n:d:1}]"},
      {"new Date(0)", "[\"\"]"},
      {"-1, 4294967295, 2147483648, 1e300", "[i:-1,i:-1,i:-2147483648,d:1e+300]"},
      {"{msg: 'nativeBroadcast:FILE_SAVE', flags: {on: true, off: false, none: null}}",
       "[{flags:{none:null,off:false,on:true},msg:\"nativeBroadcast:FILE_SAVE\"}]"},
      {"[[1, [2]], {x: [3, {y: 'z'}]}, []], {}",
       "[[[i:1,[i:2]],{x:[i:3,{y:\"z\"}]},[]],{}]"},
      {"'\xF0\x9F\x98\x80 \xE6\x97\xA5'", "[\"\xF0\x9F\x98\x80 \xE6\x97\xA5\"]"},
  };
  for (const Case& c : cases) {
    std::string script = std::string("CefContainerInterface.postMessage(") + c.arguments + ")";
    // The script gets undefined back; the arguments reach the browser only as the message's list.
    EXPECT_EQ("undefined", Call(script)) << script;
    ASSERT_EQ("postMessage", LastMessage().name);
    EXPECT_EQ(c.expected, Describe(LastMessage().arguments)) << script;
  }
}

TEST_F(RenderDelegateTest, CyclesAndVeryDeepValuesStop) {
  // A cycle stops where it closes.
  Call("var cyclic = {msg: 'x'}; cyclic.next = cyclic;"
       "CefContainerInterface.postMessage(cyclic, [cyclic, [cyclic]])");
  // The member that closes the cycle is dropped, so cyclic arrives without "next" wherever it
  // appears.
  EXPECT_EQ("[{msg:\"x\"},[{msg:\"x\"},[{msg:\"x\"}]]]", Describe(LastMessage().arguments));
  Call("var a = {}; a.x = a.y = a.z = a; CefContainerInterface.postMessage(a)");
  // Every member of `a` is `a` itself, so all three are dropped and an empty dictionary arrives.
  EXPECT_EQ("[{}]", Describe(LastMessage().arguments));

  Call("var deep = []; for (var i = 0; i < 100000; ++i) deep = [deep];"
       "CefContainerInterface.postMessage(deep)");
  // 100000 levels are cut at kMaxV8ConversionDepth, and Depth counts what actually arrived.
  EXPECT_EQ(vexatimeline::renderer::kMaxV8ConversionDepth,
            Depth(LastMessage().arguments->GetValue(0)));
  // 64 levels arrive whole; in a 65th the innermost list becomes null.
  Call("var exact = []; for (var i = 1; i < 64; ++i) exact = [exact];"
       "CefContainerInterface.postMessage(exact, [exact])");
  // exact starts as one list and is wrapped 63 more times, giving 64 levels; inside [exact] it
  // would need 65, so argument 1 also measures 64.
  EXPECT_EQ(64, Depth(LastMessage().arguments->GetValue(0)));
  EXPECT_EQ(64, Depth(LastMessage().arguments->GetValue(1)));

  // The renderer is still there.
  EXPECT_EQ("undefined", Call("CefContainerInterface.postMessage('after')"));
  EXPECT_EQ("[\"after\"]", Describe(LastMessage().arguments));
}

TEST_F(RenderDelegateTest, SharedValuesAreCopiedAtEachPlaceUpToABound) {
  // Reusing s without a cycle is not dropped: each of its four places gets its own copy.
  Call("var s = {n: 1}; CefContainerInterface.postMessage({p: s, q: [s, s]}, s)");
  EXPECT_EQ("[{p:{n:d:1},q:[{n:d:1},{n:d:1}]},{n:d:1}]", Describe(LastMessage().arguments));

  // Every level holds the one below twice: 2^30 paths to the innermost
  // list. The renderer refuses the message, with a line on its output, and
  // goes on.
  const size_t before = client_->messages.size();
  // It waits for 0 messages because a refused message sends nothing; the size check below shows
  // that only the 'after' message arrived.
  EXPECT_EQ("undefined", Call("var o = [1]; for (var i = 0; i < 30; ++i) o = [o, o];"
                              "CefContainerInterface.postMessage(o)",
                              0));
  EXPECT_EQ("undefined", Call("CefContainerInterface.postMessage('after')"));
  EXPECT_EQ(before + 1, client_->messages.size());
  EXPECT_EQ("[\"after\"]", Describe(LastMessage().arguments));
}

TEST_F(RenderDelegateTest, EveryFunctionSendsItsOwnNameAndGivesUndefined) {
  // Every function forwards the same way: the message is named after the function called and
  // carries its arguments.
  for (const char* name : kFunctionNames) {
    std::string script = std::string("CefContainerInterface['") + name + "']('text', 2)";
    EXPECT_EQ("undefined", Call(script)) << script;
    EXPECT_EQ(name, LastMessage().name);
    EXPECT_EQ("[\"text\",i:2]", Describe(LastMessage().arguments));
  }
  // Object.keys lists exactly the functions CreateCefContainerInterface set, in the order it set
  // them.
  EXPECT_EQ("nativeBroadcast:CONSOLE_LOG,js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE,"
            "js-to-cef::WEB_FRONT_INIT_COMPLETE,js-to-cef::JS_ERROR_HANDLER,postMessage",
            EvaluateInTestPage(client_->browser, "Object.keys(CefContainerInterface).join(',')"));
}

TEST_F(RenderDelegateTest, OnlyTheProgramsOwnPagesGetTheBridge) {
  struct Case {
    const char* url;
    bool bridged;
  } cases[] = {
      {"http://reader/index.html", true},
      {"http://editor.example/index.html", false},
      {"data:text/html,<title>Error</title>", false},
      {"about:blank", false},
      {"http://editor/index.html", true},
  };
  for (const Case& c : cases) {
    // Cleared first, so MessageNames shows only what this load sent.
    client_->messages.clear();
    LoadTestPage(client_, c.url);
    EXPECT_EQ(c.bridged ? "object" : "undefined",
              EvaluateInTestPage(client_->browser, "typeof CefContainerInterface"))
        << c.url;
    // A bridged page sends BROWSER_CONTEXT_CREATED once per load; the data: and about: pages and
    // editor.example send nothing.
    EXPECT_EQ(c.bridged ? std::vector<std::string>{"BROWSER_CONTEXT_CREATED"}
                        : std::vector<std::string>{},
              client_->MessageNames())
        << c.url;
  }
}

// Covers the edges of the host parsing: letter case, a host ended by '?' or by the URL's end, and
// hosts made longer by a port, user info, a suffix or a prefix.
TEST(WebAppUrlTest, OwnHostsOnlyWithAnyLetterCase) {
  struct Case {
    const char* url;
    bool own;
  } cases[] = {
      {"http://editor/index.html", true},
      {"http://reader/index.html", true},
      {"HTTP://Editor/index.html", true},
      {"http://READER", true},
      {"http://editor?x=1", true},
      {"http://editor.example/index.html", false},
      {"http://editor:8080/index.html", false},
      {"http://user@editor/index.html", false},
      {"http://editor@evil/index.html", false},
      {"https://editor/index.html", false},
      {"http://xeditor/", false},
      {"http:/editor/", false},
      {"vexaembedded://attachments/1", false},
      {"data:text/html,http://editor/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.own, vexatimeline::renderer::IsWebAppUrl(c.url)) << c.url;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CefMainArgs main_args(GetModuleHandleW(nullptr));
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(GetCommandLineW());
  CefRefPtr<CefApp> app;
  // Only renderer children get an app; the tests' browser process passes none.
  if (client::ClientApp::GetProcessType(command_line) == client::ClientApp::RendererProcess) {
    app = new client::ClientAppRenderer();
  }
  // The renderer children run this same executable with --type=renderer.
  int exit_code = CefExecuteProcess(main_args, app, nullptr);
  // CefExecuteProcess gives a child process's exit code, or a negative value in the parent, which
  // goes on to run the tests.
  if (exit_code >= 0) return exit_code;
  ::testing::InitGoogleTest(&argc, argv);
  cefstandin::InstallCefTestRuntime(nullptr);
  return RUN_ALL_TESTS();
}
