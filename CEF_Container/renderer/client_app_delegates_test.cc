// The renderer delegates the program gives its renderer processes.

#include <gtest/gtest.h>

#include <string>

#include "CEF_Container/shared/renderer/client_app_renderer.h"
#include "include/cef_scheme.h"
#include "standins/cef/src/renderer_host.h"
#include "webapp/test_browser_for_tests.h"

namespace client {
namespace {

// The renderer app is registered before the runtime is installed, so the in-process renderer gets
// its delegates from ClientAppRenderer::CreateDelegates.
const bool kRuntime = [] {
  cefstandin::SetRendererMode(cefstandin::RendererHost::kInProcess);
  cefstandin::RendererHost::SetInProcessRendererApp(new ClientAppRenderer());
  cefstandin::InstallCefTestRuntime(nullptr);
  return true;
}();

TEST(ProgramRendererDelegatesTest, PagesGetTheMessageRouterAndTheWebAppBridge) {
  CefRegisterSchemeHandlerFactory(
      "http", "editor",
      new TestPageFactory("http://editor/index.html", "<title>Delegates</title>"));
  CefRefPtr<TestPageClient> client = OpenTestBrowser("http://editor/index.html");
  ASSERT_TRUE(client->browser);

  // The shell's delegate installs the router's query function, the bridge
  // its script object.
  EXPECT_EQ("function object",
            EvaluateInTestPage(client->browser,
                               "typeof window.cefQuery + ' ' + typeof window.CefContainerInterface"));
  // Polls until the client has recorded a process message named BROWSER_CONTEXT_CREATED, failing
  // if none arrives.
  EXPECT_TRUE(cefstandin::RunUntil([&] {
    for (const std::string& name : client->MessageNames()) {
      if (name == "BROWSER_CONTEXT_CREATED") return true;
    }
    return false;
  }));
  CloseTestBrowser(client);
}

}  // namespace
}  // namespace client
