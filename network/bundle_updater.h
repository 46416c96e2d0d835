// Downloaded web-application bundle files: their names, their signatures,
// and giving up the bundle in use.
//
// A bundle's file name carries its signature: split at every "_" and "."
// into non-empty pieces, the second piece from the end is the base64 text of
// the base64 text of the file's detached signature under the update key
// (network/signature_checks.h). The name comes from the update server, so it
// is used only when it is one plain file name of at least four pieces that
// names no device; so it can never be the updater's own "squawk", "screech"
// or notes files.
//
// UI thread.
#ifndef VX_NETWORK_BUNDLE_UPDATER_H_
#define VX_NETWORK_BUNDLE_UPDATER_H_

#include <string>

// True when name may stand as a bundle file in the Cache folder.
bool IsBundleFileName(const std::string& name);

// The file name of a download address: the text after the last "/" or "\"
// once the query is cut off and percent escapes are decoded.
std::string BundleFileNameOfUrl(const std::string& downloadUrl);

// CacheFilePath(name), or empty when name is no bundle file name.
std::string BundleFilePath(const std::string& name);

// The file's name carries a valid signature of its content. Never throws.
bool VerifyBundleFileSignature(const std::string& bundlePath);
// False for an empty path or a missing file, else VerifyBundleFileSignature.
bool VerifyBundle(const std::string& bundlePath);
// The "appVersion" of the bundle's "webapp"/"appVersion.json"; empty when the
// file or member is missing.
std::string BundleAppVersion(const std::string& bundlePath);

// The "launchReader" or "launchEditor" preference: the installed bundle's
// file name, empty when the built-in web application serves.
std::string LaunchBundleName(bool isReader);
// True when name, compared as Windows compares file names, is the installed
// bundle of either kind: a file the web application may be served from.
bool IsBundleInUse(const std::string& name);

// When a bundle of the kind is installed but is no bundle file name or no
// longer verifies, gives it up (RemoveLaunchedBundle) and answers false;
// otherwise true.
bool VerifyLaunchedBundle(bool isReader);
// Deletes the installed bundle of the kind and removes its three preferences,
// so the built-in web application serves again.
void RemoveLaunchedBundle(bool isReader);
// Gives up the installed bundle of the kind when the program is at least as
// new, or older than the bundle's minimum program version.
void RevertStaleBundle(bool isReader);
// Deletes the pending bundle of the kind, and its record, when it is not
// newFileName.
void DiscardSupersededDownload(bool isReader, const std::string& newFileName);

#endif  // VX_NETWORK_BUNDLE_UPDATER_H_
