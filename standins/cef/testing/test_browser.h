// A browser for tests that only need one to exist: a child of its own
// visible WS_POPUP window, made on construction (UI thread, waiting for
// OnAfterCreated) and closed, with its window, on destruction.

#ifndef STANDINS_CEF_TESTING_TEST_BROWSER_H_
#define STANDINS_CEF_TESTING_TEST_BROWSER_H_

#include <windows.h>

#include "include/cef_browser.h"
#include "include/cef_client.h"

namespace cefstandin {

class TestBrowser {
 public:
  TestBrowser(int width, int height);
  ~TestBrowser();

  // Null when the browser could not be made.
  CefRefPtr<CefBrowser> browser() const;
  HWND top_window() const { return top_; }

 private:
  class Client;
  HWND top_ = nullptr;
  CefRefPtr<Client> client_;

  TestBrowser(const TestBrowser&) = delete;
  void operator=(const TestBrowser&) = delete;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_TEST_BROWSER_H_
