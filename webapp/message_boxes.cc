/*
 * Shows the program's message boxes through one replaceable call. Each function converts its UTF-8
 * texts to wide text and hands them, with its own style flags, to the current MessageBoxCall. That
 * call is MessageBoxW until SetMessageBoxCall swaps it.
 */
#include "webapp/message_boxes.h"

#include <utility>

#include "platform/encoding_utilities.h"

namespace vexatimeline {

namespace {

int CallMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                   UINT style) {
  return MessageBoxW(owner, text.c_str(), caption.c_str(), style);
}

MessageBoxCall& CurrentCall() {
  // Made on first use, so the default is in place before any box is shown or any call is swapped
  // in.
  static MessageBoxCall call = &CallMessageBox;
  return call;
}

int ShowBox(HWND owner, const std::string& title, const std::string& message, UINT style) {
  return CurrentCall()(owner, Utf8ToWide(message), Utf8ToWide(title), style);
}

}  // namespace

int ShowAlertBox(HWND owner, const std::string& title, const std::string& message) {
  return ShowBox(owner, title.empty() ? "Vexa Timeline" : title, message, MB_ICONWARNING);
}

bool ShowOkCancelBox(HWND owner, const std::string& title, const std::string& message) {
  return ShowBox(owner, title, message, MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

bool ShowYesNoBox(HWND owner, const std::string& title, const std::string& message) {
  return ShowBox(owner, title, message, MB_SETFOREGROUND | MB_ICONQUESTION | MB_YESNO) == IDYES;
}

std::string ShowYesNoCancelBox(HWND owner, const std::string& title, const std::string& message) {
  switch (ShowBox(owner, title, message, MB_SETFOREGROUND | MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    default:
      return "Cancel";
  }
}

MessageBoxCall SetMessageBoxCall(MessageBoxCall call) {
  MessageBoxCall previous = std::move(CurrentCall());
  // An empty call brings MessageBoxW back instead of storing an empty function, which would throw
  // when a box is shown.
  CurrentCall() = call ? std::move(call) : MessageBoxCall(&CallMessageBox);
  return previous;
}

}  // namespace vexatimeline
