// The one reader behind the current and the legacy sync representation: both
// take the same members from a project and differ only in the form of the
// binder tree.
#ifndef VX_SCRIVENER_REPRESENTATION_READER_H_
#define VX_SCRIVENER_REPRESENTATION_READER_H_

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/xml_element.h"
#include "scrivener/binder_item_files.h"
#include "scrivener/project_file.h"

// What a tree reader needs of the project; the elements point into its
// document.
struct RepresentationParts {
  std::map<int, std::string> keywordTitles;
  Json::Value optionTable{Json::objectValue};
  std::vector<PLLibrary::PLXmlElement*> topLevelItems;
};

// Adds "documents" and the tree's member to representation.
using BinderTreeReader = void (*)(const RepresentationParts& parts, BinderItemFiles& files,
                                  Json::Value& representation);

// {"narrativeFolderId", "customFields", "customFieldsOrder"} and what
// readTree adds, or a null value when the project cannot be read: no binder
// file, a file that does not load or validate, or any failure below (a
// damaged project is a failed read, never an exception). isScrivener2 is set
// once the binder file has loaded (false when it fails validation) and left
// alone before that.
Json::Value ReadRepresentation(const std::string& projectPath, bool& isScrivener2,
                               BinderTreeReader readTree);

// The same of a project already open (null on any failure), its item files
// read through files.
Json::Value RepresentationOf(const ScrivenerProject& project, BinderItemFiles& files,
                             BinderTreeReader readTree);

#endif  // VX_SCRIVENER_REPRESENTATION_READER_H_
