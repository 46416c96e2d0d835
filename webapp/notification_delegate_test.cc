/*
 * Tests the notification hub's delivery rules on the global g_notificationDelegate, with a test
 * runtime installed when the program starts. Each test registers observers under the ids "1" to
 * "4" and posts. It then runs the UI thread with RunUntil or Drain until the deliveries arrive.
 * TearDown removes those ids so that no test sees another's observers. The last test opens a real
 * message box inside a callback, showing that deliveries and removals run in its modal loop.
 */
#include "webapp/notification_delegate.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win_scoped_handle.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace {

// The comma operator runs the install during static initialization, before any test runs, and
// still yields a bool to hold.
const bool kRuntimeInstalled = (cefstandin::InstallCefTestRuntime(nullptr), true);

class NotificationHubTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Also clears the drain id "4", which Drain leaves registered when its assertion fails.
    for (const char* id : {"1", "2", "3", "4"}) g_notificationDelegate->RemoveObserver(id);
  }

  // Records each delivery as "<observer id>:<name>".
  NotificationCallback Recorder(const std::string& id) {
    return [this, id](const NotificationObject& notification) {
      calls.push_back(id + ":" + notification.name);
    };
  }

  // Runs the UI thread until `count` deliveries have been recorded.
  bool RunUntilCalls(size_t count) {
    return cefstandin::RunUntil([&] { return calls.size() >= count; });
  }

  // Posts a marker and runs the UI thread until it has been delivered, so
  // every post before it has been delivered too.
  void Drain() {
    bool seen = false;
    // Deliveries run in posting order, so seeing this marker means every earlier post has been
    // delivered. Removing "4" before returning keeps the callback, which refers to the local seen,
    // from outliving it.
    g_notificationDelegate->AddObserver("drain", "4", [&](const NotificationObject&) { seen = true; });
    g_notificationDelegate->PostNotification("drain");
    ASSERT_TRUE(cefstandin::RunUntil([&] { return seen; }));
    g_notificationDelegate->RemoveObserver("4");
  }

  std::vector<std::string> calls;
};

TEST_F(NotificationHubTest, PostOnTheUiThreadIsDeliveredFromTheLoopWithItsPayload) {
  Json::Value payload;
  std::vector<Json::Value> payloads;
  g_notificationDelegate->AddObserver(SHOW_MESSAGE_TO_USER_NOTIFICATION, "1",
                                      [&](const NotificationObject& notification) {
                                        payloads.push_back(notification.payload);
                                      });
  payload["errorMsg"] = "Disk full";
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION, payload);
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION);
  // Nothing is delivered inside PostNotification, even when it is posted on the UI thread.
  EXPECT_TRUE(payloads.empty());

  ASSERT_TRUE(cefstandin::RunUntil([&] { return payloads.size() == 2; }));
  EXPECT_EQ("Disk full", payloads[0]["errorMsg"].asString());
  EXPECT_TRUE(payloads[1].isNull());
}

TEST_F(NotificationHubTest, PostsFromAnotherThreadArriveInPostingOrderToObserversInIdOrder) {
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "3", Recorder("3"));
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "1", Recorder("1"));
  g_notificationDelegate->AddObserver(JAVASCRIPT_UPDATED_NOTIFICATION, "2", Recorder("2"));
  std::thread poster([] {
    g_notificationDelegate->PostNotification(JAVASCRIPT_UPDATED_NOTIFICATION);
    g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
    g_notificationDelegate->PostNotification(JAVASCRIPT_UPDATED_NOTIFICATION);
  });
  poster.join();

  // Four calls: "2" for each JAVASCRIPT_UPDATED_NOTIFICATION, and the status post reaches "1"
  // before "3" by id order, though "3" registered first.
  ASSERT_TRUE(RunUntilCalls(4));
  Drain();
  EXPECT_EQ((std::vector<std::string>{"2:JAVASCRIPT_UPDATED_NOTIFICATION", "1:SHOW_UPDATE_STATUS",
                                      "3:SHOW_UPDATE_STATUS", "2:JAVASCRIPT_UPDATED_NOTIFICATION"}),
            calls);
}

TEST_F(NotificationHubTest, RegistrationsCountWhenTheDeliveryRunsNotWhenPosted) {
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "1", Recorder("1"));
  // Same id under the same name: the first callback stays, so no "replacement" call appears.
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "1", Recorder("replacement"));
  g_notificationDelegate->AddObserver(SHOW_RELEASE_NOTES_NOTIFICATION, "2", Recorder("2"));
  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
  // Removed between post and delivery: skipped. Added: called.
  g_notificationDelegate->RemoveObserver("2");
  g_notificationDelegate->RemoveObserver("never registered");
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "3", Recorder("3"));

  Drain();
  EXPECT_EQ((std::vector<std::string>{"1:SHOW_UPDATE_STATUS", "3:SHOW_UPDATE_STATUS"}), calls);
}

TEST_F(NotificationHubTest, AnObservationEndsItsOwnNameOnlyWhenItGoes) {
  {
    ScopedRegistration status = g_notificationDelegate->Observe(SHOW_UPDATE_STATUS, "1", Recorder("1"));
    ScopedRegistration notes =
        g_notificationDelegate->Observe(SHOW_RELEASE_NOTES_NOTIFICATION, "1", Recorder("1"));
    // Ends only the status entry of "1"; the same id stays registered for release notes.
    status.Reset();
    g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
    g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
    Drain();
    EXPECT_EQ((std::vector<std::string>{"1:SHOW_RELEASE_NOTES_NOTIFICATION"}), calls);
  }
  calls.clear();
  // Leaving the scope ended the release-notes registration, so this post reaches nobody.
  g_notificationDelegate->PostNotification(SHOW_RELEASE_NOTES_NOTIFICATION);
  Drain();
  EXPECT_TRUE(calls.empty());
}

TEST_F(NotificationHubTest, ObserverThatRemovesItselfAndALaterOneOrAddsOne) {
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "1", [&](const NotificationObject&) {
    calls.push_back("1");
    // The delivery walks the ids copied at its start, "1" and "3". Removing "3" now makes it
    // skipped, and "2", absent from the copy, waits for the next post.
    g_notificationDelegate->RemoveObserver("1");
    g_notificationDelegate->RemoveObserver("3");
    g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "2", Recorder("2"));
  });
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "3", Recorder("3"));
  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  Drain();
  // "2" was added during the delivery: the next post reaches it.
  EXPECT_EQ(std::vector<std::string>{"1"}, calls);

  g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
  Drain();
  EXPECT_EQ((std::vector<std::string>{"1", "2:SHOW_UPDATE_STATUS"}), calls);
}

// A message box's owner sees its window become active through a CBT hook.
HWND g_box = nullptr;
HANDLE g_boxShown = nullptr;

LRESULT CALLBACK WatchForBox(int code, WPARAM wparam, LPARAM lparam) {
  // Takes the first activation on this thread without checking the window class.
  if (code == HCBT_ACTIVATE && !g_box) {
    g_box = reinterpret_cast<HWND>(wparam);
    SetEvent(g_boxShown);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

TEST_F(NotificationHubTest, ObserverOpeningAMessageBoxSeesDeliveriesAndRemovalsInItsLoop) {
  g_box = nullptr;
  const VXWINScopedHandle boxShown(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  g_boxShown = boxShown.Get();
  const VXWINScopedHandle secondDelivered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HHOOK hook = SetWindowsHookExW(WH_CBT, WatchForBox, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, hook);

  int answer = 0;
  g_notificationDelegate->AddObserver(SHOW_MESSAGE_TO_USER_NOTIFICATION, "1",
                                      [&](const NotificationObject&) {
                                        calls.push_back("1 opens box");
                                        // MessageBoxW runs a modal loop on the UI thread, so the
                                        // status delivery below runs before this call returns.
                                        answer = MessageBoxW(nullptr, L"Update failed",
                                                             L"Vexa Timeline", MB_OK);
                                        calls.push_back("1 box closed");
                                      });
  // Inside the box a window closes: its observer goes before its turn.
  g_notificationDelegate->AddObserver(SHOW_UPDATE_STATUS, "2", [&](const NotificationObject&) {
    calls.push_back("2");
    // Runs inside the box while delivery of the message post is still on "1". "3" is removed
    // before its turn and is skipped once the box closes.
    g_notificationDelegate->RemoveObserver("3");
    SetEvent(secondDelivered.Get());
  });
  g_notificationDelegate->AddObserver(SHOW_MESSAGE_TO_USER_NOTIFICATION, "3", Recorder("3"));

  std::thread helper([&] {
    WaitForSingleObject(g_boxShown, INFINITE);
    // Posted only once the box is up, so the status delivery can only run in the box's loop.
    g_notificationDelegate->PostNotification(SHOW_UPDATE_STATUS);
    WaitForSingleObject(secondDelivered.Get(), INFINITE);
    // OK is clicked only after "2" has run, so the order in calls is fixed.
    PostMessageW(g_box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  g_notificationDelegate->PostNotification(SHOW_MESSAGE_TO_USER_NOTIFICATION);
  // Three calls are expected: the box opening, "2" inside the loop, and the box closing, within 20
  // seconds at most.
  bool finished = cefstandin::RunUntil([&] { return calls.size() >= 3; }, 20000);
  if (!finished) {
    // Let the helper end instead of hanging the run.
    SetEvent(g_boxShown);
    SetEvent(secondDelivered.Get());
  }
  helper.join();
  UnhookWindowsHookEx(hook);

  // Asserted only after the join and unhook, so a failure leaves no thread or hook behind.
  ASSERT_TRUE(finished);
  Drain();
  EXPECT_EQ(IDOK, answer);
  // No "3": it was removed inside the box before its turn came.
  EXPECT_EQ((std::vector<std::string>{"1 opens box", "2", "1 box closed"}), calls);
}

}  // namespace
