/*
 * Drives PromptHandler against a real root window from the shell test environment. A table of
 * requests checks the returned flag, the single empty success reply and the frame rate afterwards.
 * DSF queries then check the posted scale change and that null leaves it alone.
 */
#include "CEF_Container/browser/prompt_handler.h"

#include <gtest/gtest.h>

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace vexatimeline {
namespace utilities {
namespace {

// A namespace-scope constant makes the install call run during static initialisation rather than
// inside a test.
const bool kRuntime = client::InstallShellTestRuntime();

// Keeps replies instead of sending them, so each case can compare the exact Success payloads.
class RecordingCallback : public CefMessageRouterBrowserSide::Callback {
 public:
  void Success(const CefString& response) override { successes.push_back(response.ToString()); }
  void Failure(int /*error_code*/, const CefString& /*error_message*/) override { ++failures; }
  std::vector<std::string> successes;
  int failures = 0;
  IMPLEMENT_REFCOUNTING(RecordingCallback);
};

TEST(PromptHandlerTest, FrameRateAndScaleFactorQueries) {
  client::ShellTestEnvironment environment;
  client::RootWindowConfig config;
  config.url = "about:blank";
  scoped_refptr<client::RootWindow> window = environment.manager().CreateRootWindow(config);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetBrowser() != nullptr; }));
  CefRefPtr<CefBrowser> browser = window->GetBrowser();
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  PromptHandler handler;

  const struct {
    const char* request;
    bool handled;
    int frame_rate;  // after the query
  } cases[] = {
      {"Prompt.FPS:24", true, 24},  {"Prompt.FPS:null", true, 24}, {"Prompt.FPS:0", true, 30},
      {"Prompt.FPS:x", true, 30},   {"Prompt.X:1", true, 30},      {"Prompt.FPS", false, 30},
      {"Other.FPS:5", false, 30},
  };
  for (const auto& c : cases) {
    CefRefPtr<RecordingCallback> callback = new RecordingCallback();
    EXPECT_EQ(c.handled, handler.OnQuery(browser, browser->GetMainFrame(), 1, c.request, false,
                                         callback))
        << c.request;
    EXPECT_EQ(c.handled ? std::vector<std::string>{""} : std::vector<std::string>(),
              callback->successes)
        << c.request;
    EXPECT_EQ(c.frame_rate, host->GetWindowlessFrameRate()) << c.request;
  }

  CefRefPtr<RecordingCallback> callback = new RecordingCallback();
  EXPECT_TRUE(handler.OnQuery(browser, browser->GetMainFrame(), 2, "Prompt.DSF:1.5", false,
                              callback));
  // DSF is applied in a posted task, so the test pumps the loop until the window reports 1.5.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return window->GetDeviceScaleFactor() == 1.5f; }));
  EXPECT_TRUE(handler.OnQuery(browser, browser->GetMainFrame(), 3, "Prompt.DSF:null", false,
                              callback));
  EXPECT_EQ(1.5f, window->GetDeviceScaleFactor());

  window->Close(true);
  cefstandin::RunUntil([&] { return environment.manager().root_windows().empty(); });
}

}  // namespace
}  // namespace utilities
}  // namespace vexatimeline
