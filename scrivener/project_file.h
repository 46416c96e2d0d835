// Locating, opening and checking a Scrivener project's binder file, and the
// lookups on its binder that both the readers and the writers use.
//
// A project is a package folder (name ending ".scriv") holding one binder
// file (".scrivx", XML with the root "ScrivenerProject") and a "Files" folder.
// Element and attribute names are matched exactly; of several like-named
// children the first counts. Paths are UTF-8 with "/" or "\\" separators.
#ifndef VX_SCRIVENER_PROJECT_FILE_H_
#define VX_SCRIVENER_PROJECT_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml_document.h"
#include "platform/xml_element.h"
#include "platform/xml_error.h"

// The binder file of a project path: for a ".scriv" package the file named
// like the package with the extension "scrivx", else the package's only
// "*.scrivx" file; for a ".scrivx" path the path itself. Empty when the file
// does not exist, the package holds none or several, or the path has another
// extension (compared exactly, so "Novel.SCRIV" and "Novel.scriv/" give
// empty).
std::string FindScrivenerProjectFile(const std::string& projectPath);

// Whether the loaded document (null when loading failed) is a project this
// program supports. Fails with code 17 for no document, a root other than
// "ScrivenerProject", no "Binder" child or no "Version" attribute, and with
// code 20 for a version below 1.5. On success isScrivener2 = version < 2.0
// (the older file layout); on failure it is left alone.
bool ValidateScrivenerProject(const PLLibrary::PLXmlDocument* document, XmlError& error,
                              bool& isScrivener2);

// A binder file opened for reading or writing.
struct ScrivenerProject {
  std::string binderFile;
  // The folder that holds the binder file.
  std::string packageFolder;
  std::unique_ptr<PLLibrary::PLXmlDocument> document;
  bool isScrivener2 = false;

  PLLibrary::PLXmlElement* Root() const { return document ? document->Root() : nullptr; }
  // The root's first child of that name, or null.
  PLLibrary::PLXmlElement* Section(const std::string& name) const;
};

// FindScrivenerProjectFile, PLXmlDocument::LoadFile and
// ValidateScrivenerProject. False when the project cannot be used: code 14
// "Scrivener project does not contain a scrivx file" when there is no binder
// file, else the code and text of the failed step. A document that loaded but
// failed validation stays in project.document.
bool OpenScrivenerProject(const std::string& projectPath, ScrivenerProject& project,
                          XmlError& error);

// The "BinderItem" children of the "Binder" that take part in a sync: those
// with a "Type" attribute other than "TrashFolder", in document order.
std::vector<PLLibrary::PLXmlElement*> TopLevelBinderItems(const PLLibrary::PLXmlElement* binder);

// The first "BinderItem" child of the "Binder" whose "Type" is exactly
// "DraftFolder" (or "TrashFolder"); null when there is none.
PLLibrary::PLXmlElement* FindDraftFolder(const PLLibrary::PLXmlElement* binder);
PLLibrary::PLXmlElement* FindTrashFolder(const PLLibrary::PLXmlElement* binder);

// The largest "ID" of the element and of every "BinderItem" below it (below
// its "Children" child, or directly below it when it has none, as for the
// "Binder"). An "ID" that is not a whole signed decimal 64-bit number counts
// 0, as does a missing one. Never throws.
std::int64_t HighestBinderItemId(const PLLibrary::PLXmlElement* element);

#endif  // VX_SCRIVENER_PROJECT_FILE_H_
