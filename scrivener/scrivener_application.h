// Starting the user's Scrivener to close or re-open a project around a sync.
//
// Only the Scrivener registered for the project's file type is ever started:
// the "app_path=" that a project's lock file names is taken only when it is
// that same file (another spelling or a hard link of it), since the lock
// file comes with the project and may name anything.
#ifndef VX_SCRIVENER_SCRIVENER_APPLICATION_H_
#define VX_SCRIVENER_SCRIVENER_APPLICATION_H_

#include <functional>
#include <string>

// The executable that Windows associates with the project file
// (FindExecutableW); empty when there is none or projectPath is empty.
std::wstring FindScrivenerExecutable(const std::string& projectPath);

// "--stealthmode --" + action + " \"" + projectPath + "\"": the command line
// Scrivener takes, without a program name in front.
std::wstring ScrivenerCommandLine(const std::string& action, const std::string& projectPath);

// Starts Scrivener with ScrivenerCommandLine, shown without activation.
// The lock file's "app_path=" replaces lockFileAppPath when it names the
// same file as defaultAppPath (otherwise it is ignored and logged); the
// executable is lockFileAppPath when set, else defaultAppPath. With wait,
// the process must end within 2000 ms. False when nothing could be started
// (no executable, a command line over 1023 units, CreateProcessW failed) or
// the wait failed or timed out.
bool RunScrivenerAction(const std::string& action, bool wait, const std::string& projectPath,
                        const std::wstring& defaultAppPath, std::wstring& lockFileAppPath,
                        const std::function<void(const std::string&)>& log);

#endif  // VX_SCRIVENER_SCRIVENER_APPLICATION_H_
