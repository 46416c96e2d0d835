/*
 * Shared behaviour of RootWindow. Deletion is routed to the main thread through the ref-count
 * traits. The config's URL defaults to the main context's main URL. A factory picks Views or
 * Win32. A lookup finds a window by browser id, and one extension window opens per extension.
 */
#include "CEF_Container/browser/root_window.h"

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/browser/root_window_views.h"
#include "CEF_Container/shared/browser/main_message_loop.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {

void DeleteOnMainThread::Destruct(const RootWindow* window) {
  MainMessageLoop* loop = MainMessageLoop::Get();
  // The last reference can be released on any thread; deletion runs on the main message loop,
  // immediately when the caller is already on it.
  if (loop->RunsTasksOnCurrentThread()) {
    delete window;
    return;
  }
  // Unretained because the count has already reached zero; the posted task is what deletes the
  // window.
  loop->PostTask(CefCreateClosureTask(base::Bind(&DeleteOnMainThread::Delete, base::Unretained(window))));
}

void DeleteOnMainThread::Delete(const RootWindow* window) { delete window; }

RootWindowConfig::RootWindowConfig() : url(MainContext::Get()->GetMainURL()) {}

RootWindow::RootWindow() = default;
RootWindow::~RootWindow() = default;

scoped_refptr<RootWindow> RootWindow::Create(bool use_views) {
  if (use_views) return new RootWindowViews();
  return CreateRootWindowWin();
}

scoped_refptr<RootWindow> RootWindow::GetForBrowser(int browser_id) {
  RootWindowManager* manager = CurrentRootWindowManager();
  if (!manager) return nullptr;
  for (const scoped_refptr<RootWindow>& root_window : manager->root_windows()) {
    // A window whose browser does not exist yet has a null browser and is skipped.
    CefRefPtr<CefBrowser> browser = root_window->GetBrowser();
    if (browser && browser->GetIdentifier() == browser_id) return root_window;
  }
  return nullptr;
}

void RootWindow::OnExtensionsChanged(const ExtensionSet& extensions) {
  for (const CefRefPtr<CefExtension>& extension : extensions) {
    // Each extension window gets an empty source rect, no parent and no close callback, and uses
    // windowless rendering exactly when this window does.
    delegate_->CreateExtensionWindow(extension, CefRect(), nullptr, base::Closure(),
                                     WithWindowlessRendering());
  }
}

}  // namespace client
