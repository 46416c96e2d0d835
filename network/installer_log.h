// The machine-wide update log "installer.log", which VexaTimeline and
// VexaTimelineInstallLauncher both append to, so that one file tells the
// whole story of an update across the two processes.
//
// A line reads "<time>: <program> [<process tag>]: <message>" and ends in
// CR LF. The process tag is the first eight characters of one new identifier
// per process; the program is kInstallerLogProgram.
#ifndef VX_NETWORK_INSTALLER_LOG_H_
#define VX_NETWORK_INSTALLER_LOG_H_

#include <cstdint>
#include <string>

// The program's name in its log lines: "Vexa Timeline" or "Install Launcher".
// Each executable links exactly one definition (the libraries
// vx_log_tag_vexa_timeline and vx_log_tag_install_launcher).
extern const char kInstallerLogProgram[];

// The local time now, or of a moment given in seconds since 1970-01-01 00:00
// UTC, as year-month-day-hour-minute-second: the year as a plain number, the
// other fields two digits each, "-" between them ("2024-07-04-09-05-03").
std::string FormatLogTime();
std::string FormatLogTime(std::int64_t secondsSince1970);

// Appends one line to SharedDataPath("Logs") + "/installer.log", creating the
// folder and file when missing (only the file in a process that holds the
// machine-wide data folder, platform/shared_folder_access.h). Control
// characters in message are written as "?", so that a text from outside (a
// signer's name) can neither end the line nor forge another. Any thread; the file is opened for appending for each
// line and the line goes out in one write, so the two programs share it
// without a lock (AppendToPlainFile: a log file or "Logs" folder that is a
// link is not written). A line that cannot be written is lost without a
// report.
void WriteInstallerLog(const std::string& message);

#endif  // VX_NETWORK_INSTALLER_LOG_H_
