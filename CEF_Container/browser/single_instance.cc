/*
 * Decides at start-up whether this process is the first instance by creating a named mutex that
 * stays held for the process's life. Otherwise it passes its command line to the running
 * instance's main window, which it finds by class with a bounded poll. The command line is reduced
 * to one absolute UTF-8 path and sent by WM_COPYDATA; with no path, the window is only brought
 * forward.
 */
#include "CEF_Container/browser/single_instance.h"

#include "CEF_Container/shared/browser/util_win.h"
#include "platform/encoding_utilities.h"
#include "platform/full_path_name.h"
#include "resources/resource_ids.h"

namespace vexatimeline {

const wchar_t kSingleInstanceMutexName[] = L"com.plinthwork.vexatimeline3.instance";

namespace {

// Held from the check to the end of the process; the system releases it.
HANDLE g_instance_mutex = nullptr;

const DWORD kWindowWaitMs = 10000;
const DWORD kWindowRetryMs = 100;
const UINT kSendTimeoutMs = 10000;

HWND WaitForMainWindow() {
  const std::wstring window_class = client::LoadStringResource(IDS_VX_WINDOW_CLASS);
  const ULONGLONG deadline = GetTickCount64() + kWindowWaitMs;
  for (;;) {
    HWND window = FindWindowW(window_class.c_str(), nullptr);
    if (window || GetTickCount64() >= deadline) return window;
    Sleep(kWindowRetryMs);
  }
}

}  // namespace

std::string CommandLineDocumentPath(const std::wstring& command_line) {
  std::wstring path;
  for (wchar_t c : command_line) {
    if (c != L'"') path += c;
  }
  // Quotes are dropped wherever they stand and then blanks are trimmed, so a line of only blanks
  // gives empty.
  const size_t first = path.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return std::string();
  path = path.substr(first, path.find_last_not_of(L" \t") - first + 1);

  std::wstring full;
  // A path that cannot be made absolute is kept as given; one that cannot be converted to UTF-8
  // gives empty.
  if (FullPathName(path, &full)) path = full;
  std::string text;
  return TryWideToUtf8(path, &text) ? text : std::string();
}

int HandOffToRunningInstance(const std::wstring& command_line) {
  // Create, then ask whether it existed: two starts at once cannot both win.
  g_instance_mutex = CreateMutexW(nullptr, FALSE, kSingleInstanceMutexName);
  // A failed create also returns 0, so this process then runs as the first instance.
  if (!g_instance_mutex || GetLastError() != ERROR_ALREADY_EXISTS) return 0;

  HWND window = WaitForMainWindow();
  if (!window) return 1;
  const std::string text = CommandLineDocumentPath(command_line);
  if (text.empty()) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return 1;
  }
  COPYDATASTRUCT data = {};
  // The plus one sends the zero that c_str ends with.
  data.cbData = static_cast<DWORD>(text.size() + 1);
  data.lpData = const_cast<char*>(text.c_str());
  SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                      kSendTimeoutMs, nullptr);
  return 1;
}

}  // namespace vexatimeline
