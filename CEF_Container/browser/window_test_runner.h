// Moves, minimises, maximises and restores the top-level window of a
// browser; the root window follows the page's fullscreen requests with it.

#ifndef CEF_CONTAINER_BROWSER_WINDOW_TEST_RUNNER_H_
#define CEF_CONTAINER_BROWSER_WINDOW_TEST_RUNNER_H_

#include "include/cef_browser.h"

namespace client {
namespace window_test {

class WindowTestRunner {
 public:
  virtual void SetPosition(CefRefPtr<CefBrowser> browser, int x, int y, int width,
                           int height) = 0;
  virtual void Minimize(CefRefPtr<CefBrowser> browser) = 0;
  virtual void Maximize(CefRefPtr<CefBrowser> browser) = 0;
  virtual void Restore(CefRefPtr<CefBrowser> browser) = 0;

  virtual ~WindowTestRunner() = default;
};

}  // namespace window_test
}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_WINDOW_TEST_RUNNER_H_
