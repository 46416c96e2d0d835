// Brings a Scrivener manager's change report from its watcher thread to the
// UI thread.
#ifndef VX_SCRIVENER_RELOAD_SCRIVENER_REQUEST_TASK_H_
#define VX_SCRIVENER_RELOAD_SCRIVENER_REQUEST_TASK_H_

#include <memory>

#include "include/cef_task.h"

namespace vexatimeline {

class ScrivenerSyncCommands;

class ReloadScrivenerRequestTask : public CefTask {
 public:
  explicit ReloadScrivenerRequestTask(std::weak_ptr<ScrivenerSyncCommands> sync);

  // ReadSyncProjectRequired, unless the window has gone meanwhile.
  void Execute() override;

 private:
  std::weak_ptr<ScrivenerSyncCommands> _sync;

  IMPLEMENT_REFCOUNTING(ReloadScrivenerRequestTask);
};

}  // namespace vexatimeline

#endif  // VX_SCRIVENER_RELOAD_SCRIVENER_REQUEST_TASK_H_
