// Whole-file replacement that never leaves a torn file.
//
// The new contents go to a temporary file in the target's folder, named
// "vx~" + four hexadecimal digits + ".tmp" (an extension no listing of the
// program asks for). It is flushed to disk and only then takes the target's
// place: ReplaceFileW over an existing file (which keeps its attributes),
// MoveFileExW with write-through for a new one. Readers see the old or the
// new contents, never a part. A target that another program holds open
// without sharing it is tried again for about a second before the
// replacement fails. On any failure the temporary file is removed,
// the target is left as it was and the result is false. The target's folder
// must exist, and a folder at the target's path is never replaced. Paths are
// UTF-8 and may use "/" or "\\".
#ifndef VX_PLATFORM_FILE_REPLACE_H_
#define VX_PLATFORM_FILE_REPLACE_H_

#include <cstddef>
#include <functional>
#include <string>

// Takes the next bytes of the new contents; false when they could not be
// written.
using FileContentSink = std::function<bool(const void* data, std::size_t size)>;

// Replaces path with what produce writes through the sink it receives. When
// produce returns false (or a write fails) the replacement is abandoned; an
// exception from produce abandons it too and then goes on to the caller.
bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const FileContentSink&)>& produce);

// Replaces path with size bytes from data.
bool ReplaceFileWithBytes(const std::string& path, const void* data, std::size_t size);

// The same in two halves, for contents that arrive over time (a download):
// CreateReplacementFile makes the empty temporary file beside path and gives
// its path ("" when it cannot be made: a missing folder, a folder at path).
// A writer of the caller's own fills and closes it. Then exactly one of
// PutReplacementInPlace, which flushes it to disk and moves it to path (on
// failure it is removed and path is left as it was), and
// DiscardReplacementFile.
std::string CreateReplacementFile(const std::string& path);
bool PutReplacementInPlace(const std::string& temporary, const std::string& path);
void DiscardReplacementFile(const std::string& temporary);

// Replaces target with a copy of source. False when source cannot be read or
// when both name the same file.
bool ReplaceFileWithCopy(const std::string& source, const std::string& target);

#endif  // VX_PLATFORM_FILE_REPLACE_H_
