/*
 * Checks, through a real window's page, that the Scrivener sync messages reach the sync commands
 * and that their answers come back to the page. It also checks that a write-back message lacking
 * its representation is refused, and that after Close the controller stops syncing while still
 * counting the messages as handled.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/encoding_utilities.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Installed at static initialisation for every test of the file.
const bool kRuntime = InstallTimelineWindowRuntime();

using TimelineSyncMessagesTest = TimelineWindowTest;

// The page's sync messages reach the window's sync commands, whose answers
// reach the page; the commands themselves are tested in scrivener/.
TEST_F(TimelineSyncMessagesTest, SyncMessagesReachTheSyncCommandsAndAnswersThePage) {
  CefRefPtr<TimelineController> controller = OpenWindow();
  ASSERT_TRUE(controller) << "the window's page did not load";
  CefRefPtr<CefBrowser> browser = controller->GetBrowser();
  // Discards the window's start-up output, so the final check sees only what the sync messages
  // produced.
  TakeOutput();

  // The folder does not exist, so the config push answers SYNC_FILE_MISSING and the write-back
  // answers with a Scrivener error. Only two answers are awaited, so the reload message adds none.
  RunInPage(browser,
            "post({msg: 'nativeBroadcast:PUSH_SYNC_CONFIG_TO_NATIVE', syncEnabled: true,"
            " syncPath: 'C:/vx-no-such-folder/Novel.scrivx'});"
            "post({msg: 'nativeBroadcast:SYNC_RELOAD_REQUIRED'});"
            "post({msg: 'nativeBroadcast:UPDATE_EXTERNAL_SYNC', syncExternalRepresentation: '{}'})");
  ASSERT_TRUE(cefstandin::RunUntil([&] { return Evaluate(browser, "received.length") == "2"; }))
      << Evaluate(browser, "received.join()");
  EXPECT_EQ(Evaluate(browser, "received[0]"), "nativeComms:SYNC_FILE_MISSING|");
  const std::string result = Evaluate(browser, "received[1]");
  const std::string name = "nativeComms:EXTERNAL_SYNC_UPDATE_RESULT|";
  ASSERT_EQ(result.rfind(name, 0), 0u) << result;
  // The result's data is base64 and is decoded before the error text is searched for.
  EXPECT_NE(Base64DecodeToString(result.substr(name.size())).find("There is no valid Scrivener project at that path"),
            std::string::npos);
  EXPECT_EQ(TakeOutput().find("Unknown posted message"), std::string::npos);

  // A write-back without a representation is not handled.
  CefRefPtr<CefDictionaryValue> empty = CefDictionaryValue::Create();
  empty->SetString("msg", "nativeBroadcast:UPDATE_EXTERNAL_SYNC");
  // False here means the posted message counts as not handled.
  EXPECT_FALSE(controller->HandlePostedMessage(browser, empty));

  // A closed window syncs nothing more.
  controller->Close();
  CefRefPtr<CefDictionaryValue> reload = CefDictionaryValue::Create();
  reload->SetString("msg", "nativeBroadcast:SYNC_RELOAD_REQUIRED");
  // True even though sync has stopped, because each handler returns true when no sync commands
  // remain.
  EXPECT_TRUE(controller->HandlePostedMessage(browser, reload));
  // Running a script first gives any answer the reload might have sent time to arrive before the
  // count is read.
  RunInPage(browser, "0");
  EXPECT_EQ(Evaluate(browser, "received.length"), "2");
}

}  // namespace
}  // namespace vexatimeline
