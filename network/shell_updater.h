// The shell's self-update: the appcast, the installer download and its two
// checks, working on one ShellUpdateState (network/shell_update_state.h).
//
// The appcast ("appcast.json" in the AutoUpdate folder) is one JSON object:
// "version", "releaseNotesUrl", "appcastSignature" (base64 signature of
// AppcastSignedText), "patchFromVersion" (installed version -> installer
// entry) and "fullInstaller" (installer entry). An installer entry holds
// "downloadUrl", "updateSignature" (base64 signature of the whole installer)
// and "fileSize". Members of another type read as missing.
//
// An installer is accepted only when its Authenticode signer is one of the
// maker's names and its detached signature verifies under the update key.
// Every step writes a line to installer.log; nothing is shown to the user.
//
// UI thread: the downloads' completions come there too.
#ifndef VX_NETWORK_SHELL_UPDATER_H_
#define VX_NETWORK_SHELL_UPDATER_H_

#include <string>

#include "network/shell_update_state.h"

// Downloads the appcast at appcastUrl; its completion reads it and, when it
// offers a version newer than the running program, downloads the installer.
// state._onUpdateFinished hears the outcome. Nothing when an installer
// download is under way.
void DownloadAppcast(ShellUpdateState& state, const std::string& appcastUrl);
// Completion of the appcast download.
void AppcastDownloadComplete(ShellUpdateState& state, bool success);
// Reads, verifies and takes over appcast.json; on any failure empties
// state._version (an appcast that fails its signature is deleted).
void ReadAppCastJson(ShellUpdateState& state);
// Starts the installer download into update.exe.
void DownloadAvailableUpdate(ShellUpdateState& state);
// Completion of the installer download: checks signer and signature.
void UpdateDownloadComplete(ShellUpdateState& state, bool success);
// True for exactly "Plinthwork" and "Corvane Pty Ltd"; logs the name.
bool IsAcceptedUpdateSigner(const std::string& signerName);
// Removes update.exe; a missing file is no error.
void DeleteDownloadedUpdate();

#endif  // VX_NETWORK_SHELL_UPDATER_H_
