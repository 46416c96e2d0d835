// Reading the program's built-in resource archives and the web
// application's files.
//
// The built-in archives ("desktop.idxar" the editor, "desktop-readonly.idxar"
// the read-only web application, "samples.idxar" and "samples_v31.idxar"
// the sample documents) are read where they lie in the executable, without
// a copy. Entries are named by block and file identifier; in the web-app
// archives the file identifier is the file's URL path with every "/" made
// "_". Nothing is cached: which archive serves a web-app file is decided
// anew at every call, so a bundle installed while the program runs serves
// from the next request on. A name that is not a built-in archive, a missing
// block or file, or an empty entry gives empty data. Nothing is logged.
//
// Any thread may call these functions.
#ifndef VX_WEBAPP_WEB_APP_ARCHIVE_H_
#define VX_WEBAPP_WEB_APP_ARCHIVE_H_

#include <string>

#include "storage/indexed_archive_data.h"

// Writes the decompressed entry to destinationPath (created or replaced).
// The entry is looked up first: when it is missing or empty, or the
// destination cannot be opened, the result is false and no file is made.
bool ExtractEmbeddedArchiveEntry(const std::string& resourceName,
                                 const std::string& fileIdentifier,
                                 const std::string& blockIdentifier,
                                 const std::string& destinationPath);

// The compact JSON array of every file of every block, one object per file
// with "blockIdentifier", "fileIdentifier", "name" and "size"; "[]\n" for a
// name that is not a built-in archive.
std::string ListEmbeddedArchiveEntries(const std::string& resourceName);

// The entry decompressed, with its title as name.
IndexedArchiveData ReadEmbeddedArchiveEntry(const std::string& resourceName,
                                            const std::string& fileIdentifier,
                                            const std::string& blockIdentifier);

// The file of block "webapp" of the built-in read-only web application or
// editor.
IndexedArchiveData ReadEmbeddedWebAppEntry(bool readOnly, const std::string& fileIdentifier);

// The file of block "webapp" of a downloaded bundle archive at archivePath.
IndexedArchiveData ReadWebAppEntryFromFile(const std::string& archivePath,
                                           const std::string& fileIdentifier);

// A file of the web application as it is served: the editor's from its
// installed bundle when that file is there, else from the built-in editor;
// the read-only web application's from its installed bundle whenever one is
// named, else from the built-in one. A file missing from an installed bundle
// is empty: there is no fall-back to the built-in copy.
IndexedArchiveData ReadWebAppEntry(bool readOnly, const std::string& fileIdentifier);

// The text of "appVersion.json" of the built-in read-only web application or
// editor; empty when it is missing.
std::string BuiltInWebAppVersionJson(bool readOnly);

#endif  // VX_WEBAPP_WEB_APP_ARCHIVE_H_
