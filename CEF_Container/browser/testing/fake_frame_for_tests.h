// A CefFrame for tests that need a frame no browser made: every method gives
// a neutral answer (a valid main frame with no URL, browser or context), and
// tests override what they look at.

#ifndef CEF_CONTAINER_BROWSER_TESTING_FAKE_FRAME_FOR_TESTS_H_
#define CEF_CONTAINER_BROWSER_TESTING_FAKE_FRAME_FOR_TESTS_H_

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_v8.h"

class FakeFrame : public CefFrame {
 public:
  bool IsValid() override { return true; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void LoadURL(const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return CefString(); }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) override {}

 private:
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

#endif  // CEF_CONTAINER_BROWSER_TESTING_FAKE_FRAME_FOR_TESTS_H_
