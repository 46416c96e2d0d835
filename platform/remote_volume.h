// Where a path lies: on this machine, or on a share another machine serves.
#ifndef VX_PLATFORM_REMOTE_VOLUME_H_
#define VX_PLATFORM_REMOTE_VOLUME_H_

#include <string>

// True when the UTF-8 path (either separator) names a place on a network
// share: a UNC path ("\\server\share", "\\?\UNC\server\share") or a path on
// a drive the system reports as remote (a mapped drive). The client of a
// share keeps files' sizes and times for seconds, so a change made from
// another machine may not show in them yet. Only the drive's type is looked
// up; the path need not exist.
bool IsOnRemoteVolume(const std::string& path);

#endif  // VX_PLATFORM_REMOTE_VOLUME_H_
