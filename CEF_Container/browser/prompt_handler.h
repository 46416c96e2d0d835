// Answers "Prompt.<kind>:<value>" queries a page sends through cefQuery:
// FPS sets the browser's windowless frame rate, DSF the device scale factor
// of the root window that hosts it. A value of "null" (a cancelled prompt)
// changes nothing. UI thread.

#ifndef CEF_CONTAINER_BROWSER_PROMPT_HANDLER_H_
#define CEF_CONTAINER_BROWSER_PROMPT_HANDLER_H_

#include "include/wrapper/cef_message_router.h"

namespace vexatimeline {
namespace utilities {

class PromptHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  PromptHandler() = default;

  bool OnQuery(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int64 query_id,
               const CefString& request, bool persistent,
               CefRefPtr<Callback> callback) override;

 private:
  DISALLOW_COPY_AND_ASSIGN(PromptHandler);
};

}  // namespace utilities
}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_PROMPT_HANDLER_H_
