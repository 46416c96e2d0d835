/*
 * Runs every process of the program from one entry routine: it picks the CefApp for the process
 * type and lets CEF run a sub-process to its end. In the browser process it hands the arguments to
 * an already running instance, or else it sets up CEF, the window manager, preferences, recovery,
 * update checks and the message loop. Crash reporting starts first and is closed on every return
 * path. After the loop returns, teardown follows a fixed order: backups and update checks stop,
 * the window manager is released, CEF shuts down, then the loop and context are freed before a
 * pending update is installed.
 */
#include "CEF_Container/browser/application_main.h"

#include <cstdio>
#include <memory>

#include "CEF_Container/browser/document_windows.h"
#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/browser/previous_version_folder.h"
#include "CEF_Container/browser/single_instance.h"
#include "CEF_Container/browser/timeline_browser_handler.h"
#include "CEF_Container/browser/timeline_window_manager.h"
#include "CEF_Container/shared/browser/client_app_browser.h"
#include "CEF_Container/shared/browser/main_message_loop_external_pump_win.h"
#include "CEF_Container/shared/browser/main_message_loop_multithreaded_win.h"
#include "CEF_Container/shared/browser/main_message_loop_std.h"
#include "CEF_Container/shared/common/client_app_other.h"
#include "CEF_Container/shared/renderer/client_app_renderer.h"
#include "include/cef_app.h"
#include "include/cef_command_line.h"
#include "network/install_hand_over.h"
#include "network/version_manager.h"
#include "network/web_app_bundles.h"
#include "network/win_version_manager.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/program_folders.h"
#include "platform/unsaved_document_recovery.h"
#include "platform/user_preference_store.h"
#include "platform/win_file_system_delegate.h"
#include "sentry.h"
#include "storage/backup_manager.h"
#include "storage/custom_template_manager.h"
#include "webapp/update_services.h"
#include "webapp/web_app_archive.h"

namespace vexatimeline {

namespace {

const char kCrashReportDsn[] =
    "https://5f1c0e9a2b7d4c38a6e4d0b9c3f21a7e@crash-reports.plinthwork.com/4";
// The release tag joins a fixed prefix with the build's version macro, so each report names the
// build it came from.
const char kRelease[] = "vexa-timeline-windows@" VX_APPLICATION_VERSION;
const char kUserAgent[] = "VexaTimeline3:Windows";
const char kFileScanningClientId[] = "9A8DE24D-B822-4C6C-8259-5A848FEA1E71";
// Returned only when CefInitialize fails; a sub-process returns CEF's own code instead.
const int kCefInitializeFailedExitCode = 2;

// Chooses the CefApp from the process-type switch of the command line: browser and renderer
// processes get their own application objects, and every other process type gets ClientAppOther.
CefRefPtr<CefApp> CreateApplication(CefRefPtr<CefCommandLine> command_line) {
  switch (client::ClientApp::GetProcessType(command_line)) {
    case client::ClientApp::BrowserProcess:
      return new client::ClientAppBrowser();
    case client::ClientApp::RendererProcess:
      return new client::ClientAppRenderer();
    default:
      return new client::ClientAppOther();
  }
}

// The context fills the settings first and the fixed values follow, so these win over anything
// PopulateSettings set: no sandbox, CEF does not read command-line switches, a fixed user agent
// and logging off.
void FillSettings(client::MainContextImpl& context, CefSettings* settings) {
  context.PopulateSettings(settings);
  settings->no_sandbox = 1;
  settings->command_line_args_disabled = 1;
  CefString(&settings->user_agent) = kUserAgent;
  settings->log_severity = LOGSEVERITY_DISABLE;
  CefString(&settings->application_client_id_for_file_scanning) = kFileScanningClientId;
}

// The loop's own type deletes it: the base's destructor is not public.
using MessageLoopOwner = std::unique_ptr<client::MainMessageLoop, void (*)(client::MainMessageLoop*)>;

// The lambda captures nothing, so it converts to the plain function pointer that MessageLoopOwner
// stores, and it casts back to Loop before deleting.
template <typename Loop>
MessageLoopOwner OwnLoop(Loop* loop) {
  return MessageLoopOwner(loop, [](client::MainMessageLoop* owned) {
    delete static_cast<Loop*>(owned);
  });
}

// Reads the settings FillSettings produced, so it must run after it; a multi-threaded loop takes
// precedence over an external pump, and the standard loop is the fallback.
MessageLoopOwner CreateMessageLoop(const CefSettings& settings) {
  if (settings.multi_threaded_message_loop) {
    return OwnLoop(new client::MainMessageLoopMultithreadedWin());
  }
  if (settings.external_message_pump) return OwnLoop(new client::MainMessageLoopExternalPumpWin());
  return OwnLoop(new client::MainMessageLoopStd());
}

// The preference store reaches storage and the web-app archives only
// through these.
UserPreferenceServices PreferenceServices() {
  // Every lambda here captures nothing, and the two factories return owners that free their object
  // with plain delete.
  UserPreferenceServices services;
  services.makeBackupManager = [](const std::string& location, const std::string& special,
                                  bool enabled) {
    return InjectedOwner<BackupManager>(new BackupManager(location, special, enabled),
                                        [](BackupManager* manager) { delete manager; });
  };
  services.setBackupsEnabled = [](BackupManager& manager, bool enabled) {
    manager.SetEnabled(enabled);
  };
  services.makeTemplateManager = [](const std::string& folder) {
    return InjectedOwner<CustomTemplateManager>(
        new CustomTemplateManager(folder), [](CustomTemplateManager* manager) { delete manager; });
  };
  services.templateIndex = [](const CustomTemplateManager& manager) { return manager.Index(); };
  services.extractEmbeddedArchiveEntry = ExtractEmbeddedArchiveEntry;
  services.listEmbeddedArchiveEntries = ListEmbeddedArchiveEntries;
  services.editorVersionAtLeast320 = EditorVersionAtLeast320;
  // The global version manager is looked up when the callback runs, not when the services are
  // built.
  services.applyDownloadedBundles = [] { g_versionManager->ApplyDownloadedBundles(); };
  return services;
}

}  // namespace

void InitCrashReporting() {
  // Without its folder no report could be kept: the program runs without
  // crash reporting, and the output says why.
  const std::string database = CachePathOrEmpty("Sentry");
  if (database.empty()) return;
  sentry_options_t* options = sentry_options_new();
  sentry_options_set_dsn(options, kCrashReportDsn);
  sentry_options_set_release(options, kRelease);
  sentry_options_set_debug(options, -1);
  // Sentry takes wide-character paths here, so the UTF-8 cache path is converted first.
  sentry_options_set_database_pathw(options, Utf8ToWide(database).c_str());
  sentry_options_set_handler_pathw(
      options, Utf8ToWide(g_fileSystem->ExecutableDirectory() + "/crashpad_handler.exe").c_str());
  sentry_init(options);
}

// `arguments` keeps wWinMain's text for the hand-off and the document to open; the CEF command
// line is built separately from GetCommandLineW.
int ApplicationMain(HINSTANCE instance, const wchar_t* command_line_text) {
  const std::wstring arguments = command_line_text ? command_line_text : L"";
  InitCrashReporting();
  CefEnableHighDPISupport();
  CefMainArgs main_args(instance);

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  const wchar_t* process_command_line = GetCommandLineW();
  // With no process command line the CEF command line stays empty.
  if (process_command_line) command_line->InitFromString(process_command_line);
  CefRefPtr<CefApp> application = CreateApplication(command_line);

  // CefExecuteProcess returns zero or more in a sub-process after it has run to its end, and a
  // negative value in the browser process, which carries on below.
  const int sub_process_exit_code = CefExecuteProcess(main_args, application, nullptr);
  if (sub_process_exit_code >= 0) {
    sentry_close();
    return sub_process_exit_code;
  }

  // A positive result means a running instance took the arguments, so this process exits with 1
  // before CEF is initialised.
  if (HandOffToRunningInstance(arguments) > 0) {
    sentry_close();
    return 1;
  }

  // No switch of the process's command line reaches the shell.
  command_line->Reset();
  // Must exist before FillSettings, which asks it to populate the settings.
  std::unique_ptr<client::MainContextImpl> context(new client::MainContextImpl(command_line));
  // Runs before CefInitialize, so the folder is moved before CEF starts.
  MovePreviousVersionFolder(PreviousVersionFolder(), DefaultUserDataDirectory());

  CefSettings settings;
  FillSettings(*context, &settings);
  MessageLoopOwner message_loop = CreateMessageLoop(settings);

  // On failure the loop and the context are freed in the same order as after a normal run.
  if (!CefInitialize(main_args, settings, application, nullptr)) {
    // Without CEF there can be no window to open a document in.
    std::printf("VexaTimeline: CEF could not be initialised\n");
    std::fflush(stdout);
    message_loop.reset();
    context.reset();
    sentry_close();
    return kCefInitializeFailedExitCode;
  }
  // Installed only after CEF is up; the close-all callback below checks for a null manager from
  // Get.
  context->SetRootWindowManager(
      std::unique_ptr<client::RootWindowManager>(new TimelineWindowManager()));

  RegisterSchemeHandlerFactories();
  // Working copies an earlier run left behind.
  const std::string leftovers = CachePathOrEmpty("OpenDocuments");
  // An empty path means the cache folder did not resolve, and nothing is removed.
  if (!leftovers.empty()) g_fileSystem->RemoveDirectoryRecursively(leftovers);
  // The store gets its services before Start.
  g_userPreferenceStore->SetServices(PreferenceServices());
  g_userPreferenceStore->Start();
  // Unsaved documents from a crashed run are offered before the command-line document opens.
  RecoverUnsavedFilesAtStartup(AskToRecoverUnsavedFiles, OpenRecoveredDocuments);
  OpenDocumentInWindow(CommandLineDocumentPath(arguments), true);

  // An update installed at once closes the windows as the user would.
  SetCloseAllWindows([](bool force) {
    TimelineWindowManager* manager = TimelineWindowManager::Get();
    if (manager) manager->CloseAllWindows(force);
  });
  SetTimelineUpdateServices(VersionManagerUpdateServices());
  GetUpdateCheckScheduler().Start();

  // Blocks until the loop quits; its value becomes the process exit code.
  const int exit_code = message_loop->Run();

  // Backups shut down first, while the window manager, CEF and the context still exist.
  if (g_userPreferenceStore->m_backupManager) g_userPreferenceStore->m_backupManager->Shutdown();
  GetUpdateCheckScheduler().Stop();
  context->SetRootWindowManager(nullptr);
  // CefShutdown comes after the window manager is released and before the loop and context are
  // destroyed.
  CefShutdown();
  message_loop.reset();
  context.reset();
  // Runs once CEF, the loop and the context are gone; crash reporting closes only after it.
  InstallUpdateNowOnApplicationExit();
  sentry_close();
  return exit_code;
}

}  // namespace vexatimeline
