/*
 * Checks that each box message from the page shows exactly one box owned by the controller's
 * window and answers in plain text, and that the file dialogs use the same owner.
 * ScriptedMessageBoxes and ScriptedFileDialogs record each request and return scripted answers in
 * place of the real windows. AnswerTo empties the page's received list, posts a message and
 * returns what the page heard. No test posts INITIALIZED, so every answer checked here arrives
 * before the page's initialisation.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webapp/file_dialogs.h"
#include "webapp/scripted_file_dialogs_for_tests.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// The runtime is installed while this file's statics are initialised, before any SetUp opens a
// window.
const bool kRuntime = InstallTimelineWindowRuntime();

class TimelineControllerDialogsTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    controller_ = OpenWindow();
    // Stops the test when the page fails to load, since each check talks to it.
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }

  // What the page heard after posting `message`, one "name|data" a line.
  std::string AnswerTo(const std::string& message) {
    // Clearing before posting leaves only this message's answer in the list.
    RunInPage(browser_, "received = []; post(" + message + ")");
    return Evaluate(browser_, "received.join('\\n')");
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(TimelineControllerDialogsTest, EachBoxAnswersThePageInPlainTextBeforeItsInitialisation) {
  struct Case {
    const char* message;
    int answer;
    UINT style;
    const char* caption;
    const char* heard;
  };
  // An empty title becomes the caption "Vexa Timeline" for the alert but stays empty for the
  // OK/Cancel box.
  const Case cases[] = {
      {"{msg: 'nativeBroadcast:SHOW_ALERT_DIALOG', title: '', message: 'Saved.'}", IDOK, 0x30,
       "Vexa Timeline", "nativeComms:ALERT_PROMPT_RESPONSE|"},
      {"{msg: 'nativeBroadcast:SHOW_OK_CANCEL_DIALOG', title: '', message: 'Saved.'}", IDOK,
       0x21, "", "nativeComms:OK_CANCEL_PROMPT_RESPONSE|true"},
      {"{msg: 'nativeBroadcast:SHOW_OK_CANCEL_DIALOG', title: 'Delete', message: 'Saved.'}",
       IDCANCEL, 0x21, "Delete", "nativeComms:OK_CANCEL_PROMPT_RESPONSE|false"},
      {"{msg: 'nativeBroadcast:SHOW_YES_NO_DIALOG', title: 'Sync', message: 'Saved.'}", IDYES,
       0x10024, "Sync", "nativeComms:YES_NO_PROMPT_RESPONSE|true"},
      {"{msg: 'nativeBroadcast:SHOW_YES_NO_DIALOG', title: 'Sync', message: 'Saved.'}", IDNO,
       0x10024, "Sync", "nativeComms:YES_NO_PROMPT_RESPONSE|false"},
      {"{msg: 'nativeBroadcast:SHOW_YES_NO_CANCEL_DIALOG', title: 'Save', message: 'Saved.'}",
       IDYES, 0x10023, "Save", "nativeComms:YES_NO_CANCEL_PROMPT_RESPONSE|Yes"},
      {"{msg: 'nativeBroadcast:SHOW_YES_NO_CANCEL_DIALOG', title: 'Save', message: 'Saved.'}",
       IDNO, 0x10023, "Save", "nativeComms:YES_NO_CANCEL_PROMPT_RESPONSE|No"},
      // Escape or the close box.
      {"{msg: 'nativeBroadcast:SHOW_YES_NO_CANCEL_DIALOG', title: 'Save', message: 'Saved.'}",
       IDCANCEL, 0x10023, "Save", "nativeComms:YES_NO_CANCEL_PROMPT_RESPONSE|Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // One scripted answer per case, standing in for the button the user would press.
    ScriptedMessageBoxes boxes({c.answer});
    EXPECT_EQ(c.heard, AnswerTo(c.message));
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(controller_->WindowHandle(), boxes.Boxes()[0].owner);
    // Checked as well, because two null handles would also be equal.
    EXPECT_NE(nullptr, boxes.Boxes()[0].owner);
    EXPECT_EQ(c.style, boxes.Boxes()[0].style);
    EXPECT_EQ(c.caption, boxes.Boxes()[0].caption);
    EXPECT_EQ("Saved.", boxes.Boxes()[0].text);
  }
}

TEST_F(TimelineControllerDialogsTest, MissingOrMistypedTextsShowAnEmptyBox) {
  // With no scripted answer, the yes/no box reads as false and the yes/no/cancel box as Cancel.
  ScriptedMessageBoxes boxes;  // no answers: as boxes that could not be shown
  EXPECT_EQ("nativeComms:ALERT_PROMPT_RESPONSE|",
            AnswerTo("{msg: 'nativeBroadcast:SHOW_ALERT_DIALOG'}"));
  EXPECT_EQ("nativeComms:YES_NO_PROMPT_RESPONSE|false",
            AnswerTo("{msg: 'nativeBroadcast:SHOW_YES_NO_DIALOG', title: 5, message: {a: 1}}"));
  EXPECT_EQ("nativeComms:YES_NO_CANCEL_PROMPT_RESPONSE|Cancel",
            AnswerTo("{msg: 'nativeBroadcast:SHOW_YES_NO_CANCEL_DIALOG', message: null}"));
  ASSERT_EQ(3u, boxes.Boxes().size());
  // The alert gets its default caption even when the title is missing.
  EXPECT_EQ("Vexa Timeline", boxes.Boxes()[0].caption);
  for (const ScriptedMessageBoxes::Box& box : boxes.Boxes()) EXPECT_EQ("", box.text);
  EXPECT_EQ("", boxes.Boxes()[1].caption);
  EXPECT_EQ("", boxes.Boxes()[2].caption);
}

TEST_F(TimelineControllerDialogsTest, FileDialogsBelongToTheMainWindow) {
  RunInPage(browser_, "0");  // the page's first message stores the window handle
  const FileFilters filters = {{"Vexa Timeline", "*.vexa"}};
  // The scripted answer uses backslashes, and the controller returns the path with forward
  // slashes.
  ScriptedFileDialogs dialogs({"C:\\Docs\\Plan.vexa"});
  EXPECT_EQ("C:/Docs/Plan.vexa",
            controller_->ShowOpenFileDialog(filters, ClassicFilterText(filters)));
  // Only one path was scripted, so the save dialog comes back empty.
  EXPECT_EQ("", controller_->ShowSaveFileDialog(filters, ClassicFilterText(filters)));
  ASSERT_EQ(2u, dialogs.Requests().size());
  for (const ItemDialogRequest& request : dialogs.Requests())
    EXPECT_EQ(controller_->WindowHandle(), request.owner);
  EXPECT_NE(nullptr, controller_->WindowHandle());
  // The save request carries "vexa" as its default extension, without dot or wildcard.
  EXPECT_EQ(L"vexa", dialogs.Requests()[1].default_extension);
}

}  // namespace
}  // namespace vexatimeline
