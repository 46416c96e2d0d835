// Browsers on test pages for the web-app tests: pages served under http://
// hosts by a test scheme-handler factory, a client that records what the
// browser process hears, and script evaluation that runs after the scripts
// already queued for the page. UI thread; CEF must be running.
#ifndef VX_WEBAPP_TEST_BROWSER_FOR_TESTS_H_
#define VX_WEBAPP_TEST_BROWSER_FOR_TESTS_H_

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_scheme.h"
#include "include/cef_stream.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

// Serves fixed HTML for one exact URL.
class TestPageFactory : public CefSchemeHandlerFactory {
 public:
  TestPageFactory(std::string url, std::string html)
      : m_url(std::move(url)), m_html(std::move(html)) {}

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                       const CefString&, CefRefPtr<CefRequest> request) override {
    if (request->GetURL().ToString() != m_url) return nullptr;
    return new CefStreamResourceHandler(
        "text/html",
        CefStreamReader::CreateForData(const_cast<char*>(m_html.data()), m_html.size()));
  }

 private:
  const std::string m_url;
  const std::string m_html;
  IMPLEMENT_REFCOUNTING(TestPageFactory);
};

// Records the process messages from the page's renderer (name and a copy of
// the arguments) and counts finished loads.
class TestPageClient : public CefClient, public CefLifeSpanHandler, public CefLoadHandler {
 public:
  struct Message {
    std::string name;
    CefRefPtr<CefListValue> arguments;
  };

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }

  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { closed = true; }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool loading, bool, bool) override {
    if (!loading) ++loads;
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode code,
                   const CefString& text, const CefString& url) override {
    ADD_FAILURE() << "Loading " << url.ToString() << " failed: " << code << " " << text.ToString();
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    messages.push_back({message->GetName().ToString(), message->GetArgumentList()->Copy()});
    return true;
  }

  // Names of the messages received so far, in order.
  std::vector<std::string> MessageNames() const {
    std::vector<std::string> names;
    for (const Message& message : messages) names.push_back(message.name);
    return names;
  }

  CefRefPtr<CefBrowser> browser;
  std::vector<Message> messages;
  int loads = 0;
  bool closed = false;

 private:
  IMPLEMENT_REFCOUNTING(TestPageClient);
};

// Opens a hidden browser on `url` and waits for its first load to end.
inline CefRefPtr<TestPageClient> OpenTestBrowser(const std::string& url) {
  CefRefPtr<TestPageClient> client = new TestPageClient();
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "web app test");
  // Wine without a window manager waits two seconds to hide a shown window.
  info.style &= ~WS_VISIBLE;
  EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), url, CefBrowserSettings(),
                                            nullptr, nullptr));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->loads > 0; }, 20000));
  return client;
}

inline void CloseTestBrowser(CefRefPtr<TestPageClient> client) {
  if (!client->browser) return;
  client->browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->closed; }));
}

// Navigates and waits for the load to end.
inline void LoadTestPage(CefRefPtr<TestPageClient> client, const std::string& url) {
  int loads = client->loads;
  client->browser->GetMainFrame()->LoadURL(url);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->loads > loads; }, 20000));
}

// String(expression) in the page, evaluated after every script and process
// message already queued for it; "error: ..." when it threw.
inline std::string EvaluateInTestPage(CefRefPtr<CefBrowser> browser,
                                      const std::string& expression) {
  struct Evaluation {
    std::string result;
    bool done = false;
  };
  // Posted, so that it follows the scripts ExecuteJavaScript has queued.
  class EvaluateTask : public CefTask {
   public:
    EvaluateTask(CefRefPtr<CefBrowser> browser, std::string expression,
                 std::shared_ptr<Evaluation> evaluation)
        : m_browser(browser), m_expression(std::move(expression)), m_evaluation(evaluation) {}
    void Execute() override {
      std::shared_ptr<Evaluation> evaluation = m_evaluation;
      cefstandin::EvaluateInPage(m_browser, m_expression,
                                 [evaluation](bool ok, const std::string& value) {
                                   evaluation->result = ok ? value : "error: " + value;
                                   evaluation->done = true;
                                 });
    }

   private:
    CefRefPtr<CefBrowser> m_browser;
    std::string m_expression;
    std::shared_ptr<Evaluation> m_evaluation;
    IMPLEMENT_REFCOUNTING(EvaluateTask);
  };

  auto evaluation = std::make_shared<Evaluation>();
  CefPostTask(TID_UI, new EvaluateTask(browser, expression, evaluation));
  EXPECT_TRUE(cefstandin::RunUntil([&] { return evaluation->done; }, 20000)) << expression;
  return evaluation->result;
}

#endif  // VX_WEBAPP_TEST_BROWSER_FOR_TESTS_H_
