/*
 * A CEF task that, when run, asks the sync commands to re-read the project, doing nothing if they
 * were destroyed before.
 */
#include "scrivener/reload_scrivener_request_task.h"

#include <utility>

#include "scrivener/scrivener_sync_commands.h"

namespace vexatimeline {

ReloadScrivenerRequestTask::ReloadScrivenerRequestTask(std::weak_ptr<ScrivenerSyncCommands> sync)
    : _sync(std::move(sync)) {}

void ReloadScrivenerRequestTask::Execute() {
  if (const std::shared_ptr<ScrivenerSyncCommands> sync = _sync.lock()) sync->ReadSyncProjectRequired();
}

}  // namespace vexatimeline
