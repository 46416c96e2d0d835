// The part of a sync that both Scrivener managers share: waiting until
// Scrivener no longer has the project open, closing it there when the user
// allows, and the failure replies.
#ifndef VX_SCRIVENER_PROJECT_LOCK_WAIT_H_
#define VX_SCRIVENER_PROJECT_LOCK_WAIT_H_

#include <functional>
#include <optional>
#include <string>

// {"error": message, "success": false} as styled JSON text.
std::string ScrivenerFailureReply(const std::string& message);

struct ProjectLockWait {
  std::string projectPath;
  // A Scrivener 2 project is never closed automatically, and its user is
  // never asked whether it may be.
  bool isScrivener2 = false;
  // Starts Scrivener's "close" and waits for it; true when it ran.
  std::function<bool()> closeProject;
  std::function<bool(const std::string&, const std::string&)> askRetry;
  std::function<bool(const std::string&, const std::string&)> askYesNo;
  std::function<void(const std::string&)> log;
};

// Waits until the project's lock file is gone: asks once per user whether
// Scrivener may be closed automatically (stored in the preferences), closes
// it at most once and polls the lock file for up to 5 seconds, otherwise asks
// Retry/Cancel. Returns whether the project must be re-opened afterwards
// (the sync closed it), or nothing when the sync cannot go on; onComplete
// has then had the failure reply.
std::optional<bool> WaitUntilProjectClosed(const ProjectLockWait& wait,
                                           const std::function<void(const std::string&)>& onComplete);

#endif  // VX_SCRIVENER_PROJECT_LOCK_WAIT_H_
