// Timing and a working folder for the benchmark programs.
#ifndef VX_BENCH_BENCHMARK_SUPPORT_H_
#define VX_BENCH_BENCHMARK_SUPPORT_H_

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"

// Seconds that one run takes.
inline double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Mean seconds per run, repeating until minimumSeconds have passed. Before
// each run, untimed, prepare is given the run's number (from 0).
inline double MeanSeconds(double minimumSeconds, const std::function<void(int)>& prepare,
                          const std::function<void()>& run) {
  int runs = 0;
  double total = 0;
  while (total < minimumSeconds || runs == 0) {
    prepare(runs);
    total += Seconds(run);
    ++runs;
  }
  return total / runs;
}

inline double MeanSeconds(double minimumSeconds, const std::function<void()>& run) {
  return MeanSeconds(minimumSeconds, [](int) {}, run);
}

// Runs the benchmark in a fresh folder under the system's temporary folder
// (named after it and the process) and removes the folder afterwards; gives
// the benchmark's exit code.
inline int RunInTemporaryFolder(const std::string& name, int (*run)(const std::string& folder)) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  const std::string folder = NormalizeSlashes(WideToUtf8(std::wstring(temp, n))) + name + "-" +
                             std::to_string(GetCurrentProcessId());
  g_fileSystem->CreateDirectories(folder);
  const int result = run(folder);
  g_fileSystem->RemoveDirectoryRecursively(folder);
  return result;
}

#endif  // VX_BENCH_BENCHMARK_SUPPORT_H_
