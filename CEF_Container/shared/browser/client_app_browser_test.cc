/*
 * Feeds text command lines through ClientAppBrowser's command-line processing and compares the
 * switches that come out, always with a MainContextImpl alive, since the touch-events case shows a
 * switch added from the main context's command line rather than the processed one. Further tests
 * check which process handlers the app exposes, and that initialising CEF the way the program does
 * leaves the GPU shader disk cache disabled on the global command line.
 */
#include "CEF_Container/shared/browser/client_app_browser.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "CEF_Container/shared/common/command_line_for_tests.h"

#include "CEF_Container/browser/main_context_impl.h"

namespace client {
namespace {

// The switch text after CEF's processing of `text` in the browser process.
std::string Processed(CefRefPtr<CefApp> app, const std::string& text,
                      const char* process_type = "") {
  // Processing edits this command line in place; its switches are then read back.
  CefRefPtr<CefCommandLine> command_line = CommandLineForTests(text);
  app->OnBeforeCommandLineProcessing(process_type, command_line);
  CefCommandLine::SwitchMap switches;
  command_line->GetSwitches(switches);
  // Switches come out in the map's key order, which is why every expected string is alphabetical;
  // a valued switch is written "name=value".
  std::string result;
  for (const auto& entry : switches) {
    // A space goes only between entries, so no switches give "".
    result += (result.empty() ? "" : " ") + entry.first.ToString();
    if (!entry.second.empty())
      result += "=" + entry.second.ToString();
  }
  return result;
}

// Rules traced: no cache path adds disable-gpu-shader-disk-cache; off-screen rendering adds
// disable-gpu and disable-gpu-compositing unless shared textures or enable-gpu are given;
// use-views adds top-chrome-md=non-material unless a value is already set. Most cases pass
// --cache-path so the shader-cache switch stays out of the expected text.
TEST(ClientAppBrowserTest, CommandLineProcessingAddsSwitches) {
  MainContextImpl context(CommandLineForTests(""));
  CefRefPtr<CefApp> app = new ClientAppBrowser();
  struct Case {
    const char* given;
    const char* result;
  } cases[] = {
      {"", "disable-gpu-shader-disk-cache"},
      {"--cache-path=C:\\c", "cache-path=C:\\c"},
      {"--disable-gpu-shader-disk-cache", "disable-gpu-shader-disk-cache"},
      {"--off-screen-rendering-enabled --cache-path=c",
       "cache-path=c disable-gpu disable-gpu-compositing off-screen-rendering-enabled"},
      {"--off-screen-rendering-enabled --shared-texture-enabled --cache-path=c",
       "cache-path=c off-screen-rendering-enabled shared-texture-enabled"},
      {"--off-screen-rendering-enabled --enable-gpu --cache-path=c",
       "cache-path=c enable-gpu off-screen-rendering-enabled"},
      {"--use-views --cache-path=c", "cache-path=c top-chrome-md=non-material use-views"},
      {"--use-views --top-chrome-md=x --cache-path=c", "cache-path=c top-chrome-md=x use-views"},
  };
  // The same app processes every case, so no case may depend on state left by an earlier one.
  for (const Case& c : cases)
    EXPECT_EQ(c.result, Processed(app, c.given)) << c.given;

  // Sub-processes are left alone.
  EXPECT_EQ("", Processed(app, "", "renderer"));
}

// The processed line is empty, yet touch-events=enabled comes out: it is taken from the main
// context's command line during processing.
TEST(ClientAppBrowserTest, TouchEventsFollowTheMainContext) {
  MainContextImpl context(CommandLineForTests("--touch-events=enabled"));
  CefRefPtr<CefApp> app = new ClientAppBrowser();
  EXPECT_EQ("disable-gpu-shader-disk-cache touch-events=enabled", Processed(app, ""));
}

// The app is its own browser-process handler; render-process, resource-bundle and print handlers
// are all null.
TEST(ClientAppBrowserTest, IsOnlyItsOwnBrowserProcessHandler) {
  MainContextImpl context(CommandLineForTests(""));
  CefRefPtr<ClientAppBrowser> browser_app = new ClientAppBrowser();
  CefRefPtr<CefApp> app = browser_app.get();
  EXPECT_EQ(static_cast<CefBrowserProcessHandler*>(browser_app.get()),
            app->GetBrowserProcessHandler().get());
  EXPECT_EQ(nullptr, app->GetRenderProcessHandler().get());
  EXPECT_EQ(nullptr, app->GetResourceBundleHandler().get());
  EXPECT_EQ(nullptr, app->GetBrowserProcessHandler()->GetPrintHandler().get());
}

// CEF initialised as the program does it: settings from the main context
// and the command line's arguments disabled.
TEST(ClientAppBrowserTest, InitialisedBrowserProcessHasNoGpuShaderCache) {
  // A main context with no switches, so no cache path and no touch-events reach the settings.
  MainContextImpl context(CommandLineForTests(""));
  CefSettings settings;
  context.PopulateSettings(&settings);
  settings.no_sandbox = 1;
  settings.command_line_args_disabled = 1;
  settings.log_severity = LOGSEVERITY_DISABLE;
  // CEF calls the app's command-line processing with the browser's empty process type during
  // initialisation, which is where the shader-cache switch comes from.
  ASSERT_TRUE(CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings,
                            new ClientAppBrowser(), nullptr));

  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  EXPECT_TRUE(global->HasSwitch("disable-gpu-shader-disk-cache"));
  // With command-line arguments disabled and none in the main context, nothing adds touch-events.
  EXPECT_FALSE(global->HasSwitch("touch-events"));
  // Shutting down lets later tests initialise or build their own contexts.
  CefShutdown();
}

}  // namespace
}  // namespace client
