// Diagnostic lines of the native program. Every layer writes them through
// these functions, so one place decides where they go: standard output, one
// line each, flushed at once.
#ifndef VX_PLATFORM_DIAGNOSTICS_H_
#define VX_PLATFORM_DIAGNOSTICS_H_

#include <cstdint>
#include <string>

// Writes line and an end of line.
void LogLine(const std::string& line);

// The system's text for a Win32 error code, without the line end it comes
// with; "unknown error" when the system has none.
std::string Win32ErrorText(std::uint32_t code);

// "error <code>: <Win32ErrorText(code)>", for a line that goes elsewhere
// (the installer log) in the form LogWin32Error writes.
std::string Win32ErrorDescription(std::uint32_t code);

// Writes "<what>: " + Win32ErrorDescription(code).
void LogWin32Error(const std::string& what, std::uint32_t code);

#endif  // VX_PLATFORM_DIAGNOSTICS_H_
