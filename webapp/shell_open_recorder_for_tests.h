// Records what the program hands to the shell's "open" verb instead of
// opening it. While one exists it replaces the ShellExecuteW call.
#ifndef VX_WEBAPP_SHELL_OPEN_RECORDER_FOR_TESTS_H_
#define VX_WEBAPP_SHELL_OPEN_RECORDER_FOR_TESTS_H_

#include <string>
#include <vector>

#include "platform/encoding_utilities.h"
#include "webapp/open_with_shell.h"

class ShellOpenRecorder {
 public:
  struct Call {
    HWND owner;
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring folder;
    int show;
  };

  ShellOpenRecorder()
      : m_previous(vexatimeline::SetShellExecuteCall(
            [this](HWND owner, const std::wstring& verb, const std::wstring& file,
                   const std::wstring& parameters, const std::wstring& folder, int show) {
              m_calls.push_back({owner, verb, file, parameters, folder, show});
            })) {}
  ~ShellOpenRecorder() { vexatimeline::SetShellExecuteCall(m_previous); }
  ShellOpenRecorder(const ShellOpenRecorder&) = delete;
  ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;

  const std::vector<Call>& Calls() const { return m_calls; }
  // The files handed over, as UTF-8, in order.
  std::vector<std::string> Opened() const {
    std::vector<std::string> files;
    for (const Call& call : m_calls) files.push_back(WideToUtf8(call.file));
    return files;
  }

 private:
  std::vector<Call> m_calls;
  vexatimeline::ShellExecuteCall m_previous;
};

#endif  // VX_WEBAPP_SHELL_OPEN_RECORDER_FOR_TESTS_H_
