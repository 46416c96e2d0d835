// Whether the launcher runs with an administrator's full rights: the
// elevated role started by the scheduled task does, the user role and its
// fallback normally do not.
#ifndef VX_LAUNCHER_INTEGRITY_LEVEL_H_
#define VX_LAUNCHER_INTEGRITY_LEVEL_H_

// True when the process's token has High integrity or above (an elevated
// administrator, or SYSTEM). False when it is lower or cannot be read.
bool RunsAtHighIntegrity();

#endif  // VX_LAUNCHER_INTEGRITY_LEVEL_H_
