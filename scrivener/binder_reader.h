// The binder tree of a project as the sync representation holds it: one
// document per binder item in "documents", keyed by the item's "UUID", and
// the tree as a flat table in "documentSac" ({"super": parent UUID,
// "children": [UUIDs]} per item, "treeRoot" for the top level).
//
// An item without a "UUID" is stored under the empty key, where a later such
// item replaces it. Keyword IDs that name no keyword are left out and
// reported on standard output.
#ifndef VX_SCRIVENER_BINDER_READER_H_
#define VX_SCRIVENER_BINDER_READER_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "platform/xml_element.h"
#include "scrivener/binder_item_files.h"

// Stores documents[UUID] = the item's document {"id" (only when it has a
// "UUID"), "label", "type", "keywords", "properties"}, with the title derived
// from its files, and returns the UUID (empty when absent). Both tree forms
// of the representation read their items with it.
std::string ReadBinderItemDocument(const PLLibrary::PLXmlElement& item, BinderItemFiles& files,
                                   Json::Value& documents,
                                   const std::map<int, std::string>& keywordTitles,
                                   const Json::Value& optionTable);

// What ReadBinderItemDocument shows of an item, for a write to compare
// against: the "label", the "type", the "keywords" and the values its
// metadata puts in "properties", by field (each field once, in the order the
// metadata first names it).
struct ShownBinderItem {
  std::string title;
  std::string type;
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> properties;

  // The value shown for the field; null when there is none.
  const std::string* Property(const std::string& field) const;
};
ShownBinderItem ReadShownBinderItem(const PLLibrary::PLXmlElement& item, BinderItemFiles& files,
                                    const std::map<int, std::string>& keywordTitles,
                                    const Json::Value& optionTable);

// ReadBinderItemDocument for the item and, depth first, everything below it,
// and the tree entry documentSac[UUID] with parentId as "super". Returns the
// item's UUID.
std::string ReadBinderItem(const PLLibrary::PLXmlElement& item, const std::string& parentId,
                           BinderItemFiles& files, Json::Value& documents,
                           Json::Value& documentSac, const std::map<int, std::string>& keywordTitles,
                           const Json::Value& optionTable);

// ReadBinderItem for each top-level item with the parent "treeRoot", then
// documentSac["treeRoot"] = {"super": null, "children": their UUIDs}.
void ReadBinderTree(const std::vector<PLLibrary::PLXmlElement*>& topLevelItems, BinderItemFiles& files,
                    Json::Value& documents,
                    Json::Value& documentSac, const std::map<int, std::string>& keywordTitles,
                    const Json::Value& optionTable);

#endif  // VX_SCRIVENER_BINDER_READER_H_
