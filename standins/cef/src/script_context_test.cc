/*
 * Tests ScriptContext through the CefV8 API: the fixture builds a context whose console and timer
 * hooks record into vectors instead of logging or scheduling, enters it, and each test evaluates
 * script with Eval or EvalText and checks what crosses between script and native values. Recorded
 * timer tasks run only when a test invokes them, so their order is under the test's control. The
 * handler, accessor, interceptor and release-callback classes log every call, so tests compare
 * exact call sequences. The final test checks the CefTime helpers and does not use the fixture.
 */
#include "standins/cef/src/script_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using cefstandin::ScriptContext;

class ScriptContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptContext::Hooks hooks;
    // Source and line are ignored; each entry is the numeric level, a space, then the message, so
    // tests compare against std::to_string(LOGSEVERITY_*) plus text.
    hooks.console = [this](cef_log_severity_t level, const std::string& message,
                           const std::string&, int) {
      console_.push_back(std::to_string(level) + " " + message);
    };
    // Stores the delay and the task and reports success, so setTimeout hands back an id while
    // nothing runs until a test calls the stored task.
    hooks.post_delayed = [this](std::function<void()> task, int64 delay_ms) {
      timers_.push_back({delay_ms, std::move(task)});
      return true;
    };
    // Null browser and frame are enough here; the tests never ask the context for them.
    context_ = ScriptContext::Create(nullptr, nullptr, std::move(hooks));
    // Entering makes this the current context, which CefV8Value::Create* and
    // CefV8Context::GetCurrentContext rely on throughout the tests.
    ASSERT_TRUE(context_->Enter());
  }
  void TearDown() override {
    // Some tests exit and close the context themselves; checking IsValid keeps TearDown from doing
    // it a second time.
    if (context_->IsValid()) {
      context_->Exit();
      context_->Close();
    }
  }

  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    // EXPECT rather than ASSERT, so a failing script records the failure with its exception text
    // and the helper returns a null result.
    EXPECT_TRUE(context_->Eval(code, "test.js", 1, result, exception))
        << code << ": " << (exception ? exception->GetMessage().ToString() : "");
    return result;
  }
  std::string EvalText(const std::string& code) {
    CefRefPtr<CefV8Value> value = Eval("String(" + code + ")");
    return value ? value->GetStringValue().ToString() : "<none>";
  }

  CefRefPtr<ScriptContext> context_;
  std::vector<std::string> console_;
  std::vector<std::pair<int64, std::function<void()>>> timers_;
};

struct TypeCase {
  const char* code;
  // undefined null bool int uint double string object array function date
  const char* answers;
};

// One character per predicate in the order of the TypeCase comment, e.g. "1" answers int, uint and
// double: "00011100000".
std::string Answers(CefRefPtr<CefV8Value> v) {
  std::string s;
  for (bool b : {v->IsUndefined(), v->IsNull(), v->IsBool(), v->IsInt(), v->IsUInt(),
                 v->IsDouble(), v->IsString(), v->IsObject(), v->IsArray(),
                 v->IsFunction(), v->IsDate()})
    s += b ? '1' : '0';
  return s;
}

TEST_F(ScriptContextTest, TypeAnswersAsV8GivesThem) {
  // Integers from -2147483648 up to 4294967295 answer int, uint and double at once; beyond that
  // range, fractions and -0 answer double only. Arrays, functions and dates also answer object.
  const TypeCase cases[] = {
      {"1", "00011100000"},
      {"1.5", "00000100000"},
      {"-1", "00011100000"},
      {"Math.pow(2, 31)", "00011100000"},
      {"4294967295", "00011100000"},
      {"4294967296", "00000100000"},
      {"Math.pow(2, 40)", "00000100000"},
      {"-2147483649", "00000100000"},
      {"-0", "00000100000"},
      {"'\xC3\xA9\xF0\x9F\x98\x80'", "00000010000"},
      {"[]", "00000001100"},
      {"({})", "00000001000"},
      {"(function () {})", "00000001010"},
      {"new Date(0)", "00000001001"},
      {"true", "00100000000"},
      {"null", "01000000000"},
      {"undefined", "10000000000"},
  };
  for (const TypeCase& c : cases) {
    CefRefPtr<CefV8Value> value = Eval(c.code);
    ASSERT_TRUE(value) << c.code;
    EXPECT_EQ(Answers(value), c.answers) << c.code;
  }
  // GetIntValue of a non-integer gives 0, and integer getters wrap modulo 2^32: 4294967295 reads
  // as int -1, 2^31 as int -2147483648, -1 as uint 4294967295.
  EXPECT_EQ(Eval("1.5")->GetDoubleValue(), 1.5);
  EXPECT_EQ(Eval("1.5")->GetIntValue(), 0);
  EXPECT_EQ(Eval("-1")->GetIntValue(), -1);
  EXPECT_EQ(Eval("-1")->GetDoubleValue(), -1.0);
  EXPECT_EQ(Eval("-1")->GetUIntValue(), 4294967295u);
  EXPECT_EQ(Eval("4294967295")->GetIntValue(), -1);
  EXPECT_EQ(Eval("4294967295")->GetUIntValue(), 4294967295u);
  EXPECT_EQ(Eval("Math.pow(2, 31)")->GetUIntValue(), 2147483648u);
  EXPECT_EQ(Eval("Math.pow(2, 31)")->GetIntValue(), -2147483647 - 1);
  EXPECT_EQ(Eval("Math.pow(2, 31)")->GetDoubleValue(), 2147483648.0);
  // A Date has no string value; GetStringValue stays empty instead of giving date text.
  EXPECT_TRUE(Eval("new Date(0)")->GetStringValue().empty());
  EXPECT_EQ(Eval("[1, 2, 3]")->GetArrayLength(), 3);
}

TEST_F(ScriptContextTest, AstralCharactersCrossBothWays) {
  // One character inside the 16-bit range and one beyond it; script sees three UTF-16 units
  // because the second is a surrogate pair whose high half is 55357 (0xD83D).
  const std::wstring text = L"\u00E9\U0001F600";
  context_->GetGlobal()->SetValue("s", CefV8Value::CreateString(text),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("s.length"), "3");
  EXPECT_EQ(EvalText("s.charCodeAt(1)"), "55357");
  EXPECT_EQ(Eval("s")->GetStringValue().ToWString(), text);
  // The same string reached by escapes or by a UTF-8 source literal equals the native one, so
  // conversion holds in both directions.
  EXPECT_EQ(Eval("'\\u00e9\\ud83d\\ude00'")->GetStringValue().ToWString(), text);
  EXPECT_EQ(Eval("'\xC3\xA9\xF0\x9F\x98\x80' === s")->GetBoolValue(), true);
}

TEST_F(ScriptContextTest, UnpairedSurrogatesCrossUnchanged) {
  // A lone high and a lone low surrogate; script sees four units and the high one at index 1 as
  // 55296 (0xD800), and the native round trip keeps them.
  const std::wstring text = {L'a', wchar_t(0xD800), L'b', wchar_t(0xDC00)};
  context_->GetGlobal()->SetValue("s", CefV8Value::CreateString(text),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("s.length"), "4");
  EXPECT_EQ(EvalText("s.charCodeAt(1)"), "55296");
  EXPECT_EQ(Eval("s")->GetStringValue().ToWString(), text);
  // A lone low surrogate made by script also comes back to native code unchanged.
  EXPECT_EQ(Eval("'\\udc00x'")->GetStringValue().ToWString(), (std::wstring{wchar_t(0xDC00), L'x'}));
  // Where CEF converts to UTF-8 an unpaired surrogate becomes U+FFFD.
  EXPECT_EQ(CefString(text).ToString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

class RecordingHandler : public CefV8Handler {
 public:
  // Keeps the name, current context, receiver tag and argument count of the latest call; "fail"
  // reports an exception, "decline" returns false, anything else echoes its first argument as a
  // string or "none".
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    names.push_back(name);
    current = CefV8Context::GetCurrentContext();
    this_has_tag = object && object->IsObject() && object->HasValue("tag");
    count = arguments.size();
    if (name == "fail") {
      exception = "no luck";
      return true;
    }
    if (name == "decline")
      return false;
    retval = CefV8Value::CreateString(arguments.empty() ? CefString("none")
                                                        : arguments[0]->GetStringValue());
    return true;
  }

  std::vector<CefString> names;
  CefRefPtr<CefV8Context> current;
  bool this_has_tag = false;
  size_t count = 0;
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

TEST_F(ScriptContextTest, NativeFunctionsCallTheirHandler) {
  CefRefPtr<RecordingHandler> handler = new RecordingHandler();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  // One handler serves four functions, told apart only by the name it receives; "js-to-cef::X"
  // shows a name that is no identifier.
  for (const char* name : {"echo", "fail", "decline", "js-to-cef::X"})
    object->SetValue(name, CefV8Value::CreateFunction(name, handler),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue("tag", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE);
  context_->GetGlobal()->SetValue("native", object, V8_PROPERTY_ATTRIBUTE_NONE);

  // echo saw both arguments, was called with the native object as this (it has "tag"), and ran
  // with the test's context as current.
  EXPECT_EQ(EvalText("native.echo('hi', 2)"), "hi");
  EXPECT_EQ(handler->count, 2u);
  EXPECT_TRUE(handler->this_has_tag);
  EXPECT_TRUE(handler->current->IsSame(context_.get()));
  EXPECT_EQ(EvalText("native.echo.name"), "echo");
  EXPECT_EQ(EvalText("native['js-to-cef::X']()"), "none");
  // A declining handler gives script undefined.
  EXPECT_EQ(EvalText("native.decline()"), "undefined");
  // An exception string from the handler becomes a thrown error with that message, catchable by
  // script.
  EXPECT_EQ(EvalText("(function () { try { native.fail(); } catch (e) { return e.message; } })()"),
            "no luck");
  // Four calls reached the handler: echo, X, decline and fail; reading native.echo.name calls
  // nothing.
  ASSERT_EQ(handler->names.size(), 4u);
  EXPECT_EQ(handler->names[3], "fail");
  EXPECT_EQ(object->GetValue("echo")->GetFunctionName(), "echo");
  EXPECT_EQ(object->GetValue("echo")->GetFunctionHandler().get(), handler.get());
}

TEST_F(ScriptContextTest, PropertiesKeysAndAttributes) {
  // Keys come back in insertion order, and a property holding undefined still counts as a key; a
  // missing property also reads as undefined, not null.
  CefRefPtr<CefV8Value> object = Eval("({b: 1, a: 'x', u: undefined})");
  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "b");
  EXPECT_EQ(keys[1], "a");
  EXPECT_TRUE(object->GetValue("u")->IsUndefined());
  EXPECT_TRUE(object->GetValue("missing")->IsUndefined());

  // DONTENUM keeps "hidden" out of Object.keys; READONLY makes the script assignment leave 2 in
  // place without the Eval failing.
  object->SetValue("hidden", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_DONTENUM);
  object->SetValue("fixed", CefV8Value::CreateInt(2), V8_PROPERTY_ATTRIBUTE_READONLY);
  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("Object.keys(o).join()"), "b,a,u,fixed");
  EXPECT_EQ(EvalText("(o.fixed = 5, o.fixed)"), "2");
  EXPECT_TRUE(object->DeleteValue("b"));
  EXPECT_FALSE(object->HasValue("b"));

  // An array created empty grows through indexed SetValue, giving length 2.
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(0);
  array->SetValue(0, CefV8Value::CreateDouble(2.5));
  array->SetValue(1, CefV8Value::CreateNull());
  EXPECT_EQ(array->GetArrayLength(), 2);
  EXPECT_EQ(array->GetValue(0)->GetDoubleValue(), 2.5);
  EXPECT_TRUE(array->GetValue(1)->IsNull());
  // SetValue on a primitive fails.
  EXPECT_FALSE(CefV8Value::CreateInt(1)->SetValue("x", CefV8Value::CreateInt(1),
                                                  V8_PROPERTY_ATTRIBUTE_NONE));
}

TEST_F(ScriptContextTest, ErrorsBecomeExceptions) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  EXPECT_FALSE(context_->Eval("var a = 1;\nthrow new Error('boom');", "page.js", 1,
                              result, exception));
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->GetMessage(), "Uncaught Error: boom");
  EXPECT_EQ(exception->GetLineNumber(), 2);
  EXPECT_EQ(exception->GetScriptResourceName(), "page.js");
  // A syntax error fails Eval just as a thrown error does.
  EXPECT_FALSE(context_->Eval("this is not script", "", 1, result, exception));

  CefRefPtr<CefV8Value> thrower = Eval("(function (x) { if (x) throw new TypeError('t'); return 7; })");
  // ExecuteFunction returns null on a throw and keeps the exception on the function value; the
  // next successful call clears it.
  EXPECT_FALSE(thrower->ExecuteFunction(nullptr, {CefV8Value::CreateBool(true)}));
  ASSERT_TRUE(thrower->HasException());
  EXPECT_EQ(thrower->GetException()->GetMessage(), "Uncaught TypeError: t");
  CefRefPtr<CefV8Value> seven = thrower->ExecuteFunction(nullptr, {});
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->GetIntValue(), 7);
  EXPECT_FALSE(thrower->HasException());

  // A getter that throws gives no value rather than unwinding the caller.
  CefRefPtr<CefV8Value> trap = Eval("({get bad() { throw new Error('g'); }})");
  // The failing getter yields a null value and leaves its exception on the object.
  EXPECT_FALSE(trap->GetValue("bad"));
  EXPECT_TRUE(trap->HasException());
}

// Every call leaves the engine's stack as it found it, also when the script
// throws.
TEST_F(ScriptContextTest, CallsLeaveTheStackBalanced) {
  duk_context* duk = context_->duk();
  // The top is taken before any call; every operation below must pop what it pushed, including a
  // throwing getter, a write to a frozen object, a throwing function, a failed Eval and a
  // RunScript whose call to an undefined name throws.
  const duk_idx_t top = duk_get_top(duk);
  CefRefPtr<CefV8Value> object = Eval("({a: [1, 2], get bad() { throw 1; }})");
  std::vector<CefString> keys;
  object->GetKeys(keys);
  object->GetValue("a")->GetArrayLength();
  object->GetValue("bad");
  object->HasValue("a");
  object->DeleteValue("a");
  object->SetValue("b", CefV8Value::CreateString("x"), V8_PROPERTY_ATTRIBUTE_NONE);
  // Assigning through this makes the frozen object a global, so the next Eval finds it; writing
  // index 0 then fails on it.
  Eval("Object.freeze(this.frozen = {})");
  Eval("frozen")->SetValue(0, CefV8Value::CreateInt(1));
  Eval("(function () { throw 2; })")->ExecuteFunction(nullptr, {});
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  context_->Eval("throw new Error('x')", "", 1, result, exception);
  context_->RunScript("missing()", "", 1, nullptr, nullptr);
  EXPECT_EQ(duk_get_top(duk), top);
}

// The engine's stack has room for only a few values unless asked for more;
// calls from native code may pass many arguments. Each case runs in a fresh
// context, as one large call leaves the stack grown for the next.
TEST_F(ScriptContextTest, NativeCallWithManyArguments) {
  CefRefPtr<CefV8Value> count = Eval("(function () { return arguments.length; })");
  CefV8ValueList many(300, CefV8Value::CreateInt(1));
  // arguments.length counts every argument, so all 300 reached the script function.
  CefRefPtr<CefV8Value> result = count->ExecuteFunction(nullptr, many);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetIntValue(), 300);
}

TEST_F(ScriptContextTest, TimerWithManyArguments) {
  // apply passes the callback, a delay of 0 and 300 undefined extras; running the one recorded
  // task must hand all 300 on to the callback.
  Eval("setTimeout.apply(null, [function () { window.count = arguments.length; }, 0]"
       ".concat(new Array(300)))");
  ASSERT_EQ(timers_.size(), 1u);
  timers_[0].second();
  EXPECT_EQ(EvalText("count"), "300");
}

TEST_F(ScriptContextTest, BrowserGlobals) {
  // The global object and window are the same object.
  EXPECT_EQ(EvalText("window === this"), "true");
  // btoa takes each character as one byte, so U+00E9 encodes as a single byte; atob accepts
  // missing padding and spaces and returns empty for empty input.
  EXPECT_EQ(EvalText("btoa('hello')"), "aGVsbG8=");
  EXPECT_EQ(EvalText("btoa('\\u00e9')"), "6Q==");
  EXPECT_EQ(EvalText("atob('aGVsbG8')"), "hello");
  EXPECT_EQ(EvalText("atob(' aGVs bG8= ')"), "hello");
  EXPECT_EQ(EvalText("atob('')"), "");
  // A character above 0xFF for btoa, and a one-character input for atob, both throw
  // InvalidCharacterError.
  EXPECT_EQ(EvalText("(function () { try { btoa('\\ud83d\\ude00'); } catch (e) { return e.name; } })()"),
            "InvalidCharacterError");
  EXPECT_EQ(EvalText("(function () { try { atob('a'); } catch (e) { return e.name; } })()"),
            "InvalidCharacterError");

  // Arguments are joined by spaces as strings; log maps to INFO, error to ERROR, warn to WARNING,
  // and no arguments leave an empty message after the level.
  Eval("console.log('a', 1, true); console.error({}); console.warn()");
  ASSERT_EQ(console_.size(), 3u);
  EXPECT_EQ(console_[0], std::to_string(LOGSEVERITY_INFO) + " a 1 true");
  EXPECT_EQ(console_[1], std::to_string(LOGSEVERITY_ERROR) + " [object Object]");
  EXPECT_EQ(console_[2], std::to_string(LOGSEVERITY_WARNING) + " ");
}

TEST_F(ScriptContextTest, SetTimeoutRunsLaterAndCanBeCleared) {
  // Four tasks get recorded: the 20 ms one with extra arguments, the cleared one, the string of
  // code with no delay, and the throwing one.
  Eval("var log = [];"
       "setTimeout(function (a, b) { log.push(a + b); }, 20, 'x', 'y');"
       "var gone = setTimeout(function () { log.push('cleared'); }, 0);"
       "setTimeout(\"log.push('text')\");"
       "clearTimeout(gone);"
       "setTimeout(function () { throw new Error('late'); });");
  // Nothing runs during Eval; callbacks wait for the recorded tasks.
  EXPECT_EQ(EvalText("log.length"), "0");
  // setTimeout without a callback still returns a number but posts nothing, since timers_ still
  // holds four entries.
  EXPECT_EQ(EvalText("typeof setTimeout()"), "number");
  ASSERT_EQ(timers_.size(), 4u);
  EXPECT_EQ(timers_[0].first, 20);
  // The cleared task stays recorded and is invoked, yet adds nothing to log; the throwing callback
  // becomes one ERROR console entry and nothing else reaches the console.
  for (auto& timer : timers_)
    timer.second();
  EXPECT_EQ(EvalText("log.join()"), "xy,text");
  ASSERT_EQ(console_.size(), 1u);
  EXPECT_EQ(console_[0], std::to_string(LOGSEVERITY_ERROR) + " Uncaught Error: late");
}

TEST_F(ScriptContextTest, ClosedContextInvalidatesItsObjects) {
  // After Close, an object value becomes invalid and GetValue on it yields null, while a number
  // keeps its value; no context is current, creation fails and Enter is refused.
  CefRefPtr<CefV8Value> object = Eval("({a: 1})");
  CefRefPtr<CefV8Value> number = Eval("5");
  context_->Exit();
  context_->Close();
  EXPECT_FALSE(context_->IsValid());
  EXPECT_FALSE(object->IsValid());
  EXPECT_FALSE(object->GetValue("a"));
  EXPECT_TRUE(number->IsValid());
  EXPECT_EQ(number->GetIntValue(), 5);
  EXPECT_FALSE(CefV8Context::GetCurrentContext());
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr, nullptr));
  EXPECT_FALSE(context_->Enter());
}

// Records what reaches it; "secret" is answered by the accessor itself,
// "bad" throws, anything else is declined.
class RecordingAccessor : public CefV8Accessor {
 public:
  bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval, CefString& exception) override {
    // The receiver carries "tag", so each read shows it was called with the script object.
    calls.push_back("get " + name.ToString() + (object->HasValue("tag") ? " on tagged" : ""));
    if (name == "bad") exception = "no reading";
    if (name == "secret") retval = stored ? stored : CefV8Value::CreateInt(42);
    // Only "declined" is refused; "bad" reports its exception, and "secret" answers the stored
    // value or 42.
    return name != "declined";
  }
  bool Set(const CefString& name, const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> value, CefString& exception) override {
    calls.push_back("set " + name.ToString());
    if (name == "bad") exception = "no writing";
    stored = value;
    return true;
  }
  std::vector<std::string> calls;
  CefRefPtr<CefV8Value> stored;
  IMPLEMENT_REFCOUNTING(RecordingAccessor);
};

TEST_F(ScriptContextTest, AccessorServesItsDeclaredProperties) {
  CefRefPtr<RecordingAccessor> accessor = new RecordingAccessor();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor, nullptr);
  ASSERT_TRUE(object);
  object->SetValue("tag", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE);
  // Declaring each name with access control makes its reads and writes go to the accessor; the
  // plain "tag" property never reaches it.
  for (const char* name : {"secret", "bad", "declined"})
    EXPECT_TRUE(object->SetValue(name, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE));
  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);

  EXPECT_EQ(EvalText("o.secret"), "42");
  EXPECT_EQ(EvalText("o.declined"), "undefined");
  EXPECT_EQ(EvalText("(function () { try { return o.bad; } catch (e) { return e.message; } })()"),
            "no reading");
  EXPECT_EQ(EvalText("(function () { try { o.bad = 1; } catch (e) { return e.message; } })()"),
            "no writing");
  // From native code too: an assignment goes to the accessor, not over it.
  EXPECT_TRUE(object->SetValue("secret", CefV8Value::CreateString("s"), V8_PROPERTY_ATTRIBUTE_NONE));
  // Set stored the string, so the accessor's Get returns it.
  EXPECT_EQ(object->GetValue("secret")->GetStringValue(), "s");
  EXPECT_EQ(EvalText("(o.secret = 7, o.secret)"), "7");
  // Reads of "secret", "declined" and "bad" each reach Get, writes reach Set, and the native
  // SetValue and GetValue add their own set and get.
  EXPECT_EQ(accessor->calls,
            (std::vector<std::string>{"get secret on tagged", "get declined on tagged",
                                      "get bad on tagged", "set bad", "set secret",
                                      "get secret on tagged", "set secret",
                                      "get secret on tagged"}));
  // Only an object made with an accessor can declare such properties.
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr, nullptr)
                   ->SetValue("x", V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE));
}

// Answers names starting with "i" and even indexes; takes assignments to
// "held" and refuses "locked".
class RecordingInterceptor : public CefV8Interceptor {
 public:
  bool Get(const CefString& name, const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval, CefString& /*exception*/) override {
    calls.push_back("get " + name.ToString());
    // rfind with position 0 only matches at the start, so this tests whether the name begins with
    // "i".
    if (name.ToString().rfind("i", 0) == 0) retval = CefV8Value::CreateString("by name");
    // Returning true without a value lets the object answer with its own property, as "kept" and
    // index 5 show.
    return true;
  }
  bool Get(int index, const CefRefPtr<CefV8Value> /*object*/, CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    calls.push_back("get [" + std::to_string(index) + "]");
    if (index % 2 == 0) retval = CefV8Value::CreateInt(index * 10);
    return true;
  }
  bool Set(const CefString& name, const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/, CefString& exception) override {
    calls.push_back("set " + name.ToString());
    if (name == "locked") exception = "locked";
    // Only "held" and "locked" are taken; other names are declined and stored on the object.
    return name == "held" || name == "locked";
  }
  bool Set(int index, const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/, CefString& /*exception*/) override {
    calls.push_back("set [" + std::to_string(index) + "]");
    // Indexed writes are always declined, so o[5] is stored on the object.
    return false;
  }
  std::vector<std::string> calls;
  IMPLEMENT_REFCOUNTING(RecordingInterceptor);
};

TEST_F(ScriptContextTest, InterceptorIsAskedFirstAndTheObjectAnswersTheRest) {
  CefRefPtr<RecordingInterceptor> interceptor = new RecordingInterceptor();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, interceptor);
  ASSERT_TRUE(object);
  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);

  // Even index 4 yields 40, odd index 3 no value, so undefined.
  EXPECT_EQ(EvalText("o.item"), "by name");
  EXPECT_EQ(EvalText("o[4]"), "40");
  EXPECT_EQ(EvalText("o[3]"), "undefined");
  // Taken writes store nothing, while declined ones land on the object and later reads fall
  // through to it.
  EXPECT_EQ(EvalText("(o.held = 1, o.held)"), "undefined");   // Taken, not stored.
  EXPECT_EQ(EvalText("(o.kept = 2, o.kept)"), "2");           // Declined: stored.
  EXPECT_EQ(EvalText("(o[5] = 'five', o[5])"), "five");
  EXPECT_EQ(EvalText("(function () { try { o.locked = 1; } catch (e) { return e.message; } })()"),
            "locked");
  EXPECT_TRUE(object->SetValue("kept", CefV8Value::CreateInt(3), V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(object->GetValue("kept")->GetIntValue(), 3);
  // "01" and indexes beyond an int are names.
  EXPECT_EQ(EvalText("o['01']"), "undefined");
  EXPECT_EQ(EvalText("o[4294967294]"), "undefined");
  EXPECT_EQ(interceptor->calls,
            (std::vector<std::string>{"get item", "get [4]", "get [3]", "set held", "get held",
                                      "set kept", "get kept", "set [5]", "get [5]",
                                      "set locked", "set kept", "get kept", "get 01",
                                      "get 4294967294"}));
}

TEST_F(ScriptContextTest, DatesFromCefTime) {
  // Fields run year, month, day of week, day of month, hour, minute, second, millisecond; the
  // script's ISO text shows the time is read as UTC.
  cef_time_t fields = {2012, 1, 0, 1, 13, 14, 15, 16};
  CefRefPtr<CefV8Value> date = CefV8Value::CreateDate(CefTime(fields));
  ASSERT_TRUE(date);
  EXPECT_TRUE(date->IsDate());
  context_->GetGlobal()->SetValue("d", date, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("d.toISOString()"), "2012-01-01T13:14:15.016Z");
  // Page script cannot put its own Date in the engine's place.
  Eval("Date = function () { return {}; }");
  // Creation uses the engine's own Date, so replacing the global has no effect on it.
  EXPECT_TRUE(CefV8Value::CreateDate(CefTime(fields))->IsDate());
  // Month 13 is invalid, so no date is made.
  cef_time_t invalid = {2012, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(CefV8Value::CreateDate(CefTime(invalid)));
}

class CountingRelease : public CefV8ArrayBufferReleaseCallback {
 public:
  void ReleaseBuffer(void* buffer) override { released.push_back(buffer); }
  std::vector<void*> released;
  IMPLEMENT_REFCOUNTING(CountingRelease);
};

TEST_F(ScriptContextTest, ArrayBuffersShowTheirMemoryAndGiveItBack) {
  CefRefPtr<CountingRelease> release = new CountingRelease();
  unsigned char first[4] = {1, 2, 3, 4};
  unsigned char second[2] = {9, 9};
  // The buffer wraps the caller's memory without copying: a write through a Uint8Array changes
  // first[0]. Creation without a release callback fails.
  CefRefPtr<CefV8Value> buffer = CefV8Value::CreateArrayBuffer(first, sizeof first, release);
  ASSERT_TRUE(buffer);
  EXPECT_TRUE(buffer->IsObject());
  context_->GetGlobal()->SetValue("b", buffer, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("b instanceof ArrayBuffer"), "true");
  EXPECT_EQ(EvalText("Array.prototype.join.call(new Uint8Array(b))"), "1,2,3,4");
  Eval("new Uint8Array(b)[0] = 7");
  EXPECT_EQ(first[0], 7);
  EXPECT_FALSE(CefV8Value::CreateArrayBuffer(second, sizeof second, nullptr));

  // Released once nothing holds it any more...
  buffer = nullptr;
  // With both the native and the script reference gone, the memory goes back to the callback at
  // once.
  Eval("b = null");
  EXPECT_EQ(release->released, std::vector<void*>{first});
  // ...or at the latest when its context goes.
  CefRefPtr<CefV8Value> held = CefV8Value::CreateArrayBuffer(second, sizeof second, release);
  // The global keeps the second buffer alive, so it is given back only by Close.
  context_->GetGlobal()->SetValue("kept", held, V8_PROPERTY_ATTRIBUTE_NONE);
  held = nullptr;
  EXPECT_EQ(release->released.size(), 1u);
  context_->Exit();
  context_->Close();
  EXPECT_EQ(release->released, (std::vector<void*>{first, second}));
}

TEST(CefTimeTest, DeltaCountsWholeMillisecondsBetweenValidTimes) {
  struct Case {
    cef_time_t from, to;
    int ok;
    long long delta;
  } cases[] = {
      {{2012, 1, 0, 1, 0, 0, 0, 0}, {2012, 1, 0, 1, 0, 0, 1, 5}, 1, 1005},
      {{2012, 3, 4, 1, 0, 0, 0, 0}, {2012, 2, 3, 28, 23, 59, 59, 999}, 1, -86400001},
      {{2011, 12, 6, 31, 23, 59, 59, 999}, {2012, 1, 0, 1, 0, 0, 0, 0}, 1, 1},
      // The day of the week plays no part.
      {{2012, 1, 5, 1, 0, 0, 0, 0}, {2012, 1, 2, 1, 0, 0, 0, 0}, 1, 0},
      {{2012, 13, 0, 1, 0, 0, 0, 0}, {2012, 1, 0, 1, 0, 0, 0, 0}, 0, 0},
      {{2012, 1, 0, 1, 0, 0, 0, 0}, {2012, 2, 0, 30, 0, 0, 0, 0}, 0, 0},
      {{0, 0, 0, 0, 0, 0, 0, 0}, {2012, 1, 0, 1, 0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    long long delta = 0;
    EXPECT_EQ(cef_time_delta(&c.from, &c.to, &delta), c.ok) << c.delta;
    EXPECT_EQ(delta, c.delta);
  }

  // The clock moves on in whole milliseconds.
  cef_time_t before = {}, after = {};
  ASSERT_TRUE(cef_time_now(&before));
  EXPECT_GE(before.year, 2024);
  long long delta = 0;
  const DWORD deadline = GetTickCount() + 5000;
  // Polls until the clock has moved or 5 seconds pass; a first change of 1 to 999 ms shows
  // millisecond steps.
  while (delta == 0 && GetTickCount() < deadline) {
    ASSERT_TRUE(cef_time_now(&after));
    ASSERT_TRUE(cef_time_delta(&before, &after, &delta));
  }
  EXPECT_GE(delta, 1);
  EXPECT_LT(delta, 1000);
}

}  // namespace
