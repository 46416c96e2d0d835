// Where the downloaded web-application bundles and the bundle updater's
// files lie, which bundle serves each kind of web application, and which
// versions are installed. Bundle kinds: the editor and the reader
// (isReader). The queries read the preferences and files and change nothing;
// the preferences are read through the store's lock, so any thread may ask.
//
// Files in the per-user "Cache" folder: the installed bundles (named by the
// preferences "launchEditor" and "launchReader"), the pending-bundle records
// "squawk" (editor) and "screech" (reader), and the release notes
// "editorNotes.html" and "readerNotes.html". When the Cache folder cannot
// be made none of them can be there: their paths are empty, the built-in
// web application serves, and the output says why.
#ifndef VX_NETWORK_WEB_APP_BUNDLES_H_
#define VX_NETWORK_WEB_APP_BUNDLES_H_

#include <string>

// Cache folder + "/" + name.
std::string CacheFilePath(const std::string& name);
// Cache folder + "/readerNotes.html" or "/editorNotes.html".
std::string ReleaseNotesPath(bool isReader);
// Cache folder + "/screech" or "/squawk": the pending-bundle record.
std::string BundleDownloadPath(bool isReader);

// Cache folder + "/" + the "launchReader" or "launchEditor" preference, or
// empty when that is empty, is not one plain file name (it holds "/", "\",
// ":" or is "..") or names a device ("CON.idxar"), so the built-in archive
// serves. Whether the file exists
// is not tested.
std::string LaunchBundlePath(bool isReader);
// LaunchBundlePath(editor) is not empty and the file is there.
bool IsEditorBundleDownloaded();

// The "editorVersion" or "readerVersion" preference, or the program's own
// version when that is empty.
std::string InstalledEditorVersion();
std::string InstalledReaderVersion();
// The installed editor is version 3.2.0 or later.
bool EditorVersionAtLeast320();

// ParseFileVersion of entry "appVersion.json" of block "webapp" of the
// bundle archive at bundlePath; 0 when it is missing or the path is empty.
int ReadWebAppFileVersion(const std::string& bundlePath);
// The "fileVersion" of an "appVersion.json" text: the highest document file
// version the web application edits. 0 when the text is not a JSON object or
// the member is missing or not a whole number within 32 bits. Never throws.
int ParseFileVersion(const std::string& appVersionJson);

#endif  // VX_NETWORK_WEB_APP_BUNDLES_H_
