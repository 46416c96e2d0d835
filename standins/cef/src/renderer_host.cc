#include "standins/cef/src/renderer_host.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "include/wrapper/cef_closure_task.h"
#include "standins/cef/src/pipe_channel.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/renderer_main.h"
#include "standins/cef/src/runtime.h"

namespace cefstandin {
namespace {

// A renderer that does not end within this after being disconnected is
// ended by force.
const DWORD kExitWaitMs = 5000;

std::mutex g_mutex;
CefRefPtr<CefApp> g_in_process_app;
std::set<RendererHost*>* g_hosts = nullptr;
bool g_shutdown_hooked = false;

std::wstring ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(),
                                      static_cast<DWORD>(buffer.size()));
    if (length < buffer.size())
      return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

// A job that ends its processes when its last handle closes, which at the
// latest happens when this process ends, however it ends: renderers do not
// outlive their browser process even while their script is busy.
HANDLE RendererJob() {
  static const HANDLE job = [] {
    HANDLE handle = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (handle && !SetInformationJobObject(handle, JobObjectExtendedLimitInformation,
                                           &limits, sizeof(limits))) {
      CloseHandle(handle);
      handle = nullptr;
    }
    return handle;
  }();
  return job;
}

std::string HandleText(HANDLE handle) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
  return text;
}

}  // namespace

struct RendererHost::Shared {
  Client* client;  // UI thread only; null once disconnected
};

RendererHost::RendererHost() : shared_(std::make_shared<Shared>()) {}

void RendererHost::SetInProcessRendererApp(CefRefPtr<CefApp> application) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_in_process_app = application;
}

std::unique_ptr<RendererHost> RendererHost::Start(Client* client, Mode mode) {
  CefRefPtr<CefListValue> extra_info = CefListValue::Create();
  CefRefPtr<CefApp> app = GetApplication();
  CefRefPtr<CefBrowserProcessHandler> process_handler =
      app ? app->GetBrowserProcessHandler() : nullptr;
  if (process_handler)
    process_handler->OnRenderProcessThreadCreated(extra_info);

  // Browser -> renderer and renderer -> browser; the renderer's ends are
  // made inheritable only for a child.
  HANDLE to_renderer_read, to_renderer_write, from_renderer_read, from_renderer_write;
  if (!CreatePipe(&to_renderer_read, &to_renderer_write, nullptr, 0))
    return nullptr;
  if (!CreatePipe(&from_renderer_read, &from_renderer_write, nullptr, 0)) {
    CloseHandle(to_renderer_read);
    CloseHandle(to_renderer_write);
    return nullptr;
  }

  std::unique_ptr<RendererHost> host(new RendererHost());
  host->shared_->client = client;
  if (mode == kChildProcess) {
    SetHandleInformation(to_renderer_read, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(from_renderer_write, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
    command_line->SetProgram(ExecutablePath());
    command_line->AppendSwitchWithValue("type", "renderer");
    command_line->AppendSwitchWithValue(
        kChannelSwitch, HandleText(to_renderer_read) + "," + HandleText(from_renderer_write));
    if (process_handler)
      process_handler->OnBeforeChildProcessLaunch(command_line);
    std::wstring text = command_line->GetCommandLineString().ToWString();
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // Suspended until it is in the job, so that nothing it starts escapes.
    const BOOL started = CreateProcessW(nullptr, &text[0], nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED, nullptr, nullptr, &startup, &info);
    CloseHandle(to_renderer_read);
    CloseHandle(from_renderer_write);
    if (!started) {
      CloseHandle(to_renderer_write);
      CloseHandle(from_renderer_read);
      return nullptr;
    }
    if (HANDLE job = RendererJob())
      AssignProcessToJobObject(job, info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    host->process_ = info.hProcess;
  } else {
    CefRefPtr<CefApp> renderer_app;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      renderer_app = g_in_process_app;
    }
    host->in_process_thread_ = std::thread([=] {
      RunRenderer(to_renderer_read, from_renderer_write, renderer_app);
    });
  }

  std::weak_ptr<Shared> weak = host->shared_;
  host->channel_.reset(new PipeChannel(from_renderer_read, to_renderer_write));
  host->channel_->Start(
      [weak](const std::string& name, CefRefPtr<CefListValue> args) {
        CefPostTask(TID_UI, base::Bind(
                                [](std::weak_ptr<Shared> w, const std::string& n,
                                   CefRefPtr<CefListValue> a) {
                                  std::shared_ptr<Shared> shared = w.lock();
                                  if (shared && shared->client)
                                    shared->client->OnRendererCommand(n, a);
                                },
                                weak, name, args));
      },
      [weak] {
        CefPostTask(TID_UI, base::Bind(
                                [](std::weak_ptr<Shared> w) {
                                  std::shared_ptr<Shared> shared = w.lock();
                                  if (shared && shared->client) {
                                    Client* client = shared->client;
                                    shared->client = nullptr;
                                    client->OnRendererGone();
                                  }
                                },
                                weak));
      });

  CefRefPtr<CefListValue> init = CefListValue::Create();
  init->SetList(0, extra_info);
  host->Send(command::kInit, init);

  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_hosts)
    g_hosts = new std::set<RendererHost*>();
  g_hosts->insert(host.get());
  if (!g_shutdown_hooked) {
    g_shutdown_hooked = true;
    AddShutdownCallback([] {
      DisconnectAll();
      std::lock_guard<std::mutex> lock(g_mutex);
      g_shutdown_hooked = false;
    });
  }
  return host;
}

RendererHost::~RendererHost() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_hosts)
      g_hosts->erase(this);
  }
  Disconnect();
}

bool RendererHost::Send(const std::string& name, CefRefPtr<CefListValue> args) {
  return channel_ && channel_->Send(name, args);
}

void RendererHost::Disconnect() {
  shared_->client = nullptr;
  if (!channel_)
    return;
  channel_->CloseWrite();
  if (process_) {
    if (WaitForSingleObject(process_, kExitWaitMs) != WAIT_OBJECT_0)
      TerminateProcess(process_, 1);
    CloseHandle(process_);
    process_ = nullptr;
  }
  if (in_process_thread_.joinable())
    in_process_thread_.join();
  channel_.reset();
}

void RendererHost::DisconnectAll() {
  std::vector<RendererHost*> hosts;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_hosts)
      hosts.assign(g_hosts->begin(), g_hosts->end());
  }
  for (RendererHost* host : hosts)
    host->Disconnect();
}

}  // namespace cefstandin
