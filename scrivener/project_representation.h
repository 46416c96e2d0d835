// The sync representation through which a Scrivener project reaches the web
// application: {"documents", "documentSac", "narrativeFolderId",
// "customFields", "customFieldsOrder", "lastReadHash"}.
//
// "lastReadHash" is the base64 BLAKE2b-512 digest of the styled JSON text of
// the other five members, so two reads of an unchanged project give the same
// hash and any change of what they carry gives another.
#ifndef VX_SCRIVENER_PROJECT_REPRESENTATION_H_
#define VX_SCRIVENER_PROJECT_REPRESENTATION_H_

#include <string>

#include <json/value.h>

#include "scrivener/binder_item_files.h"
#include "scrivener/project_file.h"

// The representation of the project (its ".scriv" package or its binder
// file), or a null value when it cannot be read: no binder file, a file that
// does not load or validate, or any failure below (a damaged project is a
// failed read, never an exception). isScrivener2 is set once the binder file
// has loaded (false when it fails validation) and left alone before that.
Json::Value ReadProjectRepresentation(const std::string& projectPath, bool& isScrivener2);

// The same of a project already open, its item files read through files.
Json::Value ProjectRepresentationOf(const ScrivenerProject& project, BinderItemFiles& files);

// The representation as compact JSON text with one line feed at the end;
// empty when it cannot be read.
std::string ReadProjectRepresentationText(const std::string& projectPath, bool& isScrivener2);

#endif  // VX_SCRIVENER_PROJECT_REPRESENTATION_H_
