/*
 * Tests CefResourceManager against a test runtime that supplies the UI and IO threads. Providers
 * log what they were asked into a shared Record. Load drives one request on IO as CEF would, waits
 * for the callback, then takes the stored handler, checking that it is handed out once and that
 * the callback ran exactly once with true. The tests cover provider ordering, passing a request on
 * across threads, URL filtering and cutting, the default MIME resolver, and removal by identifier
 * with the thread each provider is deleted on.
 */
#include "include/wrapper/cef_resource_manager.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_stream.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace {

std::string AppendX(const std::string& url) { return url + "x"; }

// Installs the runtime during static initialization, before any test runs.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

struct Record {
  std::mutex lock;
  std::vector<std::string> asked;
  std::vector<std::string> urls;
  // Destructor calls counted by the thread they ran on.
  std::atomic<int> deleted_on_io{0};
  std::atomic<int> deleted_elsewhere{0};
};

// kNotHandled returns false, kPassOnLater takes the request and passes it on from another thread,
// and kHandler answers with a stream handler.
enum class Answer { kNotHandled, kPassOnLater, kHandler };

class TestProvider : public CefResourceManager::Provider {
 public:
  TestProvider(std::shared_ptr<Record> record, std::string name, Answer answer)
      : record_(std::move(record)), name_(std::move(name)), answer_(answer) {}
  ~TestProvider() override {
    (CefCurrentlyOn(TID_IO) ? record_->deleted_on_io : record_->deleted_elsewhere)++;
  }

  bool OnRequest(scoped_refptr<CefResourceManager::Request> request) override {
    {
      std::lock_guard<std::mutex> lock(record_->lock);
      record_->asked.push_back(name_);
      record_->urls.push_back(request->url());
    }
    if (answer_ == Answer::kNotHandled) return false;
    if (answer_ == Answer::kPassOnLater) {
      // Continuing from a non-IO thread exercises the manager's repost to IO.
      std::thread([request] { request->Continue(nullptr); }).detach();
      return true;
    }
    // Six bytes, matching the length passed below. Being static, the data outlives the handler
    // that reads it.
    static char text[] = "served";
    // The resolver gets the cut URL, so a query string never affects the MIME type.
    request->Continue(new CefStreamResourceHandler(
        request->mime_type_resolver().Run(request->url()),
        CefStreamReader::CreateForData(text, 6)));
    return true;
  }

 private:
  // Shared: a provider may be deleted on IO after its test has ended.
  const std::shared_ptr<Record> record_;
  const std::string name_;
  const Answer answer_;
};

class ContinueRecorder : public CefRequestCallback {
 public:
  void Continue(bool allow) override {
    allowed = allow;
    ++calls;
  }
  void Cancel() override {}
  std::atomic<int> calls{0};
  std::atomic<bool> allowed{false};
  IMPLEMENT_REFCOUNTING(ContinueRecorder);
};

class ResourceManagerTest : public ::testing::Test {
 protected:
  // Runs the manager's search for `url` on the IO thread and returns the
  // handler it settled on.
  CefRefPtr<CefResourceHandler> Load(const std::string& url) {
    CefRefPtr<CefRequest> request = CefRequest::Create();
    request->SetURL(url);
    CefRefPtr<ContinueRecorder> callback = new ContinueRecorder();
    scoped_refptr<CefResourceManager> manager = manager_;
    std::atomic<bool> done{false};
    CefRefPtr<CefResourceHandler> handler;
    cefstandin::PostFunction(TID_IO, [&, manager, request, callback] {
      EXPECT_EQ(RV_CONTINUE_ASYNC,
                manager->OnBeforeResourceLoad(nullptr, nullptr, request, callback.get()));
    });
    // Waits for Answer to continue the callback, because providers may finish on other threads.
    EXPECT_TRUE(cefstandin::RunUntil([&] { return callback->calls > 0; }));
    // The by-reference captures stay valid because RunUntil below waits for this task to run.
    cefstandin::PostFunction(TID_IO, [&, manager, request] {
      handler = manager->GetResourceHandler(nullptr, nullptr, request);
      // Handed over once only.
      EXPECT_EQ(nullptr, manager->GetResourceHandler(nullptr, nullptr, request).get());
      done = true;
    });
    EXPECT_TRUE(cefstandin::RunUntil([&] { return done.load(); }));
    EXPECT_TRUE(callback->allowed);
    EXPECT_EQ(1, callback->calls);
    return handler;
  }

  std::shared_ptr<Record> record_ = std::make_shared<Record>();
  scoped_refptr<CefResourceManager> manager_ = new CefResourceManager();
};

TEST_F(ResourceManagerTest, AsksProvidersByOrderThenInsertionAndPassesOn) {
  manager_->AddProvider(new TestProvider(record_, "late", Answer::kNotHandled), 100, "");
  manager_->AddProvider(new TestProvider(record_, "first", Answer::kNotHandled), 0, "");
  manager_->AddProvider(new TestProvider(record_, "middle-1", Answer::kPassOnLater), 50, "");
  manager_->AddProvider(new TestProvider(record_, "middle-2", Answer::kNotHandled), 50, "");

  // Orders 0, 50, 50, 100, with ties in insertion order. middle-1 passes on from another thread
  // and the search resumes with middle-2; no provider answers, so no handler is stored.
  EXPECT_EQ(nullptr, Load("http://site/a").get());
  EXPECT_EQ((std::vector<std::string>{"first", "middle-1", "middle-2", "late"}), record_->asked);
}

TEST_F(ResourceManagerTest, FiltersAndCutsTheUrlAndStopsAtTheFirstAnswer) {
  // The filter appends "x", so "...#frag" becomes "...#fragx" before the cut.
  manager_->SetUrlFilter(base::Bind(&AppendX));
  manager_->AddProvider(new TestProvider(record_, "answers", Answer::kHandler), 10, "");
  manager_->AddProvider(new TestProvider(record_, "never", Answer::kNotHandled), 20, "");

  CefRefPtr<CefResourceHandler> handler = Load("http://site/page.png?q=1#frag");
  ASSERT_NE(nullptr, handler.get());
  // The first answer ends the search, so "never" is not asked.
  EXPECT_EQ((std::vector<std::string>{"answers"}), record_->asked);
  // The filter sees the whole URL; providers see it cut at "?".
  EXPECT_EQ("http://site/page.png", record_->urls[0]);

  CefRefPtr<CefResponse> response = CefResponse::Create();
  int64_t length;
  CefString redirect;
  handler->GetResponseHeaders(response, length, redirect);
  EXPECT_EQ("image/png", response->GetMimeType().ToString());

  record_->asked.clear();
  record_->urls.clear();
  // Here '#' comes before '?', so the URL is cut at '#'.
  Load("http://site/a#x?y");
  EXPECT_EQ("http://site/a", record_->urls[0]);
}

TEST_F(ResourceManagerTest, DefaultMimeResolverFallsBackToHtml) {
  manager_->AddProvider(new TestProvider(record_, "answers", Answer::kHandler), 0, "");
  // Upper-case "JS" still resolves, a dot in a directory name does not count as an extension, and
  // unknown extensions fall back to text/html.
  const std::pair<const char*, const char*> cases[] = {
      {"http://site/app.JS", "text/javascript"},
      {"http://site/folder.v2/readme", "text/html"},
      {"http://site/data.unknownext", "text/html"}};
  for (const auto& c : cases) {
    CefRefPtr<CefResourceHandler> handler = Load(c.first);
    CefRefPtr<CefResponse> response = CefResponse::Create();
    int64_t length;
    CefString redirect;
    handler->GetResponseHeaders(response, length, redirect);
    EXPECT_EQ(c.second, response->GetMimeType().ToString()) << c.first;
  }
}

TEST_F(ResourceManagerTest, RemovesProvidersByIdentifierAndDeletesThemOnIo) {
  manager_->AddProvider(new TestProvider(record_, "kept", Answer::kNotHandled), 0, "keep");
  manager_->AddProvider(new TestProvider(record_, "gone", Answer::kNotHandled), 0, "drop");
  // The list entry held the dropped provider's only reference, so removal on IO deletes it there.
  manager_->RemoveProviders("drop");
  Load("http://site/a");
  EXPECT_EQ((std::vector<std::string>{"kept"}), record_->asked);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return record_->deleted_on_io == 1; }));

  manager_ = nullptr;  // the last reference goes on the UI thread
  // The remaining provider is still expected to be destroyed on IO, with none deleted on any other
  // thread.
  EXPECT_TRUE(cefstandin::RunUntil([&] { return record_->deleted_on_io == 2; }));
  EXPECT_EQ(0, record_->deleted_elsewhere);
}

}  // namespace
