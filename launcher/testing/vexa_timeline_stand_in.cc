// Stands in for an installed VexaTimeline.exe of some version (its version
// resource). When started it appends its own path to the file
// VX_TEST_RELAUNCH_RECORD names and sets the event VX_TEST_RELAUNCH_EVENT
// names, so that a test can wait for the relaunch.
#include <windows.h>

#include <string>

#include "launcher/testing/test_tool_environment.h"
#include "platform/win_scoped_handle.h"

int main() {
  AppendLineToRecord(L"VX_TEST_RELAUNCH_RECORD", OwnPath());
  const std::wstring eventName = EnvironmentText(L"VX_TEST_RELAUNCH_EVENT");
  if (eventName.empty()) return 0;
  const VXWINScopedHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str()));
  if (event.IsValid()) SetEvent(event.Get());
  return 0;
}
