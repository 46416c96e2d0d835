// The program's native message boxes: a warning alert and three questions,
// each owned by a main window and none of them topmost. A main window's
// controller shows them through its window handle.
//
// UI thread. Each box is modal and runs its own message loop, so window
// messages, CEF tasks and timers of the UI thread go on while it is open;
// the call returns once the user has answered. Texts are UTF-8.
#ifndef VX_WEBAPP_MESSAGE_BOXES_H_
#define VX_WEBAPP_MESSAGE_BOXES_H_

#include <windows.h>

#include <functional>
#include <string>

namespace vexatimeline {

// Warning icon and an OK button; an empty title becomes "Vexa Timeline".
// Returns what MessageBoxW returned (0 when the box could not be shown).
int ShowAlertBox(HWND owner, const std::string& title, const std::string& message);
// OK and Cancel: true for OK.
bool ShowOkCancelBox(HWND owner, const std::string& title, const std::string& message);
// Yes and No, brought to the foreground: true for Yes.
bool ShowYesNoBox(HWND owner, const std::string& title, const std::string& message);
// Yes, No and Cancel, brought to the foreground: "Yes", "No", or "Cancel"
// for anything else (Escape, the close box, a box that could not be shown).
std::string ShowYesNoCancelBox(HWND owner, const std::string& title, const std::string& message);

// The MessageBoxW call the boxes make, with MessageBoxW's arguments. Tests
// replace it with scripted answers; returns the call in use before.
using MessageBoxCall = std::function<int(HWND owner, const std::wstring& text,
                                         const std::wstring& caption, UINT style)>;
MessageBoxCall SetMessageBoxCall(MessageBoxCall call);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_MESSAGE_BOXES_H_
