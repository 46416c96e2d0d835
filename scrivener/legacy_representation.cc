/*
 * Builds the older representation, where the binder is a nested "documentTree" instead of a flat
 * table. It does this by handing ReadNestedTree to the shared ReadRepresentation and
 * RepresentationOf drivers, which do the loading and the remaining keys. ReadNestedTree walks the
 * top-level items, and ReadLegacyBinderItem recurses into each item's Children. Each step returns
 * a node {"id", "children"} and adds the item's entry to one shared documents object.
 */
#include "scrivener/legacy_representation.h"

#include <utility>

#include "scrivener/binder_reader.h"
#include "scrivener/representation_reader.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlElement;

namespace {

// documents is filled while the tree is read, so it is built as its own object and moved into the
// representation only after ReadLegacyBinderTree has returned.
void ReadNestedTree(const RepresentationParts& parts, BinderItemFiles& files, Json::Value& representation) {
  Json::Value documents(Json::objectValue);
  representation[names::kDocumentTree] =
      ReadLegacyBinderTree(parts.topLevelItems, files, documents, parts.keywordTitles, parts.optionTable);
  representation[names::kDocuments] = std::move(documents);
}

}  // namespace

Json::Value ReadLegacyRepresentation(const std::string& projectPath, bool& isScrivener2) {
  return ReadRepresentation(projectPath, isScrivener2, ReadNestedTree);
}

Json::Value LegacyRepresentationOf(const ScrivenerProject& project, BinderItemFiles& files) {
  return RepresentationOf(project, files, ReadNestedTree);
}

// Children keep the order of topLevelItems; with no items the result is {"children": []}.
Json::Value ReadLegacyBinderTree(const std::vector<PLXmlElement*>& topLevelItems, BinderItemFiles& files,
                                 Json::Value& documents, const std::map<int, std::string>& keywordTitles,
                                 const Json::Value& optionTable) {
  Json::Value children(Json::arrayValue);
  for (const PLXmlElement* item : topLevelItems) {
    children.append(ReadLegacyBinderItem(*item, files, documents, keywordTitles, optionTable));
  }
  Json::Value tree(Json::objectValue);
  tree[names::kChildrenKey] = std::move(children);
  return tree;
}

// The item's document entry is read before its children, and only BinderItem elements directly
// inside its first Children element count. The recursion goes one call deeper per nesting level.
// An item without Children gets an empty array.
Json::Value ReadLegacyBinderItem(const PLXmlElement& item, BinderItemFiles& files, Json::Value& documents,
                                 const std::map<int, std::string>& keywordTitles,
                                 const Json::Value& optionTable) {
  Json::Value node(Json::objectValue);
  node[names::kIdKey] = ReadBinderItemDocument(item, files, documents, keywordTitles, optionTable);
  Json::Value children(Json::arrayValue);
  if (const PLXmlElement* list = item.FirstChildNamed(names::kChildren)) {
    for (const PLXmlElement* child : list->ChildrenNamed(names::kBinderItem)) {
      children.append(ReadLegacyBinderItem(*child, files, documents, keywordTitles, optionTable));
    }
  }
  node[names::kChildrenKey] = std::move(children);
  return node;
}
