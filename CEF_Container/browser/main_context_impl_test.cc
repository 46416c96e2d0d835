/*
 * Tests MainContextImpl by building it from test command lines and reading back what its getters
 * and Populate methods report. A table covers how switches combine: unknown colours, non-numeric
 * frame rates, Views refusing windowless rendering, the frameless draggable page and
 * case-sensitive touch events. Further tests check the settings written for an empty command line
 * and that fields the context does not set keep the caller's value. They also cover the
 * process-wide pointer, ownership of the root window manager, and the UTF-8 paths built from
 * Windows folders, including a working directory with non-ASCII letters.
 */
#include "CEF_Container/browser/main_context_impl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "CEF_Container/shared/common/command_line_for_tests.h"

#include "platform/diagnostics_for_tests.h"
#include "platform/encoding_utilities.h"
#include "storage/scratch_folder_for_tests.h"

namespace client {
namespace {

TEST(MainContextImplTest, SwitchesSelectOptions) {
  const cef_color_t kWhite = CefColorSetARGB(255, 255, 255, 255);
  // The same value as MainContextImpl::kDefaultBackgroundColor.
  const cef_color_t kDefault = CefColorSetARGB(255, 30, 45, 68);
  // Expected options for one switch string; the frame rate is read back through
  // PopulateBrowserSettings.
  struct Case {
    const char* switches;
    cef_color_t background;
    int frame_rate;
    bool windowless;
    bool views;
    const char* main_url;
    bool touch_events;
  } cases[] = {
      {"--background-color=WHITE", kWhite, 30, false, false, "about:blank", false},
      {"--background-color=red", CefColorSetARGB(255, 255, 0, 0), 30, false, false,
       "about:blank", false},
      {"--background-color=teal", kDefault, 30, false, false, "about:blank", false},
      {"--url=http://editor/index.html", kDefault, 30, false, false,
       "http://editor/index.html", false},
      {"--off-screen-rendering-enabled --off-screen-frame-rate=abc", kDefault, 30, true, false,
       "about:blank", false},
      {"--off-screen-rendering-enabled --off-screen-frame-rate=abc --shared-texture-enabled",
       kDefault, 60, true, false, "about:blank", false},
      {"--off-screen-rendering-enabled --off-screen-frame-rate=45", kDefault, 45, true, false,
       "about:blank", false},
      // A frame rate without windowless rendering is not read.
      {"--off-screen-frame-rate=45", kDefault, 30, false, false, "about:blank", false},
      {"--use-views --off-screen-rendering-enabled", kDefault, 30, true, false, "about:blank",
       false},
      // Views keeps a background of 0 (its own default).
      {"--use-views", 0, 30, false, true, "about:blank", false},
      {"--use-views --hide-frame", 0, 30, false, true, "http://tests/draggable", false},
      {"--use-views --hide-frame --url=http://x/", 0, 30, false, true, "http://x/", false},
      {"--touch-events=enabled", kDefault, 30, false, false, "about:blank", true},
      {"--touch-events=Enabled", kDefault, 30, false, false, "about:blank", false},
  };
  // Each row builds its own context, because options are read only at construction. For example,
  // "--off-screen-frame-rate=abc" makes atoi return 0, which becomes 30, or 60 with
  // --shared-texture-enabled.
  for (const Case& c : cases) {
    MainContextImpl context(CommandLineForTests(c.switches));
    CefBrowserSettings browser_settings;
    context.PopulateBrowserSettings(&browser_settings);
    EXPECT_EQ(c.background, context.GetBackgroundColor()) << c.switches;
    EXPECT_EQ(c.frame_rate, browser_settings.windowless_frame_rate) << c.switches;
    EXPECT_EQ(c.windowless, context.UseWindowlessRendering()) << c.switches;
    EXPECT_EQ(c.views, context.UseViews()) << c.switches;
    EXPECT_EQ(c.main_url, context.GetMainURL()) << c.switches;
    EXPECT_EQ(c.touch_events, context.TouchEventsEnabled()) << c.switches;
  }
}

TEST(MainContextImplTest, ViewsWithWindowlessRenderingIsRefusedWithAnError) {
  CapturedDiagnostics diagnostics;
  // The refusal is logged once and Views is switched off, while windowless rendering stays on.
  MainContextImpl context(CommandLineForTests("--use-views --off-screen-rendering-enabled"));
  EXPECT_FALSE(context.UseViews());
  EXPECT_THAT(diagnostics.TakeLines(),
              ::testing::ElementsAre("Windowless rendering is not supported by the Views framework."));
}

TEST(MainContextImplTest, EmptiedCommandLineGivesTheProgramsSettings) {
  MainContextImpl context(CommandLineForTests(""));

  CefSettings settings;
  context.PopulateSettings(&settings);
  EXPECT_EQ(0, settings.multi_threaded_message_loop);
  EXPECT_EQ(0, settings.external_message_pump);
  EXPECT_EQ(0, settings.windowless_rendering_enabled);
  EXPECT_TRUE(CefString(&settings.cache_path).empty());
  // 0xFF1E2D44 is ARGB(255, 30, 45, 68): alpha FF, then 1E, 2D and 44 for 30, 45 and 68.
  EXPECT_EQ(0xFF1E2D44u, settings.background_color);
  // Left for the entry routine and CEF's defaults.
  EXPECT_EQ(0, settings.no_sandbox);
  EXPECT_EQ(0, settings.command_line_args_disabled);
  EXPECT_TRUE(CefString(&settings.user_agent).empty());
  EXPECT_EQ(LOGSEVERITY_DEFAULT, settings.log_severity);
  EXPECT_EQ(0, settings.remote_debugging_port);
  EXPECT_TRUE(CefString(&settings.browser_subprocess_path).empty());

  CefBrowserSettings browser_settings;
  context.PopulateBrowserSettings(&browser_settings);
  // With no rate given and no shared textures, the frame rate falls back to 30.
  EXPECT_EQ(30, browser_settings.windowless_frame_rate);
  EXPECT_EQ(0xFF1E2D44u, browser_settings.background_color);

  OsrRenderSettings osr_settings;
  context.PopulateOsrSettings(&osr_settings);
  EXPECT_FALSE(osr_settings.show_update_rect);
  EXPECT_FALSE(osr_settings.shared_texture_enabled);
  EXPECT_FALSE(osr_settings.external_begin_frame_enabled);
  EXPECT_EQ(30, osr_settings.begin_frame_rate);
  EXPECT_EQ(0xFF1E2D44u, osr_settings.background_color);

  EXPECT_FALSE(context.UseViews());
  EXPECT_FALSE(context.UseWindowlessRendering());
  EXPECT_FALSE(context.TouchEventsEnabled());
  // There is no manager until SetRootWindowManager is called.
  EXPECT_EQ(nullptr, context.GetRootWindowManager());
}

TEST(MainContextImplTest, LoopSwitchesAndCachePathReachTheSettings) {
  MainContextImpl context(CommandLineForTests(
      "--multi-threaded-message-loop --external-message-pump --cache-path=C:\\cache "
      "--off-screen-rendering-enabled --transparent-painting-enabled --show-update-rect "
      "--external-begin-frame-enabled"));
  CefSettings settings;
  // A seed value that shows whether PopulateSettings writes the background.
  settings.background_color = 7;
  context.PopulateSettings(&settings);
  EXPECT_EQ(1, settings.multi_threaded_message_loop);
  EXPECT_EQ(0, settings.external_message_pump);  // only without the multi-threaded loop
  EXPECT_EQ("C:\\cache", CefString(&settings.cache_path).ToString());
  EXPECT_EQ(1, settings.windowless_rendering_enabled);
  // Transparent painting keeps the browsers' background at 0: left as it was.
  EXPECT_EQ(7u, settings.background_color);

  OsrRenderSettings osr_settings;
  context.PopulateOsrSettings(&osr_settings);
  EXPECT_TRUE(osr_settings.show_update_rect);
  EXPECT_TRUE(osr_settings.external_begin_frame_enabled);
  // The context leaves the off-screen background alone too, so this is the value OsrRenderSettings
  // starts with.
  EXPECT_EQ(CefColorSetARGB(255, 255, 255, 255), osr_settings.background_color);

  // A second context is needed, because the pump switch above was ignored alongside the
  // multi-threaded loop.
  MainContextImpl pump_context(CommandLineForTests("--external-message-pump"));
  CefSettings pump_settings;
  pump_context.PopulateSettings(&pump_settings);
  EXPECT_EQ(1, pump_settings.external_message_pump);
}

TEST(MainContextImplTest, IsTheProcessWideInstanceWhileItLives) {
  // Holds only while no other context exists in the test process.
  EXPECT_EQ(nullptr, MainContext::Get());
  {
    MainContextImpl context(CommandLineForTests(""));
    EXPECT_EQ(&context, MainContext::Get());
  }
  EXPECT_EQ(nullptr, MainContext::Get());
}

class CountedManager : public RootWindowManager {
 public:
  explicit CountedManager(int* destroyed) : destroyed_(destroyed) {}
  // Counts destructions so the test can tell when the context released the manager.
  ~CountedManager() override { ++*destroyed_; }

 private:
  int* destroyed_;
};

TEST(MainContextImplTest, OwnsTheRootWindowManagerUntilDestroyed) {
  int destroyed = 0;
  {
    MainContextImpl context(CommandLineForTests(""));
    auto manager = std::make_unique<CountedManager>(&destroyed);
    RootWindowManager* raw = manager.get();
    context.SetRootWindowManager(std::move(manager));
    EXPECT_EQ(raw, context.GetRootWindowManager());
    // The base class's minimum window size, which these checks expect to be 400 by 400.
    EXPECT_EQ(400, raw->GetMinimumWindowWidth());
    EXPECT_EQ(400, raw->GetMinimumWindowHeight());
  }
  // Destroying the context destroyed the manager exactly once.
  EXPECT_EQ(1, destroyed);
}

TEST(MainContextImplTest, DownloadPathIsTheDocumentsFolderAndTheNameUnchanged) {
  wchar_t documents[MAX_PATH];
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr,
                                   SHGFP_TYPE_CURRENT, documents));
  MainContextImpl context(CommandLineForTests(""));
  // The file name, space included, is appended unchanged after a backslash.
  EXPECT_EQ(WideToUtf8(documents) + "\\a b.txt", context.GetDownloadPath("a b.txt"));
}

TEST(MainContextImplTest, ConsoleLogFollowsANonAsciiWorkingDirectory) {
  ScratchFolder scratch;
  // Letters that no one ANSI code page holds together.
  const std::string name = "Zeitleiste \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC \xCE\xB1";
  ASSERT_TRUE(g_fileSystem->CreateDirectories(scratch / name));

  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(Utf8ToWide(scratch / name).c_str()));
  MainContextImpl context(CommandLineForTests(""));
  const std::string working_directory = context.GetAppWorkingDirectory();
  const std::string console_log = context.GetConsoleLogPath();
  // The previous directory is restored before any check, so a failure does not leave the process
  // in the scratch folder.
  SetCurrentDirectoryW(previous);

  // Only the end of the path is compared, because the start comes from wherever ScratchFolder
  // placed its folder.
  const std::string tail = "\\" + name + "\\";
  ASSERT_GE(working_directory.size(), tail.size());
  EXPECT_EQ(tail, working_directory.substr(working_directory.size() - tail.size()));
  EXPECT_EQ(working_directory + "console.log", console_log);
}

}  // namespace
}  // namespace client
