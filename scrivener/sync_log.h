// "sync.log" in the machine-wide "Logs" folder: the diagnostic lines of the
// Scrivener sync, each also printed on standard output.
#ifndef VX_SCRIVENER_SYNC_LOG_H_
#define VX_SCRIVENER_SYNC_LOG_H_

#include <string>

// "[" seconds since 1970 UTC "] " and the local "YYYY-MM-DD-hh-mm-ss".
std::string SyncLogTimestamp();

// Appends SyncLogTimestamp() + ": " + text + "\n" to sync.log (opened and
// closed for this line; a file that cannot be opened is skipped) and prints
// the same line. Safe from any thread.
void WriteSyncLog(const std::string& text);

#endif  // VX_SCRIVENER_SYNC_LOG_H_
