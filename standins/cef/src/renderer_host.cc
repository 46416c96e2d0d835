/*
 * Starts one renderer, either as a suspended child process that is put into a kill-on-close job
 * before it resumes, or as a thread running RunRenderer, and joins it to this process by two
 * anonymous pipes wrapped in a PipeChannel. The channel's callbacks reach the client only through
 * posted UI tasks that lock a weak_ptr to Shared, so a destroyed host or a cleared client silences
 * them. Every started host is kept in g_hosts, and a shutdown callback disconnects them all.
 * Disconnect closes the write side, waits for the renderer to end and then drops the channel.
 */
#include "standins/cef/src/renderer_host.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

#include "standins/cef/src/child_process.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/pipe_channel.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/renderer_main.h"
#include "standins/cef/src/runtime.h"

namespace cefstandin {
namespace {

// A renderer that does not end within this after being disconnected is
// ended by force.
const DWORD kExitWaitMs = 5000;

// Guards g_in_process_app, g_hosts and g_shutdown_hooked, which Start, the destructor,
// SetInProcessRendererApp and the shutdown callback all touch.
std::mutex g_mutex;
CefRefPtr<CefApp> g_in_process_app;
// Created on the first Start and kept for the life of the process; it holds each live host so that
// DisconnectAll can reach it.
std::set<RendererHost*>* g_hosts = nullptr;
bool g_shutdown_hooked = false;

// GetModuleFileNameW returns the buffer size when the path is cut short, so the buffer doubles
// until the length fits, e.g. 260, then 520.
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
  // Made once, on the first call; when creation or setup fails it stays null and children run
  // outside any job.
  static const HANDLE job = [] {
    ScopedHandle handle(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!handle.IsValid() ||
        !SetInformationJobObject(handle.Get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits))) {
      return HANDLE(nullptr);
    }
    return handle.Release();
  }();
  return job;
}

// Writes the handle value as bare lowercase hex, e.g. 0x1a4 becomes "1a4", for the child's command
// line.
std::string HandleText(HANDLE handle) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle)));
  return text;
}

}  // namespace

// Tasks posted by the channel lock a weak_ptr to this object, so they find nothing once the host
// is destroyed.
struct RendererHost::Shared {
  Client* client;  // UI thread only; null once disconnected
};

RendererHost::RendererHost() : shared_(std::make_shared<Shared>()) {}

void RendererHost::SetInProcessRendererApp(CefRefPtr<CefApp> application) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_in_process_app = application;
}

std::unique_ptr<RendererHost> RendererHost::Start(Client* client, Mode mode) {
  // Filled before the renderer exists and sent as the first command, Init.
  CefRefPtr<CefListValue> extra_info = CefListValue::Create();
  CefRefPtr<CefApp> app = GetApplication();
  CefRefPtr<CefBrowserProcessHandler> process_handler =
      app ? app->GetBrowserProcessHandler() : nullptr;
  if (process_handler)
    process_handler->OnRenderProcessThreadCreated(extra_info);

  // Browser -> renderer and renderer -> browser.
  ScopedHandle to_renderer_read, to_renderer_write, from_renderer_read, from_renderer_write;
  // If either pipe fails, the ScopedHandles close whatever ends were already made.
  if (!CreatePipe(to_renderer_read.Receive(), to_renderer_write.Receive(), nullptr, 0) ||
      !CreatePipe(from_renderer_read.Receive(), from_renderer_write.Receive(), nullptr, 0)) {
    return nullptr;
  }

  std::unique_ptr<RendererHost> host(new RendererHost());
  host->shared_->client = client;
  if (mode == kChildProcess) {
    CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
    command_line->SetProgram(ExecutablePath());
    command_line->AppendSwitchWithValue("type", "renderer");
    command_line->AppendSwitchWithValue(kChannelSwitch,
                                        HandleText(to_renderer_read.Get()) + "," +
                                            HandleText(from_renderer_write.Get()));
    if (process_handler)
      process_handler->OnBeforeChildProcessLaunch(command_line);
    // Suspended until it is in the job, so that nothing it starts escapes.
    ChildProcess child;
    // On failure all four pipe ends close as the ScopedHandles leave scope.
    if (!StartChildProcess(command_line->GetCommandLineString().ToWString(),
                           {to_renderer_read.Get(), from_renderer_write.Get()},
                           CREATE_SUSPENDED, &child)) {
      return nullptr;
    }
    if (HANDLE job = RendererJob())
      AssignProcessToJobObject(job, child.process.Get());
    // The child resumes even when there is no job or assignment failed.
    ResumeThread(child.thread.Get());
    host->process_ = std::move(child.process);
  } else {
    CefRefPtr<CefApp> renderer_app;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      renderer_app = g_in_process_app;
    }
    // The thread owns the renderer's pipe ends from here. In child mode the parent's copies of
    // those ends stay in their ScopedHandles and close when Start returns.
    HANDLE read = to_renderer_read.Release();
    HANDLE write = from_renderer_write.Release();
    host->in_process_thread_ = std::thread([read, write, renderer_app] {
      RunRenderer(read, write, renderer_app);
    });
  }

  std::weak_ptr<Shared> weak = host->shared_;
  host->channel_.reset(new PipeChannel(from_renderer_read.Release(), to_renderer_write.Release()));
  host->channel_->Start(
      [weak](const std::string& name, CefRefPtr<CefListValue> args) {
        // Each command is posted, so the client runs only on the UI thread and never inside the
        // call that caused the command.
        PostFunction(TID_UI, [weak, name, args] {
          std::shared_ptr<Shared> shared = weak.lock();
          if (shared && shared->client)
            shared->client->OnRendererCommand(name, args);
        });
      },
      [weak] {
        // The client is cleared before it is called, so OnRendererGone comes at most once and no
        // later command task reaches it.
        PostFunction(TID_UI, [weak] {
          std::shared_ptr<Shared> shared = weak.lock();
          if (shared && shared->client) {
            Client* client = shared->client;
            shared->client = nullptr;
            client->OnRendererGone();
          }
        });
      });

  // Sent before the host is returned, so Init precedes every command the caller sends.
  host->Send(command::Init{extra_info});

  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_hosts)
    g_hosts = new std::set<RendererHost*>();
  g_hosts->insert(host.get());
  // The callback clears the flag, so a Start after a later initialization hooks shutdown again.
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

// Clearing the client stops further callbacks, and closing the write side ends the renderer's
// input. A child gets kExitWaitMs before it is terminated, while an in-process thread is joined
// with no limit. A second call returns early because channel_ is already null.
void RendererHost::Disconnect() {
  shared_->client = nullptr;
  if (!channel_)
    return;
  channel_->CloseWrite();
  if (process_.IsValid()) {
    if (WaitForSingleObject(process_.Get(), kExitWaitMs) != WAIT_OBJECT_0)
      TerminateProcess(process_.Get(), 1);
    process_.Reset();
  }
  if (in_process_thread_.joinable())
    in_process_thread_.join();
  channel_.reset();
}

// Copies the hosts under the lock and disconnects them outside it, since each Disconnect may wait
// up to kExitWaitMs.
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
