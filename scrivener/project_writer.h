// Writing the sync representation the web application sends back into a
// Scrivener project: new keywords, the label, status and custom field
// settings, the binder, and the project's stamp ("ModID", "Creator" "Vexa
// Timeline 3", "Modified").
//
// One write loads the binder file, changes it in memory, copies the file as
// it was to "Files/binder.autosave", saves it in one step and loads it again
// to make sure it reads; a file that does not is put back from the copy.
// Only then do item files change (new data folders, synopses); a failure
// there is reported on standard output and the reply stands. A refused or
// failed write changes no file of the project but "Files/binder.autosave".
//
// The arguments are UTF-8: the project path (".scriv" package or ".scrivx"
// file), the representation (JSON text), the ignored ids and the changed
// content ids (each ","-separated) and the narrative folder id. The reply is
// compact JSON text with one line feed at the end:
//   {"success": false, "error": text}, or
//   {"success": true, "localToExternalIds": [{"localId", "externalId"}, ...]
//    in ascending localId order, "externalRep": the project read again
//    (null when that read fails)}.
// Nothing is thrown: an unexpected failure is the reply "Internal error: " +
// its text. After the save, such a failure puts the binder file back from the
// copy unless item files had begun to change.
#ifndef VX_SCRIVENER_PROJECT_WRITER_H_
#define VX_SCRIVENER_PROJECT_WRITER_H_

#include <string>

// The current representation: the binder tree as "documentSac", "externalRep"
// as ReadProjectRepresentation reads it.
std::string WriteProjectRepresentation(const std::string& projectPath, const std::string& representation,
                                       const std::string& ignoredIds, const std::string& narrativeFolderId,
                                       const std::string& changedContentIds);

// The legacy representation: the binder tree as "documentTree", "externalRep"
// as ReadLegacyRepresentation reads it.
std::string LegacyUpdateProjectFromRepresentation(const std::string& projectPath,
                                                  const std::string& representation,
                                                  const std::string& ignoredIds,
                                                  const std::string& narrativeFolderId,
                                                  const std::string& changedContentIds);

#endif  // VX_SCRIVENER_PROJECT_WRITER_H_
