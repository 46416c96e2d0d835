// The browser process's main context. It reads its options from the command
// line it is given once, at construction, and never changes them; the
// program gives it an emptied command line, so the defaults are what runs.

#ifndef CEF_CONTAINER_BROWSER_MAIN_CONTEXT_IMPL_H_
#define CEF_CONTAINER_BROWSER_MAIN_CONTEXT_IMPL_H_

#include <memory>
#include <string>

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "include/cef_command_line.h"

namespace client {

class MainContextImpl : public MainContext {
 public:
  // The background of windows and browsers unless a switch names another.
  static const cef_color_t kDefaultBackgroundColor;

  explicit MainContextImpl(CefRefPtr<CefCommandLine> command_line);
  ~MainContextImpl() override;

  // MainContext:
  std::string GetConsoleLogPath() override;
  std::string GetDownloadPath(const std::string& file_name) override;
  std::string GetAppWorkingDirectory() override;
  std::string GetMainURL() override;
  cef_color_t GetBackgroundColor() override;
  bool UseViews() override;
  bool UseWindowlessRendering() override;
  bool TouchEventsEnabled() override;
  void PopulateSettings(CefSettings* settings) override;
  void PopulateBrowserSettings(CefBrowserSettings* settings) override;
  void PopulateOsrSettings(OsrRenderSettings* settings) override;
  RootWindowManager* GetRootWindowManager() override;

  // Main thread: after CEF is initialised, and null once the message loop
  // has ended (destroying the manager).
  void SetRootWindowManager(std::unique_ptr<RootWindowManager> manager);

 private:
  CefRefPtr<CefCommandLine> command_line_;
  std::string main_url_;
  cef_color_t background_color_ = 0;
  cef_color_t browser_background_color_ = 0;
  bool use_windowless_rendering_ = false;
  int windowless_frame_rate_ = 0;
  bool use_views_ = false;
  std::unique_ptr<RootWindowManager> root_window_manager_;
  bool shared_texture_enabled_ = false;
  bool external_begin_frame_enabled_ = false;

  DISALLOW_COPY_AND_ASSIGN(MainContextImpl);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_MAIN_CONTEXT_IMPL_H_
