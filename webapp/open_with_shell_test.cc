/*
 * Checks, through ShellOpenRecorder, two things: that OpenWithShell passes web addresses, file
 * URLs and paths to the "open" verb converted to UTF-16 but otherwise unchanged, and that nested
 * recorders each restore the call that was in use before them.
 */
#include "webapp/open_with_shell.h"

#include <gtest/gtest.h>

#include "webapp/shell_open_recorder_for_tests.h"

namespace {

TEST(OpenWithShellTest, HandsTheTextUnchangedToTheOpenVerbWithoutOwnerOrFolder) {
  struct Case {
    const char* text;
    const wchar_t* file;
  };
  // The third case is a four-byte UTF-8 sequence that must arrive as a surrogate pair of two
  // UTF-16 units.
  const Case cases[] = {
      {"https://example.com/a?b=c#d", L"https://example.com/a?b=c#d"},
      // Left unescaped: the shell decides what a space or "%" means here.
      {"file://C:/Users/Zo\xC3\xAB/Plan 100%.vexa", L"file://C:/Users/Zo\u00EB/Plan 100%.vexa"},
      {"C:/Music/\xF0\x9D\x84\x9E.txt", L"C:/Music/\xD834\xDD1E.txt"},
      {"mailto:someone@example.com", L"mailto:someone@example.com"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh recorder, so it sees exactly one call and restores the slot when it
    // goes.
    ShellOpenRecorder shell;
    vexatimeline::OpenWithShell(c.text);
    ASSERT_EQ(1u, shell.Calls().size()) << c.text;
    const ShellOpenRecorder::Call& call = shell.Calls()[0];
    EXPECT_EQ(nullptr, call.owner);
    EXPECT_EQ(L"open", call.verb);
    EXPECT_EQ(c.file, call.file) << c.text;
    EXPECT_EQ(L"", call.parameters);
    EXPECT_EQ(L"", call.folder);
    EXPECT_EQ(SW_SHOWNORMAL, call.show);
  }
}

TEST(OpenWithShellTest, RecordersNestAndRestoreTheCallBefore) {
  ShellOpenRecorder outer;
  {
    ShellOpenRecorder inner;
    vexatimeline::OpenWithShell("https://inner.example/");
    // The inner recorder took the call, so outer stays empty until inner is destroyed and puts
    // outer's lambda back.
    EXPECT_EQ(std::vector<std::string>{"https://inner.example/"}, inner.Opened());
  }
  vexatimeline::OpenWithShell("https://outer.example/");
  EXPECT_EQ(std::vector<std::string>{"https://outer.example/"}, outer.Opened());
}

}  // namespace
