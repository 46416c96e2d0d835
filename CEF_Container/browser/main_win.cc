// The Windows entry point of VexaTimeline.exe in every process role.

#include <windows.h>

#include "CEF_Container/browser/application_main.h"

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE /*previous_instance*/, LPWSTR command_line,
                      int /*show_command*/) {
  return vexatimeline::ApplicationMain(instance, command_line);
}
