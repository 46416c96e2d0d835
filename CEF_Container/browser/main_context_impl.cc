/*
 * Turns a command line into fixed options once, in the constructor, and hands them out through
 * getters and the Populate methods. Those methods copy the options into CEF's global, per-browser
 * and off-screen settings. The background colour uses 0 to mean "not set": an unknown colour name
 * yields 0, Views keeps 0, and transparent painting gives browsers 0. When the browser colour is
 * 0, the Populate methods leave each struct's own background value alone. The working-directory
 * and download paths are read from Windows on each call and returned as UTF-8.
 */
#include "CEF_Container/browser/main_context_impl.h"

#include <direct.h>
#include <shlobj.h>
#include <stdlib.h>
#include <windows.h>

#include "CEF_Container/shared/common/client_switches.h"
#include "include/cef_web_plugin.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/text_utilities.h"

namespace client {

namespace {

// Never loaded: every main window is given its own address.
const char kDefaultUrl[] = "about:blank";
// Main address for a frameless Views window when no --url switch was given.
const char kDraggableUrl[] = "http://tests/draggable";

// 0 for a name that is not known.
cef_color_t ParseColor(const std::string& name) {
  // Names are matched without regard to case, so "WHITE" and "white" give the same colour.
  const std::string lower = ToLower(name);
  if (lower == "black") return CefColorSetARGB(255, 0, 0, 0);
  if (lower == "blue") return CefColorSetARGB(255, 0, 0, 255);
  if (lower == "green") return CefColorSetARGB(255, 0, 255, 0);
  if (lower == "red") return CefColorSetARGB(255, 255, 0, 0);
  if (lower == "white") return CefColorSetARGB(255, 255, 255, 255);
  return 0;
}

}  // namespace

const cef_color_t MainContextImpl::kDefaultBackgroundColor = CefColorSetARGB(255, 30, 45, 68);

MainContextImpl::MainContextImpl(CefRefPtr<CefCommandLine> command_line)
    : command_line_(command_line) {
  main_url_ = command_line_->GetSwitchValue(switches::kUrl).ToString();
  if (main_url_.empty())
    main_url_ = kDefaultUrl;

  use_windowless_rendering_ = command_line_->HasSwitch(switches::kOffScreenRenderingEnabled);
  bool transparent_painting = false;
  if (use_windowless_rendering_) {
    // atoi gives 0 for text that is not a number, such as "abc"; the check below then picks the
    // default rate.
    windowless_frame_rate_ =
        atoi(command_line_->GetSwitchValue(switches::kOffScreenFrameRate).ToString().c_str());
    transparent_painting = command_line_->HasSwitch(switches::kTransparentPaintingEnabled);
    shared_texture_enabled_ = command_line_->HasSwitch(switches::kSharedTextureEnabled);
    external_begin_frame_enabled_ = command_line_->HasSwitch(switches::kExternalBeginFrameEnabled);
  }
  // Also reached without windowless rendering, so the rate is 30 in that case; it is 60 only with
  // shared textures.
  if (windowless_frame_rate_ < 1)
    windowless_frame_rate_ = shared_texture_enabled_ ? 60 : 30;

  use_views_ = command_line_->HasSwitch(switches::kUseViews);
  if (use_views_ && use_windowless_rendering_) {
    LogLine("Windowless rendering is not supported by the Views framework.");
    use_views_ = false;
  }
  // An explicit --url wins over the draggable page.
  if (use_views_ && command_line_->HasSwitch(switches::kHideFrame) && !command_line_->HasSwitch(switches::kUrl))
    main_url_ = kDraggableUrl;

  if (command_line_->HasSwitch(switches::kBackgroundColor))
    background_color_ = ParseColor(command_line_->GetSwitchValue(switches::kBackgroundColor).ToString());
  // Views keeps 0 when no known colour was named; otherwise 0 becomes the default colour, as it
  // does for an unknown name such as "teal".
  if (background_color_ == 0 && !use_views_)
    background_color_ = kDefaultBackgroundColor;
  // With transparent painting, browsers get 0, so the Populate methods below leave their
  // background untouched.
  browser_background_color_ = transparent_painting ? 0 : background_color_;

  const CefString cdm_path = command_line_->GetSwitchValue(switches::kWidevineCdmPath);
  if (!cdm_path.empty())
    CefRegisterWidevineCdm(cdm_path, nullptr);
}

MainContextImpl::~MainContextImpl() {
  // Destroys the manager before any other member, and while MainContext::Get still returns this
  // context.
  root_window_manager_.reset();
}

std::string MainContextImpl::GetConsoleLogPath() {
  return GetAppWorkingDirectory() + "console.log";
}

std::string MainContextImpl::GetDownloadPath(const std::string& file_name) {
  wchar_t documents[MAX_PATH];
  // CSIDL_FLAG_CREATE makes the documents folder when it does not yet exist.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr,
                              SHGFP_TYPE_CURRENT, documents)))
    return std::string();
  return WideToUtf8(documents) + "\\" + file_name;
}

std::string MainContextImpl::GetAppWorkingDirectory() {
  // Any length and any characters: the wide call allocates what it needs.
  wchar_t* directory = _wgetcwd(nullptr, 0);
  if (!directory)
    return std::string();
  std::string result = WideToUtf8(directory) + "\\";
  // _wgetcwd allocated the buffer with malloc, so it is released with free once converted.
  free(directory);
  return result;
}

std::string MainContextImpl::GetMainURL() {
  return main_url_;
}

cef_color_t MainContextImpl::GetBackgroundColor() {
  return background_color_;
}

bool MainContextImpl::UseViews() {
  return use_views_;
}

bool MainContextImpl::UseWindowlessRendering() {
  return use_windowless_rendering_;
}

bool MainContextImpl::TouchEventsEnabled() {
  // An exact, case-sensitive comparison, so "Enabled" leaves touch events off.
  return command_line_->GetSwitchValue(switches::kTouchEvents) == "enabled";
}

void MainContextImpl::PopulateSettings(CefSettings* settings) {
  settings->multi_threaded_message_loop = command_line_->HasSwitch(switches::kMultiThreadedMessageLoop);
  if (!settings->multi_threaded_message_loop)
    settings->external_message_pump = command_line_->HasSwitch(switches::kExternalMessagePump);

  // An absent switch gives an empty value, so the cache path is left empty.
  CefString(&settings->cache_path) = command_line_->GetSwitchValue(switches::kCachePath);

  if (use_windowless_rendering_)
    settings->windowless_rendering_enabled = 1;
  if (browser_background_color_ != 0)
    settings->background_color = browser_background_color_;
}

void MainContextImpl::PopulateBrowserSettings(CefBrowserSettings* settings) {
  settings->windowless_frame_rate = windowless_frame_rate_;
  if (browser_background_color_ != 0)
    settings->background_color = browser_background_color_;
}

void MainContextImpl::PopulateOsrSettings(OsrRenderSettings* settings) {
  settings->show_update_rect = command_line_->HasSwitch(switches::kShowUpdateRect);
  settings->shared_texture_enabled = shared_texture_enabled_;
  settings->external_begin_frame_enabled = external_begin_frame_enabled_;
  settings->begin_frame_rate = windowless_frame_rate_;
  if (browser_background_color_ != 0)
    settings->background_color = browser_background_color_;
}

RootWindowManager* MainContextImpl::GetRootWindowManager() {
  return root_window_manager_.get();
}

void MainContextImpl::SetRootWindowManager(std::unique_ptr<RootWindowManager> manager) {
  root_window_manager_ = std::move(manager);
}

}  // namespace client
