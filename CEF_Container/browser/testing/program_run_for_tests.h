// Starting the program as a user does, for tests of the whole program:
// its runs with their standard output, the paths and waits they need, and
// keeping the per-user files of the Wine prefix, which the program and the
// test share, as the test found them.
#ifndef CEF_CONTAINER_BROWSER_TESTING_PROGRAM_RUN_FOR_TESTS_H_
#define CEF_CONTAINER_BROWSER_TESTING_PROGRAM_RUN_FOR_TESTS_H_

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/child_process_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/win_scoped_handle.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/timeline_document.h"

const DWORD kProgramTimeoutMs = 20000;

// Polls `done` every 20 ms until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeout_ms = kProgramTimeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  while (!done()) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}

// One run of a program (a path of the build machine), its standard output
// read as it comes. The destructor ends a program still running.
class ProgramRun {
 public:
  ProgramRun(const std::string& program, const std::string& arguments,
             const std::string& working_folder = std::string()) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output_pipe_.WriteEnd();
    startup.hStdError = output_pipe_.WriteEnd();
    const std::wstring file = Utf8ToWide(BuildMachinePath(program));
    std::wstring command_line = L"\"" + file + L"\"" + (arguments.empty() ? L"" : L" ") +
                                Utf8ToWide(arguments);
    const std::wstring folder = Utf8ToWide(working_folder);
    PROCESS_INFORMATION process = {};
    started_ = output_pipe_.valid() &&
               CreateProcessW(file.c_str(), &command_line[0], nullptr, nullptr, TRUE, 0, nullptr,
                              folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    output_pipe_.CloseWriteEnd();
    if (started_) {
      thread_.Reset(process.hThread);
      process_.Reset(process.hProcess);
      reader_ = std::thread([this] { ReadOutput(); });
    }
  }

  ~ProgramRun() {
    if (started_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.Get(), 99);
    }
    if (started_) WaitForSingleObject(process_.Get(), kProgramTimeoutMs);
    if (reader_.joinable()) reader_.join();
  }

  bool started() const { return started_ != FALSE; }

  // The exit code; -1 when the program has not ended in time. Once it has
  // ended, Output() holds everything it wrote.
  int ExitCode(DWORD timeout_ms = kProgramTimeoutMs) {
    if (WaitForSingleObject(process_.Get(), timeout_ms) != WAIT_OBJECT_0) return -1;
    if (reader_.joinable()) reader_.join();
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return static_cast<int>(code);
  }

  bool WaitForOutput(const std::string& text, DWORD timeout_ms = kProgramTimeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::milliseconds(timeout_ms),
                             [&] { return output_.find(text) != std::string::npos; });
  }

  std::string Output() {
    std::lock_guard<std::mutex> hold(lock_);
    return output_;
  }

 private:
  void ReadOutput() {
    output_pipe_.ReadUntilExit(process_.Get(), [this](const char* text, size_t size) {
      std::lock_guard<std::mutex> hold(lock_);
      output_.append(text, size);
      changed_.notify_all();
    });
  }

  ChildOutputPipe output_pipe_;
  VXWINScopedHandle thread_;
  VXWINScopedHandle process_;
  BOOL started_ = FALSE;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::string output_;
};

// A per-user file as the test found it, put back when the test ends.
class KeptFile {
 public:
  explicit KeptFile(std::string path)
      : path_(std::move(path)), existed_(g_fileSystem->Exists(path_)) {
    if (existed_) content_ = ReadRawFile(path_);
  }
  ~KeptFile() {
    if (existed_) {
      WriteRawFile(path_, content_);
    } else {
      g_fileSystem->RemoveItem(path_);
    }
  }

 private:
  const std::string path_;
  const bool existed_;
  std::string content_;
};

// The names in `folder` that match `pattern` (FindFirstFileW's), but for
// "." and "..".
inline std::vector<std::string> FilesMatching(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const VXWINScopedFindHandle search(
      FindFirstFileW(Utf8ToWide(folder + "/" + pattern).c_str(), &found));
  if (!search.IsValid()) return names;
  do {
    const std::string name = WideToUtf8(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search.Get(), &found));
  return names;
}

// A per-user folder: what the test adds to it is removed when it ends (all
// of it when the folder was not there).
class KeptFolder {
 public:
  explicit KeptFolder(std::string path)
      : path_(std::move(path)), existed_(g_fileSystem->Exists(path_)),
        names_(FilesMatching(path_, "*")) {}
  ~KeptFolder() {
    if (!existed_) {
      g_fileSystem->RemoveDirectoryRecursively(path_);
      return;
    }
    for (const std::string& name : FilesMatching(path_, "*")) {
      if (std::find(names_.begin(), names_.end(), name) == names_.end())
        g_fileSystem->RemoveDirectoryRecursively(path_ + "/" + name);
    }
  }

 private:
  const std::string path_;
  const bool existed_;
  const std::vector<std::string> names_;
};

// Writes a document with the timeline text and no attachment at path, as
// the program saves one.
inline bool WriteTestDocument(const std::string& path, const std::string& text) {
  ScratchFolder working;
  TimelineDocument document(working.Path());
  return document.CreateWorkingArchives() && document.SaveToDocument(text, path);
}

#endif  // CEF_CONTAINER_BROWSER_TESTING_PROGRAM_RUN_FOR_TESTS_H_
