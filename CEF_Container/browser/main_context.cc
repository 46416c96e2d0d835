/*
 * Keeps the one MainContext in a file-level pointer that its constructor sets and its destructor
 * clears, so Get and CurrentRootWindowManager see it only while it lives.
 */
#include "CEF_Container/browser/main_context.h"

#include "include/base/cef_logging.h"

namespace client {

namespace {
MainContext* g_main_context = nullptr;
}  // namespace

// static
MainContext* MainContext::Get() {
  return g_main_context;
}

MainContext::MainContext() {
  DCHECK(!g_main_context);
  g_main_context = this;
}

MainContext::~MainContext() {
  g_main_context = nullptr;
}

RootWindowManager* CurrentRootWindowManager() {
  return g_main_context ? g_main_context->GetRootWindowManager() : nullptr;
}

}  // namespace client
