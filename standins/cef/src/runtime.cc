/*
 * Starts and stops the browser-process runtime. CefInitialize builds a Runtime holding the
 * settings, the application, a UI runner for the calling thread and two worker threads for TID_IO
 * and TID_FILE, registers those runners and publishes the Runtime in g_runtime. CefShutdown undoes
 * these steps in reverse. Every read or swap of g_runtime happens under g_mutex, while application
 * callbacks, shutdown callbacks and task running happen outside it. CefExecuteProcess instead
 * routes a subprocess by its type switch.
 */
#include "standins/cef/src/runtime.h"

#include <ole2.h>

#include <memory>
#include <mutex>
#include <vector>

#include "include/base/cef_logging.h"
#include "standins/cef/src/renderer_main.h"
#include "standins/cef/src/threads.h"

namespace cefstandin {
namespace {

class NoSchemes : public CefSchemeRegistrar {};

struct Runtime {
  CefSettings settings;
  CefRefPtr<CefApp> app;
  std::unique_ptr<UiRunner> ui;
  // OleInitialize succeeded on the UI thread, so CefShutdown balances it.
  bool ole_initialized = false;
  std::unique_ptr<WorkerThread> io;
  std::unique_ptr<WorkerThread> file;
  std::vector<std::function<void()>> shutdown_callbacks;
};

std::mutex g_mutex;
Runtime* g_runtime = nullptr;

// Any severity without its own case, such as the default one, becomes LOG_INFO;
// LOGSEVERITY_DISABLE is passed through as its own value, which the logging test shows silences
// even errors.
int ToLogLevel(cef_log_severity_t severity) {
  switch (severity) {
    case LOGSEVERITY_VERBOSE: return cef_logging::LOG_VERBOSE;
    case LOGSEVERITY_WARNING: return cef_logging::LOG_WARNING;
    case LOGSEVERITY_ERROR: return cef_logging::LOG_ERROR;
    case LOGSEVERITY_FATAL: return cef_logging::LOG_FATAL;
    case LOGSEVERITY_DISABLE: return LOGSEVERITY_DISABLE;
    default: return cef_logging::LOG_INFO;
  }
}

}  // namespace

bool IsInitialized() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_runtime != nullptr;
}

CefSettings GetSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_runtime ? g_runtime->settings : CefSettings();
}

CefRefPtr<CefApp> GetApplication() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_runtime ? g_runtime->app : nullptr;
}

void AddShutdownCallback(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_runtime)
    g_runtime->shutdown_callbacks.push_back(std::move(callback));
}

}  // namespace cefstandin

using cefstandin::g_mutex;
using cefstandin::g_runtime;

// Returns -1 when the command line has no type switch, which tells the caller it is the browser
// process. A renderer returns what RunRendererProcess returns, and any other type returns 0 at
// once. The application sees the subprocess command line first.
int CefExecuteProcess(const CefMainArgs& /*args*/,
                      CefRefPtr<CefApp> application,
                      void* /*windows_sandbox_info*/) {
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromString(GetCommandLineW());
  const CefString type = command_line->GetSwitchValue("type");
  if (type.empty())
    return -1;
  if (application)
    application->OnBeforeCommandLineProcessing(type, command_line);
  if (type == "renderer")
    return cefstandin::RunRendererProcess(command_line, application);
  return 0;
}

bool CefInitialize(const CefMainArgs& /*args*/, const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* /*windows_sandbox_info*/) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A second call while a runtime is published fails and leaves that runtime untouched.
    if (g_runtime)
      return false;
  }
  // Lets a test see how a program it starts handles a failed start-up.
  if (GetEnvironmentVariableW(L"CEF_STANDIN_FAIL_INITIALIZE", nullptr, 0) != 0)
    return false;
  auto* runtime = new cefstandin::Runtime();
  runtime->settings = settings;
  runtime->app = application;
  cef_logging::SetMinLogLevel(cefstandin::ToLogLevel(settings.log_severity));

  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  // With arguments disabled the global command line is emptied, so the application starts from no
  // switches.
  if (settings.command_line_args_disabled)
    global->Reset();
  if (application) {
    // The empty process type marks the browser process; the registrar offers no schemes.
    application->OnBeforeCommandLineProcessing(CefString(), global);
    cefstandin::NoSchemes registrar;
    application->OnRegisterCustomSchemes(&registrar);
  }

  // As Chromium's browser main loop does: the UI thread's windows take part
  // in OLE drag and drop and the clipboard.
  runtime->ole_initialized = SUCCEEDED(OleInitialize(nullptr));
  runtime->ui.reset(new cefstandin::UiRunner());
  runtime->io.reset(new cefstandin::WorkerThread());
  runtime->file.reset(new cefstandin::WorkerThread());
  // Threads are registered before g_runtime is published, so OnContextInitialized and anything it
  // posts can reach all three.
  cefstandin::RegisterThread(TID_UI, runtime->ui.get());
  cefstandin::RegisterThread(TID_IO, runtime->io->runner());
  cefstandin::RegisterThread(TID_FILE, runtime->file->runner());
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_runtime = runtime;
  }

  // Runs after publishing, so IsInitialized is already true inside the handler, and it runs on the
  // calling UI thread.
  if (application) {
    CefRefPtr<CefBrowserProcessHandler> handler =
        application->GetBrowserProcessHandler();
    if (handler)
      handler->OnContextInitialized();
  }
  return true;
}

void CefShutdown() {
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_runtime)
      return;
    // Callbacks are taken out under the lock but run outside it, so they can call the functions
    // above, which lock g_mutex themselves.
    callbacks.swap(g_runtime->shutdown_callbacks);
  }
  for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
    (*it)();

  cefstandin::Runtime* runtime;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Unpublishing and unregistering before the workers stop makes later posts fail.
    runtime = g_runtime;
    g_runtime = nullptr;
  }
  cefstandin::RegisterThread(TID_IO, nullptr);
  cefstandin::RegisterThread(TID_FILE, nullptr);
  cefstandin::RegisterThread(TID_UI, nullptr);
  runtime->io->Stop();
  runtime->file->Stop();
  // Read before delete, because OleUninitialize comes only after the runtime and its UI runner are
  // gone.
  const bool ole_initialized = runtime->ole_initialized;
  delete runtime;
  if (ole_initialized)
    OleUninitialize();
}

void CefDoMessageLoopWork() {
  // Only the pointer is taken under the lock; due tasks run outside it, and only when the caller
  // is the UI thread.
  std::unique_ptr<cefstandin::UiRunner>* ui = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_runtime)
      ui = &g_runtime->ui;
  }
  if (ui && CefCurrentlyOn(TID_UI))
    (*ui)->RunDueTasks();
}

void CefRunMessageLoop() {
  MSG msg;
  // Ends when GetMessageW returns 0 for WM_QUIT or -1 on error.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void CefQuitMessageLoop() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_runtime)
    g_runtime->ui->QuitMessageLoop();
}
