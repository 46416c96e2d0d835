// Micro-benchmarks of the script engine's native bindings. Each repeats one
// V8 operation and gives the elapsed wall-clock time in whole milliseconds;
// setup runs before the clock starts and its objects go after it stops. An
// iteration count of 0 or less runs nothing. Call the tests on the render
// process's script thread while a V8 context is current. Nothing in the
// program runs them.

#ifndef CEF_CONTAINER_RENDERER_V8_BENCHMARKS_H_
#define CEF_CONTAINER_RENDERER_V8_BENCHMARKS_H_

#include <cstddef>

#include "include/base/cef_basictypes.h"

namespace client {

typedef int64 (*V8BenchmarkTest)(int iterations);

struct V8BenchmarkEntry {
  const char* name;  // e.g. "V8NullCreate"
  V8BenchmarkTest test;
  int iterations;  // The count the test is meant to run with.
};

// The 23 benchmarks, in a fixed order starting with "V8NullCreate".
extern const V8BenchmarkEntry V8Benchmarks[];
extern const size_t kV8BenchmarkCount;

}  // namespace client

#endif  // CEF_CONTAINER_RENDERER_V8_BENCHMARKS_H_
