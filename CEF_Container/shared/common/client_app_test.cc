#include "CEF_Container/shared/common/client_app.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(ClientAppTest, ProcessTypeFollowsTheTypeSwitchExactly) {
  struct Case {
    const char* command_line;
    ClientApp::ProcessType expected;
  } cases[] = {
      {"vexa.exe", ClientApp::BrowserProcess},
      {"vexa.exe --url=x", ClientApp::BrowserProcess},
      {"vexa.exe --type=renderer", ClientApp::RendererProcess},
      {"vexa.exe --type=Renderer", ClientApp::OtherProcess},
      {"vexa.exe --type=gpu-process", ClientApp::OtherProcess},
      {"vexa.exe --type=utility", ClientApp::OtherProcess},
      {"vexa.exe --type", ClientApp::OtherProcess},
  };
  for (const Case& c : cases) {
    CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
    command_line->InitFromString(c.command_line);
    EXPECT_EQ(c.expected, ClientApp::GetProcessType(command_line)) << c.command_line;
  }
}

}  // namespace
}  // namespace client
