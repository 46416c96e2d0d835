/*
 * Tests the command line by parsing strings and checking switch lookups, program and argument
 * extraction, and Reset. It also checks that GetCommandLineString, read back through
 * InitFromString, gives the same parts.
 */
#include "include/cef_command_line.h"

#include <gtest/gtest.h>

namespace {

// One parse case: the text, the switch name looked up, and whether that switch should be found and
// with what value.
struct Case {
  const wchar_t* text;
  const char* name;
  bool has;
  const char* value;
};

TEST(CommandLineTest, SwitchesAsChromiumParsesThem) {
  // Names match without regard to case while values keep theirs. A later repeat wins, only the
  // first "=" splits, and nothing after a bare "--" or without a prefix counts as a switch.
  const Case cases[] = {
      {L"app.exe --type=renderer", "type", true, "renderer"},
      {L"app.exe --TYPE=Renderer", "type", true, "Renderer"},
      {L"app.exe --type=renderer", "TYPE", true, "renderer"},
      {L"app.exe -single", "single", true, ""},
      {L"app.exe /slash=1", "slash", true, "1"},
      {L"app.exe --a=1 --a=2", "a", true, "2"},
      {L"app.exe --eq=x=y", "eq", true, "x=y"},
      {L"app.exe \"--quoted=a b\"", "quoted", true, "a b"},
      {L"app.exe --url=", "url", true, ""},
      {L"app.exe -- --after", "after", false, ""},
      {L"app.exe doc.vexa", "doc.vexa", false, ""},
      {L"", "type", false, ""},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
    line->InitFromString(c.text);
    EXPECT_EQ(line->HasSwitch(c.name), c.has) << c.text;
    EXPECT_EQ(line->GetSwitchValue(c.name).ToString(), c.value) << c.text;
  }
}

TEST(CommandLineTest, ArgumentsProgramAndReset) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  // The quoted program path keeps its space, --k is a switch, and -minus follows "--" so it stays
  // an argument, leaving two arguments.
  line->InitFromString(L"\"C:\\Program Files\\app.exe\" \"C:\\a b\\x.vexa\" --k -- -minus");
  EXPECT_EQ(line->GetProgram(), "C:\\Program Files\\app.exe");
  CefCommandLine::ArgumentList arguments;
  line->GetArguments(arguments);
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "C:\\a b\\x.vexa");
  EXPECT_EQ(arguments[1], "-minus");

  // Reset clears switches and arguments but leaves the program in place.
  line->Reset();
  EXPECT_FALSE(line->HasSwitches());
  EXPECT_FALSE(line->HasArguments());
  EXPECT_EQ(line->GetProgram(), "C:\\Program Files\\app.exe");
}

TEST(CommandLineTest, StringFormReadsBackTheSame) {
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  line->SetProgram("C:\\dir with space\\app.exe");
  line->AppendSwitch("disable-gpu-shader-disk-cache");
  line->AppendSwitchWithValue("cef-channel", "1f,2a");
  // The quotes and the trailing backslash exercise Quote's escaping, and the dash-led argument
  // needs the "--" that Words inserts.
  line->AppendSwitchWithValue("text", "say \"hi\"\\");
  line->AppendArgument("-looks-like-a-switch");

  CefRefPtr<CefCommandLine> again = CefCommandLine::CreateCommandLine();
  again->InitFromString(line->GetCommandLineString());
  EXPECT_EQ(again->GetProgram(), "C:\\dir with space\\app.exe");
  EXPECT_TRUE(again->HasSwitch("disable-gpu-shader-disk-cache"));
  EXPECT_EQ(again->GetSwitchValue("cef-channel"), "1f,2a");
  EXPECT_EQ(again->GetSwitchValue("text"), "say \"hi\"\\");
  CefCommandLine::ArgumentList arguments;
  again->GetArguments(arguments);
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments[0], "-looks-like-a-switch");
}

}  // namespace
