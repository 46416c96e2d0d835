#include "standins/cef/src/script_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using cefstandin::ScriptContext;

class ScriptContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptContext::Hooks hooks;
    hooks.console = [this](cef_log_severity_t level, const std::string& message,
                           const std::string&, int) {
      console_.push_back(std::to_string(level) + " " + message);
    };
    hooks.post_delayed = [this](std::function<void()> task, int64 delay_ms) {
      timers_.push_back({delay_ms, std::move(task)});
      return true;
    };
    context_ = ScriptContext::Create(nullptr, nullptr, std::move(hooks));
    ASSERT_TRUE(context_->Enter());
  }
  void TearDown() override {
    if (context_->IsValid()) {
      context_->Exit();
      context_->Close();
    }
  }

  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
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

std::string Answers(CefRefPtr<CefV8Value> v) {
  std::string s;
  for (bool b : {v->IsUndefined(), v->IsNull(), v->IsBool(), v->IsInt(), v->IsUInt(),
                 v->IsDouble(), v->IsString(), v->IsObject(), v->IsArray(),
                 v->IsFunction(), v->IsDate()})
    s += b ? '1' : '0';
  return s;
}

TEST_F(ScriptContextTest, TypeAnswersAsV8GivesThem) {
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
  EXPECT_TRUE(Eval("new Date(0)")->GetStringValue().empty());
  EXPECT_EQ(Eval("[1, 2, 3]")->GetArrayLength(), 3);
}

TEST_F(ScriptContextTest, AstralCharactersCrossBothWays) {
  const std::wstring text = L"\u00E9\U0001F600";
  context_->GetGlobal()->SetValue("s", CefV8Value::CreateString(text),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("s.length"), "3");
  EXPECT_EQ(EvalText("s.charCodeAt(1)"), "55357");
  EXPECT_EQ(Eval("s")->GetStringValue().ToWString(), text);
  EXPECT_EQ(Eval("'\\u00e9\\ud83d\\ude00'")->GetStringValue().ToWString(), text);
  EXPECT_EQ(Eval("'\xC3\xA9\xF0\x9F\x98\x80' === s")->GetBoolValue(), true);
}

TEST_F(ScriptContextTest, UnpairedSurrogatesCrossUnchanged) {
  const std::wstring text = {L'a', wchar_t(0xD800), L'b', wchar_t(0xDC00)};
  context_->GetGlobal()->SetValue("s", CefV8Value::CreateString(text),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("s.length"), "4");
  EXPECT_EQ(EvalText("s.charCodeAt(1)"), "55296");
  EXPECT_EQ(Eval("s")->GetStringValue().ToWString(), text);
  EXPECT_EQ(Eval("'\\udc00x'")->GetStringValue().ToWString(), (std::wstring{wchar_t(0xDC00), L'x'}));
  // Where CEF converts to UTF-8 an unpaired surrogate becomes U+FFFD.
  EXPECT_EQ(CefString(text).ToString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

class RecordingHandler : public CefV8Handler {
 public:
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
  for (const char* name : {"echo", "fail", "decline", "js-to-cef::X"})
    object->SetValue(name, CefV8Value::CreateFunction(name, handler),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  object->SetValue("tag", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_NONE);
  context_->GetGlobal()->SetValue("native", object, V8_PROPERTY_ATTRIBUTE_NONE);

  EXPECT_EQ(EvalText("native.echo('hi', 2)"), "hi");
  EXPECT_EQ(handler->count, 2u);
  EXPECT_TRUE(handler->this_has_tag);
  EXPECT_TRUE(handler->current->IsSame(context_.get()));
  EXPECT_EQ(EvalText("native.echo.name"), "echo");
  EXPECT_EQ(EvalText("native['js-to-cef::X']()"), "none");
  EXPECT_EQ(EvalText("native.decline()"), "undefined");
  EXPECT_EQ(EvalText("(function () { try { native.fail(); } catch (e) { return e.message; } })()"),
            "no luck");
  ASSERT_EQ(handler->names.size(), 4u);
  EXPECT_EQ(handler->names[3], "fail");
  EXPECT_EQ(object->GetValue("echo")->GetFunctionName(), "echo");
  EXPECT_EQ(object->GetValue("echo")->GetFunctionHandler().get(), handler.get());
}

TEST_F(ScriptContextTest, PropertiesKeysAndAttributes) {
  CefRefPtr<CefV8Value> object = Eval("({b: 1, a: 'x', u: undefined})");
  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "b");
  EXPECT_EQ(keys[1], "a");
  EXPECT_TRUE(object->GetValue("u")->IsUndefined());
  EXPECT_TRUE(object->GetValue("missing")->IsUndefined());

  object->SetValue("hidden", CefV8Value::CreateInt(1), V8_PROPERTY_ATTRIBUTE_DONTENUM);
  object->SetValue("fixed", CefV8Value::CreateInt(2), V8_PROPERTY_ATTRIBUTE_READONLY);
  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(EvalText("Object.keys(o).join()"), "b,a,u,fixed");
  EXPECT_EQ(EvalText("(o.fixed = 5, o.fixed)"), "2");
  EXPECT_TRUE(object->DeleteValue("b"));
  EXPECT_FALSE(object->HasValue("b"));

  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(0);
  array->SetValue(0, CefV8Value::CreateDouble(2.5));
  array->SetValue(1, CefV8Value::CreateNull());
  EXPECT_EQ(array->GetArrayLength(), 2);
  EXPECT_EQ(array->GetValue(0)->GetDoubleValue(), 2.5);
  EXPECT_TRUE(array->GetValue(1)->IsNull());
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
  EXPECT_FALSE(context_->Eval("this is not script", "", 1, result, exception));

  CefRefPtr<CefV8Value> thrower = Eval("(function (x) { if (x) throw new TypeError('t'); return 7; })");
  EXPECT_FALSE(thrower->ExecuteFunction(nullptr, {CefV8Value::CreateBool(true)}));
  ASSERT_TRUE(thrower->HasException());
  EXPECT_EQ(thrower->GetException()->GetMessage(), "Uncaught TypeError: t");
  CefRefPtr<CefV8Value> seven = thrower->ExecuteFunction(nullptr, {});
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->GetIntValue(), 7);
  EXPECT_FALSE(thrower->HasException());

  // A getter that throws gives no value rather than unwinding the caller.
  CefRefPtr<CefV8Value> trap = Eval("({get bad() { throw new Error('g'); }})");
  EXPECT_FALSE(trap->GetValue("bad"));
  EXPECT_TRUE(trap->HasException());
}

// Every call leaves the engine's stack as it found it, also when the script
// throws.
TEST_F(ScriptContextTest, CallsLeaveTheStackBalanced) {
  duk_context* duk = context_->duk();
  const duk_idx_t top = duk_get_top(duk);
  CefRefPtr<CefV8Value> object = Eval("({a: [1, 2], get bad() { throw 1; }})");
  std::vector<CefString> keys;
  object->GetKeys(keys);
  object->GetValue("a")->GetArrayLength();
  object->GetValue("bad");
  object->HasValue("a");
  object->DeleteValue("a");
  object->SetValue("b", CefV8Value::CreateString("x"), V8_PROPERTY_ATTRIBUTE_NONE);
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
  CefRefPtr<CefV8Value> result = count->ExecuteFunction(nullptr, many);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetIntValue(), 300);
}

TEST_F(ScriptContextTest, TimerWithManyArguments) {
  Eval("setTimeout.apply(null, [function () { window.count = arguments.length; }, 0]"
       ".concat(new Array(300)))");
  ASSERT_EQ(timers_.size(), 1u);
  timers_[0].second();
  EXPECT_EQ(EvalText("count"), "300");
}

TEST_F(ScriptContextTest, BrowserGlobals) {
  EXPECT_EQ(EvalText("window === this"), "true");
  EXPECT_EQ(EvalText("btoa('hello')"), "aGVsbG8=");
  EXPECT_EQ(EvalText("btoa('\\u00e9')"), "6Q==");
  EXPECT_EQ(EvalText("atob('aGVsbG8')"), "hello");
  EXPECT_EQ(EvalText("atob(' aGVs bG8= ')"), "hello");
  EXPECT_EQ(EvalText("atob('')"), "");
  EXPECT_EQ(EvalText("(function () { try { btoa('\\ud83d\\ude00'); } catch (e) { return e.name; } })()"),
            "InvalidCharacterError");
  EXPECT_EQ(EvalText("(function () { try { atob('a'); } catch (e) { return e.name; } })()"),
            "InvalidCharacterError");

  Eval("console.log('a', 1, true); console.error({}); console.warn()");
  ASSERT_EQ(console_.size(), 3u);
  EXPECT_EQ(console_[0], std::to_string(LOGSEVERITY_INFO) + " a 1 true");
  EXPECT_EQ(console_[1], std::to_string(LOGSEVERITY_ERROR) + " [object Object]");
  EXPECT_EQ(console_[2], std::to_string(LOGSEVERITY_WARNING) + " ");
}

TEST_F(ScriptContextTest, SetTimeoutRunsLaterAndCanBeCleared) {
  Eval("var log = [];"
       "setTimeout(function (a, b) { log.push(a + b); }, 20, 'x', 'y');"
       "var gone = setTimeout(function () { log.push('cleared'); }, 0);"
       "setTimeout(\"log.push('text')\");"
       "clearTimeout(gone);"
       "setTimeout(function () { throw new Error('late'); });");
  EXPECT_EQ(EvalText("log.length"), "0");
  EXPECT_EQ(EvalText("typeof setTimeout()"), "number");
  ASSERT_EQ(timers_.size(), 4u);
  EXPECT_EQ(timers_[0].first, 20);
  for (auto& timer : timers_)
    timer.second();
  EXPECT_EQ(EvalText("log.join()"), "xy,text");
  ASSERT_EQ(console_.size(), 1u);
  EXPECT_EQ(console_[0], std::to_string(LOGSEVERITY_ERROR) + " Uncaught Error: late");
}

TEST_F(ScriptContextTest, ClosedContextInvalidatesItsObjects) {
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

}  // namespace
