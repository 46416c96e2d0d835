/*
 * Checks that GetProcessType maps command lines built by CommandLineForTests to the right process
 * role.
 */
#include "CEF_Container/shared/common/client_app.h"

#include <gtest/gtest.h>

#include "CEF_Container/shared/common/command_line_for_tests.h"

namespace client {
namespace {

// Unrelated switches such as url leave the browser role in place. A type switch with no value
// still counts as present, so "--type" gives OtherProcess, and the value's case matters.
TEST(ClientAppTest, ProcessTypeFollowsTheTypeSwitchExactly) {
  struct Case {
    const char* command_line;
    ClientApp::ProcessType expected;
  } cases[] = {
      {"", ClientApp::BrowserProcess},
      {"--url=x", ClientApp::BrowserProcess},
      {"--type=renderer", ClientApp::RendererProcess},
      {"--type=Renderer", ClientApp::OtherProcess},
      {"--type=gpu-process", ClientApp::OtherProcess},
      {"--type=utility", ClientApp::OtherProcess},
      {"--type", ClientApp::OtherProcess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ClientApp::GetProcessType(CommandLineForTests(c.command_line)))
        << c.command_line;
  }
}

}  // namespace
}  // namespace client
