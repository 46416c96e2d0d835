// The shell's tests give main windows TestTimelineHandler. In a file of its
// own, so a test that links the real timeline controller never pulls it in.

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "CEF_Container/browser/timeline_browser_handler.h"

namespace vexatimeline {

CefRefPtr<client::ClientHandler> CreateTimelineBrowserHandler(
    client::ClientHandler::Delegate* delegate, const std::string& startup_url) {
  return new client::TestTimelineHandler(delegate, startup_url);
}

}  // namespace vexatimeline
