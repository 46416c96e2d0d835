/*
 * Keeps the process-wide loop pointer: the constructor registers each new instance, checking in
 * debug builds that none is live yet, and the destructor clears it.
 */
#include "CEF_Container/shared/browser/main_message_loop.h"

#include "include/base/cef_logging.h"

namespace client {

namespace {
MainMessageLoop* g_main_message_loop = nullptr;
}  // namespace

// static
MainMessageLoop* MainMessageLoop::Get() {
  return g_main_message_loop;
}

MainMessageLoop::MainMessageLoop() {
  DCHECK(!g_main_message_loop);
  g_main_message_loop = this;
}

MainMessageLoop::~MainMessageLoop() {
  g_main_message_loop = nullptr;
}

}  // namespace client
