// Rewriting the binder of a Scrivener project from the tree the web
// application sends back.
//
// The tree decides which items exist and in which order. Items the web
// application does not manage (the ignored ids, and top-level items without
// a "Type", which it never sees) keep their places; items that left the tree
// go into the Trash folder, never out of the file. Existing items change only
// where the representation differs from what the reader shows for them.
//
// Item files (data folders of new items, synopses) are not touched here: the
// changes are collected in the context and applied by the caller once the
// binder file is saved. The document is changed in memory only.
//
// The caller checks the project and the tree first (CheckBinderForSync,
// CheckFlatTree, CheckNestedTree); on a checked binder nothing here is lost
// or duplicated. JSON values of the wrong type throw Json::LogicError.
#ifndef VX_SCRIVENER_BINDER_WRITER_H_
#define VX_SCRIVENER_BINDER_WRITER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/xml_element.h"
#include "scrivener/binder_item_files.h"

// Elements taken out of a tree, by id, with the tree as it stood.
struct DetachedItems {
  // Owned detached elements, ordered by byte-wise comparison of the id.
  std::map<std::string, std::unique_ptr<PLLibrary::PLXmlElement>> remainingElements;
  // An element's child ids in document order.
  std::map<std::string, std::vector<std::string>> childIdsById;
  // An element's parent id; top-level elements have none.
  std::map<std::string, std::string> parentIdById;
};

// A change to an item's files, made after the binder file is saved.
struct ItemFileChange {
  enum class Kind { kCreateDataFolder, kWriteSynopsis };
  Kind kind;
  std::string uuid;
  // The older layout's numeric "ID" (synopsis only).
  std::string id;
  std::string synopsis;
};

// State of one binder rewrite, shared with the calling writer.
struct BinderSyncContext {
  // The package's item files, each read once for the whole write; they hold
  // the package folder and the layout.
  BinderItemFiles itemFiles{std::string(), false};
  // The representation's "documents" object.
  Json::Value documents{Json::objectValue};
  std::set<std::string> ignoredIds;
  std::string narrativeFolderId;
  std::set<std::string> changedContentIds;
  // Keyword ID -> title and title -> lowest ID, after new keywords were added.
  std::map<int, std::string> keywordTitles;
  std::map<std::string, int> inverseKeywordMap;
  // Option ID -> text and text -> ID per field, after the settings were
  // written (ReadFieldOptionTables, ReadFieldOptionIdsByText).
  Json::Value fieldOptionTable{Json::objectValue};
  Json::Value fieldOptionIds{Json::objectValue};
  // Last numeric "ID" handed out in an older-layout project.
  std::int64_t nextScrivener2Id = 0;

  // Out: web-app local id -> UUID of the item created for it.
  std::map<std::string, std::string> localToExternalIds;
  // Out: item file changes, in the order they were decided. A synopsis that
  // its file already holds is none.
  std::vector<ItemFileChange> fileChanges;
};

// Why the binder cannot be rewritten safely, or "" when it can: "no Trash
// folder" (none at the top, or without "UUID"), "duplicate or missing ID"
// (an item outside the Trash without "UUID", a "UUID" twice), "invalid
// binder item ID" (a "UUID" that cannot name the item's folder, an older
// layout "ID" that is not decimal).
std::string CheckBinderForSync(const PLLibrary::PLXmlElement& binder, bool isScrivener2);

// Whether the tree places every id at most once, never places trashId or
// "treeRoot", and is at most 1000 levels deep. documentSac is the flat table
// ({id: {"children": [ids]}}, top level under "treeRoot"); documentTree the
// nested form ({"children": [{"id", "children"}]}).
bool CheckFlatTree(const Json::Value& documentSac, const std::string& trashId);
bool CheckNestedTree(const Json::Value& documentTree, const std::string& trashId);

// Rewrites the binder from the flat tree (current representation) or the
// nested tree (legacy representation).
void SyncBinderTree(BinderSyncContext& context, PLLibrary::PLXmlElement& binder,
                    PLLibrary::PLXmlElement& trashFolder, const Json::Value& documentSac);
void SyncLegacyBinderTree(BinderSyncContext& context, PLLibrary::PLXmlElement& binder,
                          PLLibrary::PLXmlElement& trashFolder, const Json::Value& documentTree);

// Takes every itemName element out of container, deepest first, into
// detached: by its idAttribute, with its child ids (found under its
// childrenName child) and their parent id. The element whose id is
// keepWholeId is taken out with everything inside it.
void DetachTreeById(PLLibrary::PLXmlElement& container, DetachedItems& detached, const std::string& itemName,
                    const std::string& idAttribute, const std::string& childrenName,
                    const std::string& keepWholeId);

// One level of the flat tree (tree[levelId]["children"]) or of the nested
// tree (an array of nodes) attached under parent, recursively: a detached
// element is reused, an unknown id creates an item.
void RebuildBinderLevel(BinderSyncContext& context, DetachedItems& detached, PLLibrary::PLXmlElement& parent,
                        const Json::Value& tree, const std::string& levelId, bool inNarrative);
void RebuildLegacyBinderLevel(BinderSyncContext& context, DetachedItems& detached,
                              PLLibrary::PLXmlElement& parent, const Json::Value& nodes, bool inNarrative);

// A new "BinderItem" for the web app's localId, with a new UUID (and the
// older layout's numeric ID when scrivener2Id is not empty); records it in
// localToExternalIds.
std::unique_ptr<PLLibrary::PLXmlElement> CreateBinderItem(const std::string& localId,
                                                          const std::string& scrivener2Id,
                                                          std::map<std::string, std::string>& localToExternalIds);

// Writes the document item (null for none) into the element: title, "Type",
// "Modified", keywords, status, label and custom values, each only where it
// differs from what the reader shows ("MetaData" and "CustomMetaData" are
// added only to hold a value); the synopsis and a new item's data folder as
// file changes.
void UpdateBinderItem(BinderSyncContext& context, PLLibrary::PLXmlElement& element, const Json::Value& item,
                      bool created, bool inNarrative);

// Puts the element's former children that are ignored ids back under it,
// near their former places, recursively.
void RestoreIgnoredChildren(PLLibrary::PLXmlElement& element, const std::set<std::string>& ignoredIds,
                            DetachedItems& detached);

// Moves every remaining element under the trash folder's "Children", each
// with its remaining former descendants; roots in ascending id order.
void MoveRemainingToTrash(PLLibrary::PLXmlElement& trashFolder, DetachedItems& detached);

// Puts the element's former children that are still detached back under its
// childrenName child, recursively.
void ReattachRemainingChildren(PLLibrary::PLXmlElement& element, DetachedItems& detached,
                               const std::string& idAttribute, const std::string& childrenName);

// Makes the recorded file changes; a failure is reported on standard output
// and the rest go on.
void ApplyItemFileChanges(BinderSyncContext& context);

#endif  // VX_SCRIVENER_BINDER_WRITER_H_
