/*
 * Tests the registry through FakeController, which reports a fixed path, window and browser
 * identifier, and through Registered, which unregisters what it added when a test ends so the
 * process-wide set starts each test empty. The cases cover path matching across slash, dot and
 * letter-case differences, newest-first pending requests with duplicate registration, scans that
 * stop at the first match, and FindByBrowser running on the IO thread while the test thread
 * registers and unregisters. The test that registers by hand also unregisters each controller by
 * hand, before its references go out of scope.
 */
#include "CEF_Container/browser/timeline_window_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/cef_task.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace vexatimeline {
namespace {

// Runs during static initialisation, before any test body, because the later tests post tasks and
// create a browser.
const bool kRuntime = client::InstallShellTestRuntime();

class FakeController : public TimelineWindowController {
 public:
  explicit FakeController(const std::string& path = std::string(), HWND window = nullptr,
                          int browser_id = 0)
      : path_(path), window_(window), browser_id_(browser_id) {}

  std::string DocumentPath() const override { return path_; }
  // Ties HasDocument to the path, so FindWithoutDocument matches exactly the fakes built with an
  // empty path.
  bool HasDocument() const override { return !path_.empty(); }
  HWND WindowHandle() const override { return window_; }
  int BrowserIdentifier() const override { return browser_id_; }
  bool OpenFile(const std::string& /*path*/) override { return true; }
  void ShowAlert(const std::string& /*title*/, const std::string& /*message*/) override {}
  bool PromptSaveBeforeClosing() override { return true; }

 private:
  std::string path_;
  HWND window_;
  int browser_id_;
  IMPLEMENT_REFCOUNTING(FakeController);
};

// Registers controllers for one test and removes them again.
class Registered {
 public:
  // Unregisters while controllers_ still holds a reference, because the registry keeps only raw
  // pointers and takes no reference of its own.
  ~Registered() {
    for (const CefRefPtr<FakeController>& controller : controllers_) {
      TimelineWindowRegistry::Unregister(controller.get());
    }
  }
  CefRefPtr<FakeController> Add(CefRefPtr<FakeController> controller) {
    TimelineWindowRegistry::Register(controller.get());
    controllers_.push_back(controller);
    return controller;
  }

 private:
  std::vector<CefRefPtr<FakeController>> controllers_;
};

TEST(TimelineWindowRegistryTest, FindsADocumentByTheFileItNames) {
  Registered registered;
  CefRefPtr<FakeController> a = registered.Add(new FakeController("C:\\Docs\\A.vexa"));
  CefRefPtr<FakeController> b = registered.Add(new FakeController("C:/Docs/sub/B.vexa"));
  // A controller with no document is present so that the empty-path case would show a match
  // against an empty DocumentPath.
  registered.Add(new FakeController());
  struct Case {
    const char* path;
    TimelineWindowController* expected;
  };
  // The "." and ".." parts and letter case are resolved before comparing. "sub/A.vexa" is a
  // different file, and ".bak" lengthens the name, so both of those find nothing.
  const Case cases[] = {
      {"C:\\Docs\\A.vexa", a.get()},
      {"c:/docs/./a.VEXA", a.get()},
      {"C:/Docs/sub/../A.vexa", a.get()},
      {"C:\\DOCS\\SUB\\b.vexa", b.get()},
      {"C:/Docs/A.vexa.bak", nullptr},
      {"C:/Docs/sub/A.vexa", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, TimelineWindowRegistry::FindByPath(c.path).get()) << c.path;
  }
}

TEST(TimelineWindowRegistryTest, TheNewestPendingRequestGoesToTheNextController) {
  // The recovered-document request is pushed last, so it is the newest and goes to the first
  // Register; the third Register finds the stack empty.
  TimelineWindowRegistry::PushPendingRequest({"C:/first.vexa", "", ""});
  TimelineWindowRegistry::PushPendingRequest({"C:/Autosave/ID.vexa", "C:/doc.vexa", "ID"});
  CefRefPtr<FakeController> first = new FakeController();
  CefRefPtr<FakeController> second = new FakeController();
  CefRefPtr<FakeController> third = new FakeController();
  const PendingOpenRequest got_first = TimelineWindowRegistry::Register(first.get());
  const PendingOpenRequest got_second = TimelineWindowRegistry::Register(second.get());
  const PendingOpenRequest got_third = TimelineWindowRegistry::Register(third.get());
  EXPECT_EQ("C:/Autosave/ID.vexa", got_first.documentPath);
  EXPECT_EQ("C:/doc.vexa", got_first.lastSavedPath);
  EXPECT_EQ("ID", got_first.displayName);
  EXPECT_EQ("C:/first.vexa", got_second.documentPath);
  EXPECT_TRUE(got_third.documentPath.empty() && got_third.lastSavedPath.empty() &&
              got_third.displayName.empty());

  // Registered once however often it registers.
  TimelineWindowRegistry::Register(first.get());
  EXPECT_EQ(1u, TimelineWindowRegistry::Unregister(first.get()));
  EXPECT_EQ(0u, TimelineWindowRegistry::Unregister(first.get()));
  TimelineWindowRegistry::Unregister(second.get());
  TimelineWindowRegistry::Unregister(third.get());
  // Holds only if no other test left a controller registered.
  EXPECT_EQ(nullptr, TimelineWindowRegistry::First().get());
}

TEST(TimelineWindowRegistryTest, ScansStopAtTheFirstMatch) {
  Registered registered;
  // A made-up handle that is only compared, never used as a real window.
  const HWND window = reinterpret_cast<HWND>(0x1234);
  CefRefPtr<FakeController> with_document = registered.Add(new FakeController("C:/a.vexa", window));
  CefRefPtr<FakeController> empty = registered.Add(new FakeController());
  // with_document was added first, yet it has a document, so the empty fake is the only match.
  EXPECT_EQ(empty.get(), TimelineWindowRegistry::FindWithoutDocument().get());
  EXPECT_EQ(with_document.get(), TimelineWindowRegistry::FindByWindow(window).get());
  // The window-less controller is not what a null window finds.
  EXPECT_EQ(nullptr, TimelineWindowRegistry::FindByWindow(nullptr).get());
  // First depends on address order, so the expected value is the lower of the two pointers, not
  // the one added first.
  EXPECT_EQ(std::min(with_document.get(), empty.get()), TimelineWindowRegistry::First().get());
}

TEST(TimelineWindowRegistryTest, FindsByBrowserOnTheIoThreadWhileTheUiThreadRegisters) {
  client::ShellTestEnvironment environment;
  client::RecordingHandlerDelegate delegate;
  // The test double registers itself and caches its browser's identifier.
  CefRefPtr<client::TestTimelineHandler> owner =
      new client::TestTimelineHandler(&delegate, "about:blank");
  CefRefPtr<CefBrowser> browser = client::CreateTestBrowser(owner, "about:blank", &delegate);
  ASSERT_TRUE(browser);
  Registered registered;
  // A decoy with identifier 0 that the IO-thread look-ups must never return.
  registered.Add(new FakeController("", nullptr, 0));

  // Shared with the IO task through pointers; they are atomics because two threads read and write
  // them.
  std::atomic<bool> stop(false);
  std::atomic<int> found(0);
  std::atomic<int> wrong(0);
  std::atomic<bool> io_done(false);
  class Loop : public CefTask {
   public:
    Loop(CefRefPtr<CefBrowser> browser, TimelineWindowController* owner, std::atomic<bool>* stop,
         std::atomic<int>* found, std::atomic<int>* wrong, std::atomic<bool>* done)
        : browser_(browser), owner_(owner), stop_(stop), found_(found), wrong_(wrong),
          done_(done) {}
    void Execute() override {
      // Counts every look-up as either the owner or anything else, including null, so any wrong
      // result during the churn shows up in `wrong`.
      while (!*stop_) {
        CefRefPtr<TimelineWindowController> match = TimelineWindowRegistry::FindByBrowser(browser_);
        if (match.get() == owner_) ++*found_; else ++*wrong_;
      }
      *done_ = true;
    }

   private:
    CefRefPtr<CefBrowser> browser_;
    TimelineWindowController* owner_;
    std::atomic<bool>* stop_;
    std::atomic<int>* found_;
    std::atomic<int>* wrong_;
    std::atomic<bool>* done_;
    IMPLEMENT_REFCOUNTING(Loop);
  };
  CefPostTask(TID_IO, new Loop(browser, owner.get(), &stop, &found, &wrong, &io_done));
  // Sets stop if an ASSERT leaves early, so the IO loop ends instead of spinning on a flag in a
  // finished frame; it is destroyed before `stop`, which is declared earlier.
  struct StopOnExit {
    std::atomic<bool>* stop;
    ~StopOnExit() { *stop = true; }
  } stop_on_exit{&stop};
  // Waits for at least one successful look-up, so the churn below overlaps look-ups that are
  // already running.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return found.load() > 0; }));
  // Each round adds and removes a controller with its own nonzero identifier, changing the set
  // that the IO thread scans under the same lock.
  for (int round = 0; round < 500; ++round) {
    CefRefPtr<FakeController> passing = new FakeController("C:/x.vexa", nullptr, round + 100000);
    TimelineWindowRegistry::Register(passing.get());
    TimelineWindowRegistry::Unregister(passing.get());
  }
  // Stops the loop and waits for the task to report done before the counters are read.
  stop = true;
  ASSERT_TRUE(cefstandin::RunUntil([&] { return io_done.load(); }));
  EXPECT_GT(found.load(), 0);
  EXPECT_EQ(0, wrong.load());
  EXPECT_EQ(nullptr, TimelineWindowRegistry::FindByBrowser(nullptr).get());

  // Closes the test browser and waits until the delegate records the close.
  browser->GetHost()->CloseBrowser(true);
  cefstandin::RunUntil([&] { return !delegate.closed.empty(); });
}

}  // namespace
}  // namespace vexatimeline
