/*
 * Writes the sync representation's document tree back into a binder XML tree. CheckBinderForSync,
 * CheckFlatTree and CheckNestedTree reject binders and trees the rebuild cannot handle. SyncBinder
 * detaches every binder item into a DetachedItems table keyed by UUID, rebuilds the levels from
 * the flat or nested form (reusing detached elements by id, creating the rest), and
 * UpdateBinderItem writes only what differs from the reader's view. Ignored and unrepresented
 * items then return to their former places, the Trash is appended last, and anything still
 * detached moves into it. File work is only queued in context.fileChanges until
 * ApplyItemFileChanges runs it.
 */
#include "scrivener/binder_writer.h"

#include <algorithm>
#include <exception>

#include "platform/date_time.h"
#include "platform/diagnostics.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "scrivener/binder_item_files.h"
#include "scrivener/binder_reader.h"
#include "scrivener/binder_xml.h"
#include "scrivener/project_file.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlElement;

namespace {

// Deeper trees cannot come from a binder file; the bound keeps the
// recursive rebuild far from the end of the stack.
constexpr int kMaxTreeDepth = 1000;

constexpr char kCreated[] = "Created";
constexpr char kModified[] = "Modified";
constexpr char kIncludeInCompile[] = "IncludeInCompile";

// The current time with its zone, used for both Created and Modified.
std::string Now() { return DateTime::FormatWithZone(DateTime::Now()); }

// A tree id: a JSON string unchanged, anything else as a 32-bit integer.
std::string TreeIdText(const Json::Value& id) {
  // Both tree forms name items this way, so ids are compared and looked up as text.
  return id.isString() ? id.asString() : std::to_string(id.asInt());
}

// tree[levelId]["children"]; a missing entry or member is an empty level.
const Json::Value& LevelChildren(const Json::Value& tree, const std::string& levelId) {
  return tree[levelId][names::kChildrenKey];
}

// Null counts as a level with no children; any other non-array value makes the tree invalid.
bool IsLevel(const Json::Value& children) { return children.isNull() || children.isArray(); }

// Steps shared by both tree forms for one placed id: reuse or create the
// element, write it, build its level below with buildChildren(children
// element, inNarrative below), drop an empty "Children", attach it.
template <typename BuildChildren>
void PlaceBinderItem(BinderSyncContext& context, DetachedItems& detached, PLXmlElement& parent,
                     const std::string& id, bool inNarrative, BuildChildren buildChildren) {
  const Json::Value& documents = context.documents;
  // A const lookup of a missing id yields a null value in jsoncpp, so every field of an item
  // without a document reads as empty.
  const Json::Value& item = documents[id];
  std::unique_ptr<PLXmlElement> element;
  bool created = false;
  // Taking a reused element out of remainingElements keeps MoveRemainingToTrash from moving it to
  // the Trash.
  const auto found = detached.remainingElements.find(id);
  if (found != detached.remainingElements.end()) {
    element = std::move(found->second);
    detached.remainingElements.erase(found);
  } else {
    std::string scrivener2Id;
    // The counter is advanced before use: with nextScrivener2Id at 41, the new item gets ID "42".
    if (context.itemFiles.IsScrivener2()) scrivener2Id = std::to_string(++context.nextScrivener2Id);
    element = CreateBinderItem(id, scrivener2Id, context.localToExternalIds);
    created = true;
  }
  // The update gets the parent's flag, so the narrative folder itself counts as inside only when
  // it lies below another narrative folder; its descendants always do.
  UpdateBinderItem(context, *element, item, created, inNarrative);

  // A reused element still holds its Children element, emptied by DetachTreeById, and this finds
  // it; a new element gets one created.
  PLXmlElement* children = element->FindOrCreateChild(names::kChildren);
  buildChildren(*children, inNarrative || id == context.narrativeFolderId);
  // Removing an empty Children keeps leaves free of a Children element.
  if (children->Children().empty()) element->RemoveChild(children);
  // The element is attached only after its subtree is built, and each placement appends, so
  // siblings follow the order of the tree's list.
  parent.AddChild(std::move(element));
}

// Puts the former children in list that keep(id) selects and that are still
// detached back into container() (created on first use), after settle ran
// on each: those that came before every other former child at the front in
// their old order, those after every other one at the end, the rest at their
// old index.
template <typename Keep, typename Container, typename Settle>
void RestoreFormerChildren(const std::vector<std::string>& list, DetachedItems& detached, Keep keep,
                           Container container, Settle settle) {
  // first and last become the indexes of the first and last former child that is not kept; both
  // stay -1 when every child is kept.
  int first = -1;
  int last = -1;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (keep(list[i])) continue;
    if (first < 0) first = i;
    last = i;
  }
  // front counts the kept children already put at the front, so they keep their old order there.
  int front = 0;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (!keep(list[i])) continue;
    const auto found = detached.remainingElements.find(list[i]);
    // A kept id no longer detached has already been placed elsewhere and is skipped.
    if (found == detached.remainingElements.end()) continue;
    std::unique_ptr<PLXmlElement> child = std::move(found->second);
    detached.remainingElements.erase(found);
    // settle runs before insertion, so a child's own subtree is complete when it goes in.
    settle(*child);
    PLXmlElement& target = container();
    // Example: list A, b, C, d, E with A, C and E kept gives first 1 and last 3; A is inserted at
    // 0 (front becomes 1), C at index 2, and E is appended. With every child kept, last is -1 and
    // all are appended in order.
    if (i > last) {
      target.AddChild(std::move(child));
    } else if (i < first) {
      target.InsertChild(std::move(child), front++);
    } else {
      target.InsertChild(std::move(child), i);
    }
  }
}

template <typename RebuildTopLevel>
void SyncBinder(BinderSyncContext& context, PLXmlElement& binder, PLXmlElement& trashFolder,
                RebuildTopLevel rebuildTopLevel) {
  // The Trash's UUID is passed to DetachTreeById as keepWholeId and used again to put it back
  // last.
  const std::string trashId = AttributeText(&trashFolder, names::kUuid);
  // Top-level items the representation cannot show (no "Type", a second
  // Trash) keep their places with everything in them, as ignored ones do.
  const std::vector<PLXmlElement*> represented = TopLevelBinderItems(&binder);
  // The former top-level order, without the Trash, is what RestoreFormerChildren positions the
  // returning items by.
  std::vector<std::string> formerTopLevel;
  std::set<std::string> unrepresented;
  for (PLXmlElement* item : binder.ChildrenNamed(names::kBinderItem)) {
    if (item == &trashFolder) continue;
    const std::string id = AttributeText(item, names::kUuid);
    formerTopLevel.push_back(id);
    if (std::find(represented.begin(), represented.end(), item) == represented.end()) unrepresented.insert(id);
  }

  DetachedItems detached;
  // After this the binder holds no BinderItem; the Trash is detached with its contents inside it.
  DetachTreeById(binder, detached, names::kBinderItem, names::kUuid, names::kChildren, trashId);
  // The rebuild reattaches the items the representation places, taking each out of detached.
  rebuildTopLevel(detached);
  // Rebuilt top-level items get back their ignored former children before the kept top-level items
  // return.
  for (PLXmlElement* item : binder.ChildrenNamed(names::kBinderItem)) {
    RestoreIgnoredChildren(*item, context.ignoredIds, detached);
  }
  // Ignored and unrepresented top-level items return at their old positions; an unrepresented one
  // also gets back every descendant still detached, an ignored one only its ignored children.
  RestoreFormerChildren(
      formerTopLevel, detached,
      [&](const std::string& id) { return context.ignoredIds.count(id) != 0 || unrepresented.count(id) != 0; },
      [&]() -> PLXmlElement& { return binder; },
      [&](PLXmlElement& item) {
        if (unrepresented.count(AttributeText(&item, names::kUuid)) != 0) {
          ReattachRemainingChildren(item, detached, names::kUuid, names::kChildren);
        } else {
          RestoreIgnoredChildren(item, context.ignoredIds, detached);
        }
      });

  const auto trash = detached.remainingElements.find(trashId);
  PLXmlElement* trashElement = binder.AddChild(std::move(trash->second));
  // Erased before MoveRemainingToTrash runs, so the Trash is never moved into itself.
  detached.remainingElements.erase(trash);
  MoveRemainingToTrash(*trashElement, detached);
}

}  // namespace

// Returns an empty string when the binder can be synced, otherwise the reason. An explicit stack
// walks the items, so a deep binder does not deepen the call stack.
std::string CheckBinderForSync(const PLXmlElement& binder, bool isScrivener2) {
  const PLXmlElement* trash = FindTrashFolder(&binder);
  // The Trash needs a UUID because the detach and the final reattach find it by that id.
  if (trash == nullptr || !HasAttribute(trash, names::kUuid)) return "no Trash folder";
  std::set<std::string> seen;
  std::vector<const PLXmlElement*> pending;
  for (const PLXmlElement* item : binder.ChildrenNamed(names::kBinderItem)) pending.push_back(item);
  while (!pending.empty()) {
    const PLXmlElement* item = pending.back();
    pending.pop_back();
    if (!HasAttribute(item, names::kUuid)) return "duplicate or missing ID";
    const std::string uuid = AttributeText(item, names::kUuid);
    // The set catches a UUID used twice anywhere outside the Trash, reported like a missing one.
    if (!seen.insert(uuid).second) return "duplicate or missing ID";
    if (!IsUsableBinderItemUuid(uuid)) return "invalid binder item ID";
    // For Scrivener 2 a numeric ID may be absent, but when present it must be usable.
    if (isScrivener2 && HasAttribute(item, names::kId) &&
        !IsUsableBinderItemNumber(AttributeText(item, names::kId))) {
      return "invalid binder item ID";
    }
    // What lies in the Trash is moved as a whole and never looked into.
    if (item == trash) continue;
    if (const PLXmlElement* children = item->FirstChildNamed(names::kChildren)) {
      for (const PLXmlElement* child : children->ChildrenNamed(names::kBinderItem)) pending.push_back(child);
    }
  }
  return std::string();
}

// True when documentSac can drive the flat rebuild: every object-or-null entry, array-or-null
// children, each id placed once, the Trash never placed and levels with children at depth below
// kMaxTreeDepth.
bool CheckFlatTree(const Json::Value& documentSac, const std::string& trashId) {
  if (!documentSac.isObject()) return false;
  // treeRoot is placed from the start, so it can never appear as anyone's child.
  std::set<std::string> placed{names::kTreeRoot};
  std::vector<std::pair<std::string, int>> pending{{names::kTreeRoot, 0}};
  while (!pending.empty()) {
    // depth counts levels below treeRoot, which is 0.
    const auto [levelId, depth] = pending.back();
    pending.pop_back();
    const Json::Value& entry = documentSac[levelId];
    // This test runs before the children are read because indexing a value that is neither null
    // nor an object is an error in jsoncpp.
    if (!entry.isNull() && !entry.isObject()) return false;
    const Json::Value& children = LevelChildren(documentSac, levelId);
    if (!IsLevel(children)) return false;
    // An empty level passes at any depth: a level at depth 999 may have children, one at depth
    // 1000 may not, so items lie at most 1000 levels below treeRoot.
    if (children.empty()) continue;
    if (depth >= kMaxTreeDepth) return false;
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
      const std::string id = TreeIdText(children[i]);
      // Since each id may be placed once, a cycle or a child listed under two parents makes the
      // tree invalid.
      if (id == trashId || !placed.insert(id).second) return false;
      // Entries no level reaches are never examined; RebuildBinderLevel also starts from treeRoot
      // and never reads them.
      pending.emplace_back(id, depth + 1);
    }
  }
  return true;
}

// The same rules for the nested form: each node must be an object whose id is not the Trash, not
// treeRoot and not seen before.
bool CheckNestedTree(const Json::Value& documentTree, const std::string& trashId) {
  if (!documentTree.isObject()) return false;
  std::set<std::string> placed;
  // pending holds pointers into documentTree, which outlives the loop.
  std::vector<std::pair<const Json::Value*, int>> pending{{&documentTree[names::kChildrenKey], 0}};
  while (!pending.empty()) {
    const auto [nodes, depth] = pending.back();
    pending.pop_back();
    if (!IsLevel(*nodes)) return false;
    if (nodes->empty()) continue;
    if (depth >= kMaxTreeDepth) return false;
    for (Json::ArrayIndex i = 0; i < nodes->size(); ++i) {
      const Json::Value& node = (*nodes)[i];
      if (!node.isObject()) return false;
      const std::string id = TreeIdText(node[names::kIdKey]);
      if (id == trashId || id == names::kTreeRoot || !placed.insert(id).second) return false;
      pending.emplace_back(&node[names::kChildrenKey], depth + 1);
    }
  }
  return true;
}

void SyncBinderTree(BinderSyncContext& context, PLXmlElement& binder, PLXmlElement& trashFolder,
                    const Json::Value& documentSac) {
  SyncBinder(context, binder, trashFolder, [&](DetachedItems& detached) {
    // The flat form's top level is the treeRoot entry.
    RebuildBinderLevel(context, detached, binder, documentSac, names::kTreeRoot, false);
  });
}

void SyncLegacyBinderTree(BinderSyncContext& context, PLXmlElement& binder, PLXmlElement& trashFolder,
                          const Json::Value& documentTree) {
  SyncBinder(context, binder, trashFolder, [&](DetachedItems& detached) {
    // The nested form's top level is documentTree's own children array.
    RebuildLegacyBinderLevel(context, detached, binder, documentTree[names::kChildrenKey], false);
  });
}

// Empties container of itemName elements depth first into detached: each element under its id in
// remainingElements, its child ids in order in childIdsById and each child's parent in
// parentIdById; elements taken straight from container get no parent entry.
void DetachTreeById(PLXmlElement& container, DetachedItems& detached, const std::string& itemName,
                    const std::string& idAttribute, const std::string& childrenName,
                    const std::string& keepWholeId) {
  // Taking the first child each time works because every pass removes it.
  while (PLXmlElement* item = container.FirstChildNamed(itemName)) {
    std::string id = AttributeText(item, idAttribute);
    std::vector<std::string> childIds;
    // The item with keepWholeId is not looked into, so its descendants stay inside it and get no
    // entries.
    PLXmlElement* children = id != keepWholeId ? item->FirstChildNamed(childrenName) : nullptr;
    if (children != nullptr) {
      ForEachChildNamed(*children, itemName, [&](const PLXmlElement* child) {
        childIds.push_back(AttributeText(child, idAttribute));
        detached.parentIdById[childIds.back()] = id;
      });
      // Children are detached before their parent, which keeps its Children element, now empty.
      DetachTreeById(*children, detached, itemName, idAttribute, childrenName, keepWholeId);
    }
    // A repeated id would replace the earlier element here; CheckBinderForSync rejects repeated
    // binder item UUIDs.
    detached.remainingElements[id] = container.RemoveChild(item);
    detached.childIdsById[std::move(id)] = std::move(childIds);
  }
}

// Rebuilds one level of the flat form under parent and recurses per child; the recursion is as
// deep as the tree, which CheckFlatTree bounds by kMaxTreeDepth.
void RebuildBinderLevel(BinderSyncContext& context, DetachedItems& detached, PLXmlElement& parent,
                        const Json::Value& tree, const std::string& levelId, bool inNarrative) {
  const Json::Value& children = LevelChildren(tree, levelId);
  // A level with no entry or no children has size 0 and adds nothing.
  for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
    const std::string id = TreeIdText(children[i]);
    PlaceBinderItem(context, detached, parent, id, inNarrative, [&](PLXmlElement& below, bool inNarrativeBelow) {
      RebuildBinderLevel(context, detached, below, tree, id, inNarrativeBelow);
    });
  }
}

void RebuildLegacyBinderLevel(BinderSyncContext& context, DetachedItems& detached, PLXmlElement& parent,
                              const Json::Value& nodes, bool inNarrative) {
  for (Json::ArrayIndex i = 0; i < nodes.size(); ++i) {
    const Json::Value& node = nodes[i];
    PlaceBinderItem(context, detached, parent, TreeIdText(node[names::kIdKey]), inNarrative,
                    [&](PLXmlElement& below, bool inNarrativeBelow) {
                      // Recursion happens only for nodes that have a "children" member.
                      if (node.isMember(names::kChildrenKey)) {
                        RebuildLegacyBinderLevel(context, detached, below, node[names::kChildrenKey],
                                                 inNarrativeBelow);
                      }
                    });
  }
}

// Makes a Text item with a fresh UUID, Created and Modified set to now, an empty Title and
// MetaData marking it for compile, and records localId's new UUID in localToExternalIds.
std::unique_ptr<PLXmlElement> CreateBinderItem(const std::string& localId, const std::string& scrivener2Id,
                                               std::map<std::string, std::string>& localToExternalIds) {
  const std::string uuid = GenerateUuidString();
  const std::string now = Now();
  std::unique_ptr<PLXmlElement> item = PLXmlElement::Create(names::kBinderItem);
  item->AddAttributeWithValue(names::kUuid, uuid);
  // Only Scrivener 2 items carry the numeric ID.
  if (!scrivener2Id.empty()) item->AddAttributeWithValue(names::kId, scrivener2Id);
  item->AddAttributeWithValue(names::kType, names::kTextType);
  item->AddAttributeWithValue(kCreated, now);
  item->AddAttributeWithValue(kModified, now);
  item->AddChildWithValue(names::kTitle, "");
  item->AddChild(PLXmlElement::Create(names::kMetaData))->AddChildWithValue(kIncludeInCompile, names::kYes);
  localToExternalIds[localId] = uuid;
  return item;
}

namespace {

// The item's keyword titles as "KeywordID" texts. An ID the item has for a
// title is kept (so a title shared by several keywords keeps the one the
// author chose); IDs the reader cannot show (no keyword, an untitled one)
// stay at the end.
std::vector<std::string> KeywordIdTexts(const BinderSyncContext& context, const PLXmlElement* list,
                                        const std::vector<std::string>& titles) {
  // One existing KeywordID: its text as written, its number and whether a title has already taken
  // it.
  struct Current {
    std::string text;
    int id;
    bool used;
  };
  std::vector<Current> current;
  if (list != nullptr) {
    for (const PLXmlElement* keyword : list->ChildrenNamed(names::kKeywordId)) {
      current.push_back({keyword->Value(), keyword->IntValue(), false});
    }
  }
  std::vector<std::string> result;
  // Example: existing IDs 7 (Red), 9 (Blue) and 12 (no keyword) with titles Blue, Green give "9",
  // Green's ID from inverseKeywordMap, then "12"; 7 is dropped.
  for (const std::string& title : titles) {
    // used keeps one existing ID from answering two titles.
    const auto own = std::find_if(current.begin(), current.end(), [&](const Current& c) {
      const auto known = context.keywordTitles.find(c.id);
      return !c.used && known != context.keywordTitles.end() && known->second == title;
    });
    if (own != current.end()) {
      own->used = true;
      result.push_back(own->text);
      continue;
    }
    // A title with no own ID takes the one inverseKeywordMap gives; a title missing there is
    // logged and left out.
    const auto id = context.inverseKeywordMap.find(title);
    if (id == context.inverseKeywordMap.end()) {
      LogLine("Sync Error: somehow the keyword " + title + " does not appear in inverseKeywordMap");
      continue;
    }
    result.push_back(std::to_string(id->second));
  }
  // Only IDs keywordTitles does not know are kept here; known IDs no title claimed are dropped.
  for (const Current& c : current) {
    if (context.keywordTitles.count(c.id) == 0) result.push_back(c.text);
  }
  return result;
}

void WriteItemKeywords(const BinderSyncContext& context, PLXmlElement& element, const Json::Value& keywords,
                       const std::vector<std::string>& shownTitles) {
  // When the titles equal, in order, what the reader shows now, the list is left untouched, IDs
  // and all.
  bool same = keywords.size() == shownTitles.size();
  for (Json::ArrayIndex i = 0; same && i < keywords.size(); ++i) same = keywords[i].asString() == shownTitles[i];
  if (same) return;
  std::vector<std::string> titles;
  for (Json::ArrayIndex i = 0; i < keywords.size(); ++i) titles.push_back(keywords[i].asString());

  PLXmlElement* list = element.FirstChildNamed(names::kKeywords);
  // The IDs are worked out from the old list before it is created or cleared, since KeywordIdTexts
  // reads it.
  const std::vector<std::string> ids = KeywordIdTexts(context, list, titles);
  if (list == nullptr) list = element.AddChild(PLXmlElement::Create(names::kKeywords));
  list->ClearChildren();
  for (const std::string& id : ids) list->AddChildWithValue(names::kKeywordId, id);
}

// A status or label text as "StatusID" or "LabelID": the option's ID, or no
// element for a text that is no option.
void WriteListValue(const BinderSyncContext& context, PLXmlElement& metaData, const std::string& field,
                    const std::string& elementName, const std::string& text) {
  // The field's options map an option's text to its ID.
  const Json::Value& options = context.fieldOptionIds[field][names::kOptionsKey];
  if (options.isObject() && options.isMember(text)) {
    metaData.FindOrCreateChild(elementName)->SetValue(options[text].asString());
  } else if (PLXmlElement* value = metaData.FirstChildNamed(elementName)) {
    metaData.RemoveChild(value);
  }
}

void WriteCustomValue(const BinderSyncContext& context, PLXmlElement& custom, const std::string& field,
                      std::string value) {
  const Json::Value& options = context.fieldOptionIds[field][names::kOptionsKey];
  // An option's text is stored as its ID; any other value is stored as it is.
  if (options.isObject() && options.isMember(value)) value = options[value].asString();
  PLXmlElement* entry = nullptr;
  for (PLXmlElement* candidate : custom.ChildrenNamed(names::kMetaDataItem)) {
    if (ChildText(candidate, names::kFieldId) == field) {
      entry = candidate;
      break;
    }
  }
  // An empty value removes the field's MetaDataItem rather than leaving an empty Value.
  if (value.empty()) {
    if (entry != nullptr) custom.RemoveChild(entry);
    return;
  }
  if (entry == nullptr) {
    entry = custom.AddChild(PLXmlElement::Create(names::kMetaDataItem));
    entry->AddChildWithValue(names::kFieldId, field);
  }
  entry->FindOrCreateChild(names::kValue)->SetValue(value);
}

}  // namespace

// Writes the representation's item onto element, comparing each part with ReadShownBinderItem's
// view of the element so only differences change the XML; synopsis and data folder work is only
// queued.
void UpdateBinderItem(BinderSyncContext& context, PLXmlElement& element, const Json::Value& item, bool created,
                      bool inNarrative) {
  // The element's "UUID" is not changed here.
  const std::string& uuid = AttributeValue(&element, names::kUuid);
  // Empty when the project is not Scrivener 2 or the element has no ID; the synopsis calls take it
  // alongside the UUID.
  const std::string scrivener2Id =
      context.itemFiles.IsScrivener2() && HasAttribute(&element, names::kId) ? AttributeText(&element, names::kId) : "";
  // What the reader shows for the element now: only what differs is written.
  const ShownBinderItem shown =
      ReadShownBinderItem(element, context.itemFiles, context.keywordTitles, context.fieldOptionTable);
  const Json::Value& properties = item[names::kPropertiesKey];

  // The title comes from the properties; only a new item falls back to the item's label. An empty
  // title never clears an existing one.
  std::string title;
  if (properties.isMember(names::kTitleKey)) {
    title = properties[names::kTitleKey].asString();
  } else if (created && item.isMember(names::kLabelKey)) {
    title = item[names::kLabelKey].asString();
  }
  // A title equal to the one derived from the item's text is not written, so
  // an untitled item stays untitled.
  if (!title.empty() && title != shown.title) {
    element.FindOrCreateChild(names::kTitle)->SetValue(title);
  }

  // Modified is set to now only for items whose content the sync changed, looked up by the
  // element's UUID.
  if (context.changedContentIds.count(uuid) != 0) element.FindOrCreateAttribute(kModified)->SetValue(Now());

  // Items inside the narrative folder keep their Type; a missing type never
  // changes one.
  if (created || !inNarrative) {
    // A new item keeps the Text type from CreateBinderItem unless the item names another.
    const std::string type = item[names::kTypeKey].asString();
    if (!type.empty() && type != shown.type) {
      element.FindOrCreateAttribute(names::kType)->SetValue(type);
    }
    // A new item outside Scrivener 2 needs its data folder, which ApplyItemFileChanges makes
    // later.
    if (created && !context.itemFiles.IsScrivener2()) {
      context.fileChanges.push_back({ItemFileChange::Kind::kCreateDataFolder, uuid, "", ""});
    }
  }

  if (properties.isMember(names::kSynopsisKey)) {
    std::string synopsis = properties[names::kSynopsisKey].asString();
    // The synopsis is queued for writing only when the files do not already hold this text.
    if (!context.itemFiles.SynopsisHolds(uuid, scrivener2Id, synopsis)) {
      context.fileChanges.push_back({ItemFileChange::Kind::kWriteSynopsis, uuid, scrivener2Id, std::move(synopsis)});
    }
  }

  // Keywords change only when the item has the member; without it they stay as they are.
  if (item.isMember(names::kKeywordsKey)) {
    WriteItemKeywords(context, element, item[names::kKeywordsKey], shown.keywords);
  }

  // MetaData and CustomMetaData are made up front so the writers below have parents; whether they
  // existed decides the cleanup.
  PLXmlElement* metaData = element.FirstChildNamed(names::kMetaData);
  const bool hadMetaData = metaData != nullptr;
  if (!hadMetaData) metaData = element.AddChild(PLXmlElement::Create(names::kMetaData));
  PLXmlElement* custom = metaData->FirstChildNamed(names::kCustomMetaData);
  const bool hadCustom = custom != nullptr;
  if (!hadCustom) custom = metaData->AddChild(PLXmlElement::Create(names::kCustomMetaData));
  for (auto member = properties.begin(); member != properties.end(); ++member) {
    const std::string key = member.name();
    if (key == names::kTitleKey || key == names::kSynopsisKey) continue;
    const std::string value = member->asString();
    const std::string* shownValue = shown.Property(key);
    // A value equal to what the reader shows is skipped, so unchanged fields keep their XML form.
    if (shownValue != nullptr && *shownValue == value) continue;
    if (key == names::kStatusKey) {
      WriteListValue(context, *metaData, key, names::kStatusId, value);
    } else if (key == names::kLabelKey) {
      WriteListValue(context, *metaData, key, names::kLabelId, value);
    } else {
      WriteCustomValue(context, *custom, key, value);
    }
  }
  // A sync adds a container only to hold a value; one the file had stays.
  if (!hadCustom && custom->Children().empty()) metaData->RemoveChild(custom);
  // CustomMetaData is removed first, so an added empty one cannot keep an added MetaData alive.
  if (!hadMetaData && metaData->Children().empty()) element.RemoveChild(metaData);
}

// Restores ignored former children below every current descendant first, then below element, each
// at its old place among the former children.
void RestoreIgnoredChildren(PLXmlElement& element, const std::set<std::string>& ignoredIds,
                            DetachedItems& detached) {
  if (const PLXmlElement* children = element.FirstChildNamed(names::kChildren)) {
    for (PLXmlElement* child : children->ChildrenNamed(names::kBinderItem)) {
      RestoreIgnoredChildren(*child, ignoredIds, detached);
    }
  }
  const auto former = detached.childIdsById.find(AttributeText(&element, names::kUuid));
  // Only elements DetachTreeById took apart have a former list; a newly created one returns here.
  if (former == detached.childIdsById.end()) return;
  const std::vector<std::string> list = former->second;
  RestoreFormerChildren(
      list, detached, [&](const std::string& id) { return ignoredIds.count(id) != 0; },
      [&]() -> PLXmlElement& { return *element.FindOrCreateChild(names::kChildren); },
      [&](PLXmlElement& child) { RestoreIgnoredChildren(child, ignoredIds, detached); });
}

void MoveRemainingToTrash(PLXmlElement& trashFolder, DetachedItems& detached) {
  PLXmlElement* trashChildren = trashFolder.FindOrCreateChild(names::kChildren);
  auto& remaining = detached.remainingElements;
  // An entry is a root when it has no recorded parent, an empty one, or a parent no longer
  // detached.
  const auto isRoot = [&](const std::pair<const std::string, std::unique_ptr<PLXmlElement>>& entry) {
    const auto parent = detached.parentIdById.find(entry.first);
    return parent == detached.parentIdById.end() || parent->second.empty() ||
           remaining.count(parent->second) == 0;
  };
  std::vector<std::unique_ptr<PLXmlElement>> roots;
  while (!remaining.empty()) {
    // The search starts at the map's beginning each pass, so it takes the root with the smallest
    // id still remaining.
    const auto root = std::find_if(remaining.begin(), remaining.end(), isRoot);
    // No root means every remaining entry has a remaining parent, which only a cycle in
    // parentIdById allows.
    if (root == remaining.end()) {
      LogLine("MAJOR ERROR: remainingElements is not null, but couldn't find anything that should be "
              "deleted as a root");
      break;
    }
    std::unique_ptr<PLXmlElement> element = std::move(root->second);
    remaining.erase(root);
    // The root takes its still-detached descendants with it, in their former order.
    ReattachRemainingChildren(*element, detached, names::kUuid, names::kChildren);
    roots.push_back(std::move(element));
  }
  // Roots are appended after whatever the Trash already holds, in the order they were taken.
  for (std::unique_ptr<PLXmlElement>& root : roots) trashChildren->AddChild(std::move(root));
  // Whatever a broken parent table left over still goes to the Trash: nothing
  // leaves the file.
  for (auto& [id, element] : remaining) trashChildren->AddChild(std::move(element));
  remaining.clear();
}

// Puts back below element, recursively and in former order, every former child still detached,
// appending after its current children.
void ReattachRemainingChildren(PLXmlElement& element, DetachedItems& detached, const std::string& idAttribute,
                               const std::string& childrenName) {
  const auto former = detached.childIdsById.find(AttributeText(&element, idAttribute));
  if (former == detached.childIdsById.end()) return;
  const std::vector<std::string> list = former->second;
  std::vector<std::unique_ptr<PLXmlElement>> collected;
  for (const std::string& id : list) {
    const auto found = detached.remainingElements.find(id);
    if (found == detached.remainingElements.end()) continue;
    std::unique_ptr<PLXmlElement> child = std::move(found->second);
    detached.remainingElements.erase(found);
    ReattachRemainingChildren(*child, detached, idAttribute, childrenName);
    collected.push_back(std::move(child));
  }
  // No Children element is added when nothing comes back.
  if (collected.empty()) return;
  PLXmlElement* children = element.FindOrCreateChild(childrenName);
  for (std::unique_ptr<PLXmlElement>& child : collected) children->AddChild(std::move(child));
}

// Runs the queued file changes in order; a failure is logged and the remaining changes still run.
void ApplyItemFileChanges(BinderSyncContext& context) {
  for (const ItemFileChange& change : context.fileChanges) {
    try {
      if (change.kind == ItemFileChange::Kind::kCreateDataFolder) {
        const std::string folder = BinderItemDataFolder(context.itemFiles.PackageFolder(), change.uuid);
        // An empty folder path is skipped and an existing folder is left as it is.
        if (!folder.empty() && !g_fileSystem->IsDirectory(folder)) g_fileSystem->CreateDirectories(folder);
      } else if (!context.itemFiles.WriteSynopsis(change.uuid, change.id, change.synopsis)) {
        LogLine("Could not write the synopsis of binder item " + change.uuid);
      }
    } catch (const std::exception& e) {
      LogLine("Could not change the files of binder item " + change.uuid + ": " + e.what());
    }
  }
}
