// What the install launcher's roles do to the outside world: decide whether
// an installer may run, read an installed program's version, run the
// installer, and write the event on which the elevated role starts. Free
// functions without state; each logs its steps to installer.log, except
// PostUpdateReadyEvent.
#ifndef VX_LAUNCHER_UPDATE_INSTALLATION_H_
#define VX_LAUNCHER_UPDATE_INSTALLATION_H_

#include <string>

class HeldCopy;

// True when the held installer may run: signature (base64) is a valid
// update signature of its bytes, read through the held handle, under the
// built-in key (else abort (3)), its Authenticode signer is one of the
// maker's names (else abort (4)), and its own product version is
// expectedVersion and newer than that of installedExecutable (else abort
// (5)), so that no validly signed older installer runs. Signer and version
// are read by the copy's path, which names the held bytes while it is held.
// Logs each step.
bool ValidateUpdateFile(const HeldCopy& installer, const std::string& signature,
                        const std::string& expectedVersion, const std::string& installedExecutable);

// The executable's product version ("3.3.8"): the first translation's
// ProductVersion that is neither empty nor "0.0.0"; empty when there is none
// or the file cannot be read.
std::string GetProductVersion(const std::string& path);

// Runs the installer at path with the unattended switches and prefix as the
// installation folder, and returns when it has ended; its current folder is
// the one that holds it. A process at High integrity starts it itself, by
// that path, with the system's environment variables (TEMP and TMP naming
// the installer's folder, and InstallerEnvironmentAdditions()); a lower one
// asks the shell to start it elevated ("runas"), which passes on the
// process's own environment. The caller holds the file (HeldCopy) until
// this returns. Logs a failed start with its error code, and the installer's
// exit code.
void RunInstaller(const std::string& path, const std::string& prefix);

// The switches RunInstaller hands over: " --mode unattended
// --unattendedmodeui minimal --prefix " and prefix, with backslashes for
// slashes, quoted so that the installer reads it back as it is
// (QuotedCommandLineArgument: "C:\Vexa\" goes out as "C:\Vexa\\").
std::string InstallerParameters(const std::string& prefix);

// Starts System32's eventcreate.exe to write Application event 152 from the
// source "Vexa Timeline", on which the scheduled task starts the launcher
// elevated. Returns at once; a failure goes unreported.
void PostUpdateReadyEvent();

#endif  // VX_LAUNCHER_UPDATE_INSTALLATION_H_
