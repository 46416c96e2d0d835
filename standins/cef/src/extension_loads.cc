/*
 * Collects each recorded extension load in one global list under a mutex. Taking the list swaps it
 * out for an empty one, so each call is returned only once.
 */
#include "standins/cef/src/extension_loads.h"

#include <mutex>

namespace cefstandin {

namespace {
std::mutex g_mutex;
std::vector<ExtensionLoadCall> g_calls;
}  // namespace

void RecordExtensionLoad(const ExtensionLoadCall& call) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back(call);
}

std::vector<ExtensionLoadCall> TakeExtensionLoadCalls() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<ExtensionLoadCall> taken;
  taken.swap(g_calls);
  return taken;
}

}  // namespace cefstandin
