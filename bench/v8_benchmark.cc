// Runs the script-engine micro-benchmarks in a script context of the CEF
// stand-in (Duktape under CEF's V8 API). Each test is run with more
// iterations until one run takes at least 200 ms, since the tests count whole
// milliseconds; its time per iteration is then set against V8NullCreate's
// from the same run, the cheapest operation, so results compare across
// machines.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CEF_Container/renderer/v8_benchmarks.h"
#include "standins/cef/testing/script_test_hooks.h"

namespace {

const int64 kMinimumMs = 200;

struct Measurement {
  int iterations;
  int64 ms;
};

Measurement Measure(const client::V8BenchmarkEntry& entry) {
  Measurement m = {1, entry.test(1)};
  while (m.ms < kMinimumMs && m.iterations <= INT_MAX / 10) {
    // Large steps while the clock hardly moves, then aim just past the mark.
    const int64 factor = m.ms < 20 ? 10 : std::min<int64>(10, kMinimumMs * 5 / (m.ms * 4) + 1);
    m.iterations *= static_cast<int>(factor);
    m.ms = entry.test(m.iterations);
  }
  return m;
}

}  // namespace

int main() {
  cefstandin::ScopedScriptContextForTests script;
  std::vector<Measurement> measurements;
  double null_create_ms = 0;
  for (size_t i = 0; i < client::kV8BenchmarkCount; ++i) {
    measurements.push_back(Measure(client::V8Benchmarks[i]));
    if (std::strcmp(client::V8Benchmarks[i].name, "V8NullCreate") == 0)
      null_create_ms = static_cast<double>(measurements.back().ms) / measurements.back().iterations;
  }
  if (null_create_ms <= 0) {
    std::printf("V8NullCreate took no measurable time\n");
    return 1;
  }
  std::printf("%-30s %11s %8s %14s %12s\n", "test", "iterations", "ms", "us/iteration",
              "x NullCreate");
  for (size_t i = 0; i < client::kV8BenchmarkCount; ++i) {
    const Measurement& m = measurements[i];
    const double per_iteration_ms = static_cast<double>(m.ms) / m.iterations;
    std::printf("%-30s %11d %8lld %14.3f %12.2f\n", client::V8Benchmarks[i].name, m.iterations,
                static_cast<long long>(m.ms), per_iteration_ms * 1000,
                per_iteration_ms / null_create_ms);
  }
  return 0;
}
