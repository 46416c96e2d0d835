/*
 * Keeps one process-wide set of controller pointers and a vector of pending open requests, both
 * behind a single mutex reached through State(). PushPendingRequest pushes onto the back of the
 * vector and Register pops from the back, so waiting requests leave newest first. Every look-up
 * goes through FindFirst, which walks the set in pointer order while holding the lock. Path
 * look-ups compare the absolute forms of both paths.
 */
#include "CEF_Container/browser/timeline_window_registry.h"

#include <mutex>
#include <set>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/full_path_name.h"
#include "platform/text_utilities.h"

namespace vexatimeline {

namespace {

struct RegistryState {
  std::mutex lock;
  std::set<TimelineWindowController*> controllers;
  std::vector<PendingOpenRequest> pending;
};

// Never destroyed: CEF's IO thread may still look a browser up while the
// process ends.
RegistryState& State() {
  static RegistryState* state = new RegistryState();
  return *state;
}

// The CefRefPtr is built from the match before the lock is released, so Unregister, which takes
// the same lock, cannot return between the match and the reference. `matches` runs under the lock
// and must not call back into the registry, because std::mutex is not recursive.
template <typename Matches>
CefRefPtr<TimelineWindowController> FindFirst(Matches matches) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  for (TimelineWindowController* controller : state.controllers) {
    if (matches(*controller)) return controller;
  }
  return nullptr;
}

bool FullPath(const std::string& path, std::wstring* full) {
  std::wstring wide;
  return TryUtf8ToWide(path, &wide) && FullPathName(wide, full);
}

}  // namespace

bool IsSameDocumentPath(const std::string& a, const std::string& b) {
  std::wstring full_a;
  std::wstring full_b;
  // If either path fails to convert or cannot be made absolute, the two texts are compared after
  // NormalizeSlashes only, without the absolute-path step.
  if (!FullPath(a, &full_a) || !FullPath(b, &full_b)) {
    return NormalizeSlashes(a) == NormalizeSlashes(b);
  }
  return SameFileNameText(full_a, full_b);
}

PendingOpenRequest TimelineWindowRegistry::Register(TimelineWindowController* controller) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  state.controllers.insert(controller);
  PendingOpenRequest request;
  // After pushes of X and then Y, the first Register gets Y, the next gets X, and a third gets an
  // empty request. set::insert ignores a duplicate, but a repeated Register still takes a waiting
  // request.
  if (!state.pending.empty()) {
    request = state.pending.back();
    state.pending.pop_back();
  }
  return request;
}

std::size_t TimelineWindowRegistry::Unregister(TimelineWindowController* controller) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  // set::erase returns 0 or 1, so a second Unregister of the same pointer returns 0.
  return state.controllers.erase(controller);
}

void TimelineWindowRegistry::PushPendingRequest(const PendingOpenRequest& request) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> hold(state.lock);
  state.pending.push_back(request);
}

CefRefPtr<TimelineWindowController> TimelineWindowRegistry::FindByPath(const std::string& path) {
  // An empty DocumentPath is skipped so that an untitled window never matches.
  if (path.empty()) return nullptr;
  return FindFirst([&](const TimelineWindowController& controller) {
    const std::string document = controller.DocumentPath();
    return !document.empty() && IsSameDocumentPath(document, path);
  });
}

CefRefPtr<TimelineWindowController> TimelineWindowRegistry::FindWithoutDocument() {
  return FindFirst(
      [](const TimelineWindowController& controller) { return !controller.HasDocument(); });
}

CefRefPtr<TimelineWindowController> TimelineWindowRegistry::FindByWindow(HWND window) {
  if (!window) return nullptr;
  return FindFirst([window](const TimelineWindowController& controller) {
    return controller.WindowHandle() == window;
  });
}

CefRefPtr<TimelineWindowController> TimelineWindowRegistry::FindByBrowser(
    CefRefPtr<CefBrowser> browser) {
  return browser ? FindByBrowserIdentifier(browser->GetIdentifier()) : nullptr;
}

CefRefPtr<TimelineWindowController> TimelineWindowRegistry::FindByBrowserIdentifier(int browserIdentifier) {
  // Because 0 is refused here, a controller reporting identifier 0 is never returned.
  if (browserIdentifier == 0) return nullptr;
  return FindFirst([browserIdentifier](const TimelineWindowController& controller) {
    return controller.BrowserIdentifier() == browserIdentifier;
  });
}

// The set is ordered by address, so this is the controller with the lowest address, not the one
// registered first.
CefRefPtr<TimelineWindowController> TimelineWindowRegistry::First() {
  return FindFirst([](const TimelineWindowController&) { return true; });
}

}  // namespace vexatimeline
