// The sync representation that web-app editors before 3.2.0 exchange: the
// binder tree nested in "documentTree" instead of the flat "documentSac"
// table, and no hash. Everything else reads as in the current form.
#ifndef VX_SCRIVENER_LEGACY_REPRESENTATION_H_
#define VX_SCRIVENER_LEGACY_REPRESENTATION_H_

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/xml_element.h"
#include "scrivener/binder_item_files.h"
#include "scrivener/project_file.h"

// {"documents", "documentTree", "narrativeFolderId", "customFields",
// "customFieldsOrder"} of the project (its ".scriv" package or its binder
// file), or a null value when it cannot be read: no binder file, a file that
// does not load or validate, or any failure below (a damaged project is a
// failed read, never an exception). isScrivener2 is set once the binder file
// has loaded (false when it fails validation) and left alone before that.
Json::Value ReadLegacyRepresentation(const std::string& projectPath, bool& isScrivener2);

// The same of a project already open, its item files read through files.
Json::Value LegacyRepresentationOf(const ScrivenerProject& project, BinderItemFiles& files);

// {"children": [tree nodes of the top-level items]}; fills documents.
Json::Value ReadLegacyBinderTree(const std::vector<PLLibrary::PLXmlElement*>& topLevelItems,
                                 BinderItemFiles& files, Json::Value& documents,
                                 const std::map<int, std::string>& keywordTitles,
                                 const Json::Value& optionTable);

// The item's node {"id": its UUID ("" when absent), "children": [nodes]};
// fills documents for it and everything below it.
Json::Value ReadLegacyBinderItem(const PLLibrary::PLXmlElement& item, BinderItemFiles& files,
                                 Json::Value& documents,
                                 const std::map<int, std::string>& keywordTitles,
                                 const Json::Value& optionTable);

#endif  // VX_SCRIVENER_LEGACY_REPRESENTATION_H_
