/*
 * Splits a query into prefix, kind and value at the first colon and applies the value to the
 * browser. FPS goes straight to the browser host. DSF posts a task to the main message loop, and
 * that task finds the browser's root window by identifier. Unknown kinds still succeed with an
 * empty response; only a missing prefix or colon leaves the query to other handlers.
 */
#include "CEF_Container/browser/prompt_handler.h"

#include <cstdlib>
#include <string>

#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/shared/browser/main_message_loop.h"
#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace vexatimeline {
namespace utilities {

namespace {

const char kPrefix[] = "Prompt.";

void SetDeviceScaleFactorOfBrowser(CefRefPtr<CefBrowser> browser, float device_scale_factor) {
  scoped_refptr<client::RootWindow> root_window =
      client::RootWindow::GetForBrowser(browser->GetIdentifier());
  if (root_window) root_window->SetDeviceScaleFactor(device_scale_factor);
}

}  // namespace

bool PromptHandler::OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> /*frame*/,
                            int64 /*query_id*/, const CefString& request, bool /*persistent*/,
                            CefRefPtr<Callback> callback) {
  const std::string text = request.ToString();
  const std::string prefix(kPrefix);
  if (text.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = text.substr(prefix.size());
  const std::string::size_type colon = rest.find(':');
  if (colon == std::string::npos) return false;
  const std::string kind = rest.substr(0, colon);
  const std::string value = rest.substr(colon + 1);

  if (value != "null") {
    if (kind == "FPS") {
      int fps = std::atoi(value.c_str());
      // atoi gives 0 for text that is not a number, so "x", "0" and negative values fall back to
      // the frame rate in the default browser settings.
      if (fps <= 0) {
        CefBrowserSettings settings;
        client::MainContext::Get()->PopulateBrowserSettings(&settings);
        fps = settings.windowless_frame_rate;
      }
      browser->GetHost()->SetWindowlessFrameRate(fps);
    } else if (kind == "DSF") {
      const float device_scale_factor = static_cast<float>(std::atof(value.c_str()));
      // The root window is looked up only when the task runs; if no window matches the identifier
      // then, nothing changes.
      client::MainMessageLoop::Get()->PostTask(CefCreateClosureTask(
          base::Bind(&SetDeviceScaleFactorOfBrowser, browser, device_scale_factor)));
    }
  }
  callback->Success(CefString());
  return true;
}

}  // namespace utilities
}  // namespace vexatimeline
