// The controller's message boxes and file dialogs, all owned by its main
// window, and the four messages with which the page shows a box and hears
// the answer.

#include <functional>

#include "webapp/file_dialogs.h"
#include "webapp/message_boxes.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

// Calls the given function with the controller's window handle and returns the int it produces.
int TimelineController::RunWithWindow(const std::function<int(HWND)>& call) {
  return call(_windowHandle);
}

// Goes through RunWithWindow so the box is owned by the controller's window; the box's int result
// is dropped.
void TimelineController::ShowAlert(const std::string& title, const std::string& message) {
  RunWithWindow(std::bind(&ShowAlertBox, std::placeholders::_1, title, message));
}

// Each box and dialog below passes _windowHandle as owner, so it sits above the controller's
// window; the tests check that this handle is not null.
bool TimelineController::ShowOkCancel(const std::string& title, const std::string& message) {
  return ShowOkCancelBox(_windowHandle, title, message);
}

bool TimelineController::ShowYesNo(const std::string& title, const std::string& message) {
  return ShowYesNoBox(_windowHandle, title, message);
}

std::string TimelineController::ShowYesNoCancel(const std::string& title,
                                                const std::string& message) {
  return ShowYesNoCancelBox(_windowHandle, title, message);
}

std::string TimelineController::ShowOpenFileDialog(const FileFilters& filters,
                                                   const std::wstring& classicFilters) {
  // Returns the chosen path, or an empty string when nothing is chosen.
  return vexatimeline::ShowOpenFileDialog(_windowHandle, filters, classicFilters);
}

std::string TimelineController::ShowSaveFileDialog(const FileFilters& filters,
                                                   const std::wstring& classicFilters) {
  return vexatimeline::ShowSaveFileDialog(_windowHandle, filters, classicFilters);
}

// The page waits for these answers: they are plain text and are sent
// whether or not it has reported its initialisation.

bool TimelineController::HandleShowAlertDialogMessage(CefRefPtr<CefBrowser>,
                                                      CefRefPtr<CefDictionaryValue> message) {
  ShowAlert(StringMember(message, "title"), StringMember(message, "message"));
  // An empty answer tells the page that the alert has been dismissed.
  SendToWebApp("nativeComms:ALERT_PROMPT_RESPONSE", std::string());
  return true;
}

bool TimelineController::HandleShowOkCancelDialogMessage(CefRefPtr<CefBrowser>,
                                                         CefRefPtr<CefDictionaryValue> message) {
  const bool ok = ShowOkCancel(StringMember(message, "title"), StringMember(message, "message"));
  // The choice goes to the page as the text "true" or "false".
  SendToWebApp("nativeComms:OK_CANCEL_PROMPT_RESPONSE", ok ? "true" : "false");
  return true;
}

bool TimelineController::HandleShowYesNoDialogMessage(CefRefPtr<CefBrowser>,
                                                      CefRefPtr<CefDictionaryValue> message) {
  const bool yes = ShowYesNo(StringMember(message, "title"), StringMember(message, "message"));
  SendToWebApp("nativeComms:YES_NO_PROMPT_RESPONSE", yes ? "true" : "false");
  return true;
}

bool TimelineController::HandleShowYesNoCancelDialogMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  // The box's result goes to the page unchanged; the tests show it as "Yes", "No" or "Cancel".
  SendToWebApp("nativeComms:YES_NO_CANCEL_PROMPT_RESPONSE",
               ShowYesNoCancel(StringMember(message, "title"), StringMember(message, "message")));
  return true;
}

}  // namespace vexatimeline
