/*
 * Waits until a project's lock file disappears before a sync writes to it. Each pass works out the
 * lock-file path again: an empty path fails, and a missing file ends the wait. For a project not
 * marked isScrivener2, the user is asked once about closing it automatically, and the project is
 * closed at most once, followed by polling. Otherwise, or after that close attempt, the user gets
 * Retry/Cancel. The caller's callbacks do all the prompting, closing and logging, and every
 * failure reaches onComplete as a failure reply.
 */
#include "scrivener/project_lock_wait.h"

#include <windows.h>

#include <json/value.h>
#include <json/writer.h>

#include "platform/file_system_delegate.h"
#include "platform/user_preference_store.h"
#include "scrivener/lock_file.h"

namespace {

// 50 polls of 100 ms each wait at most about 5 seconds.
constexpr int kLockPolls = 50;
constexpr DWORD kLockPollMs = 100;

const char kAutoCloseTitle[] = "Auto-close Scrivener Project";
const char kAutoCloseText[] =
    "Your Scrivener project must be closed during syncing.\n\n"
    "Would you like us to automatically close and re-open your Scrivener project when you sync?";
const char kOpenTitle[] = "Scrivener Project already open";
const char kStillWaitingText[] =
    "Vexa Timeline is still waiting for the Scrivener project to close.\n\n"
    "This may occur for larger projects if Scrivener is set to automatically backup your project.\n\n"
    "Please wait for the backup to complete or manually close your project, then click 'Retry'.";
const char kCannotUpdateText[] =
    "Vexa Timeline cannot update your project while it is open in Scrivener.\n\n"
    "Please close your project and try again.";

// Polls until the lock file is gone; a pass without a lock-file path counts.
void PollUntilUnlocked(const std::string& projectPath) {
  for (int pass = 0; pass < kLockPolls; ++pass) {
    // The sleep comes before each check, so even an immediate unlock takes 100 ms.
    Sleep(kLockPollMs);
    const std::string lockFile = ScrivenerLockFilePath(projectPath);
    // A pass on which the path is empty does not end the polling early.
    if (!lockFile.empty() && !g_fileSystem->Exists(lockFile)) return;
  }
}

}  // namespace

std::string ScrivenerFailureReply(const std::string& message) {
  Json::Value reply(Json::objectValue);
  reply["success"] = false;
  reply["error"] = message;
  return Json::StyledWriter().write(reply);
}

std::optional<bool> WaitUntilProjectClosed(const ProjectLockWait& wait,
                                           const std::function<void(const std::string&)>& onComplete) {
  // Preferences are read once per wait. isScrivener2 forces autoClose off whatever the stored
  // preference says.
  bool autoClose = !wait.isScrivener2 && GetBoolPreference("autoCloseScrivener");
  bool asked = GetBoolPreference("autoCloseScrivenerRequested");
  bool closedBySync = false;
  while (true) {
    const std::string lockFile = ScrivenerLockFilePath(wait.projectPath);
    if (lockFile.empty()) {
      onComplete(ScrivenerFailureReply("There is no valid Scrivener project at that path"));
      return std::nullopt;
    }
    if (!g_fileSystem->Exists(lockFile)) break;
    wait.log("ScrivenerManager::UpdateProjectWithRepresentation(): Project is locked, asking Scrivener to close");
    // asked stops any further question once the user has answered, even if the answer was no.
    if (!wait.isScrivener2 && !autoClose && !asked) {
      autoClose = wait.askYesNo(kAutoCloseTitle, kAutoCloseText);
      asked = true;
      SetAutoCloseScrivener(autoClose);
    }
    // closedBySync is set even when closeProject reports that it did not run, so the close is
    // tried once. The continue checks the lock again before anything else.
    if (autoClose && !closedBySync) {
      if (wait.closeProject()) PollUntilUnlocked(wait.projectPath);
      closedBySync = true;
      continue;
    }
    // After a close attempt, the message says the wait goes on instead of asking the user to close
    // the project.
    if (!wait.askRetry(kOpenTitle, closedBySync ? kStillWaitingText : kCannotUpdateText)) {
      onComplete(ScrivenerFailureReply("Vexa Timeline cannot update the Scrivener project while it is open"));
      return std::nullopt;
    }
  }
  wait.log("ScrivenerManager::UpdateProjectWithRepresentation(): Project is closed, proceeding with sync");
  // True once a close was attempted, whether or not it ran, and false when the lock was gone
  // without one.
  return closedBySync;
}
