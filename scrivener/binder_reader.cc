/*
 * Turns the binder's "BinderItem" elements into JSON. ReadBinderTree walks the items depth first
 * through ReadItem, which has ReadDocument store each item's document (ID, label, type, keyword
 * titles and properties with synopsis and title) in documents under its UUID text. ReadItem then
 * stores the item's place in the tree in documentSac under the same key: its parent's ID and the
 * UUIDs of its children. Every synopsis and title is asked of the one BinderItemFiles passed down
 * the walk, so each file is read at most once for the whole tree. ReadShownBinderItem builds the
 * same title, type, keywords and properties as a flat ShownBinderItem instead of JSON.
 */
#include "scrivener/binder_reader.h"

#include <utility>

#include "platform/diagnostics.h"
#include "scrivener/binder_item_files.h"
#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlElement;

namespace {

// Members the representation names with a constant keep the constant as
// their key: the documents of a large project hold tens of thousands of them.
const Json::StaticString kIdKey(names::kIdKey);
const Json::StaticString kLabelKey(names::kLabelKey);
const Json::StaticString kTypeKey(names::kTypeKey);
const Json::StaticString kKeywordsKey(names::kKeywordsKey);
const Json::StaticString kPropertiesKey(names::kPropertiesKey);
const Json::StaticString kSynopsisKey(names::kSynopsisKey);
const Json::StaticString kTitleKey(names::kTitleKey);
const Json::StaticString kSuper(names::kSuper);
const Json::StaticString kChildrenKey(names::kChildrenKey);

// Looks the name up by its byte range, so a name holding a NUL byte is matched whole; gives null
// when the object has no such member.
const Json::Value* Member(const Json::Value& object, const std::string& name) {
  return object.find(name.data(), name.data() + name.size());
}

// The option text that a list field's value stands for; null when the field
// has no options or none with that ID.
const Json::Value* OptionText(const Json::Value& optionTable, const std::string& fieldId,
                              const std::string& optionId) {
  // The table is keyed by field ID, then kOptionsKey, then option ID. Each level must be an
  // object, or there is no option text.
  const Json::Value* field = Member(optionTable, fieldId);
  if (field == nullptr || !field->isObject()) return nullptr;
  const Json::Value* options = Member(*field, names::kOptionsKey);
  if (options == nullptr || !options->isObject()) return nullptr;
  return Member(*options, optionId);
}

// add(title) for each of the item's keyword IDs, in order, that names a
// keyword.
template <typename Add>
void ForEachKeywordTitle(const PLXmlElement* list, const std::map<int, std::string>& keywordTitles, Add add) {
  if (list == nullptr) return;
  ForEachChildNamed(*list, names::kKeywordId, [&](const PLXmlElement* keyword) {
    const int id = keyword->IntValue();
    const auto found = keywordTitles.find(id);
    if (found == keywordTitles.end()) {
      // A keyword ID with no title is logged and left out; the titles found keep their order.
      LogLine("Could not find keyword with ID: " + std::to_string(id));
      return;
    }
    add(found->second);
  });
}

// set(field, value) for the status, label and custom metadata values, list
// values as option texts; a later value of a field replaces an earlier one.
// The field is a constant's name (const char*) for the status and the label.
template <typename Set>
void ForEachMetaDataValue(const PLXmlElement* metaData, const Json::Value& optionTable, Set set) {
  if (metaData == nullptr) return;
  const PLXmlElement& data = *metaData;
  struct ListValue {
    const char* element;
    const char* field;
  };
  for (const ListValue& list : {ListValue{names::kStatusId, names::kStatusKey},
                                ListValue{names::kLabelId, names::kLabelKey}}) {
    const PLXmlElement* value = data.FirstChildNamed(list.element);
    if (value == nullptr) continue;
    // For the status and the label, a value with no option text sets the field to "". A custom
    // field keeps its raw value instead, below.
    const Json::Value* text = OptionText(optionTable, list.field, value->Value());
    if (text != nullptr && text->isString()) {
      set(list.field, text->asString());
    } else {
      set(list.field, std::string());
    }
  }
  const PLXmlElement* custom = data.FirstChildNamed(names::kCustomMetaData);
  if (custom == nullptr) return;
  ForEachChildNamed(*custom, names::kMetaDataItem, [&](const PLXmlElement* entry) {
    const std::string& field = ChildValue(entry, names::kFieldId);
    // A metadata entry without a field ID sets nothing.
    if (field.empty()) return;
    const std::string& value = ChildValue(entry, names::kValue);
    const Json::Value* text = OptionText(optionTable, field, value);
    if (text != nullptr && text->isString()) {
      set(field, text->asString());
    } else {
      set(field, value);
    }
  });
}

const std::string& ItemType(const PLXmlElement& item) {
  // Held by a pointer that is never deleted, so the reference this returns for items without a
  // type attribute stays valid for the life of the process.
  static const std::string* const text = new std::string(names::kTextType);
  const PLLibrary::PLXmlAttribute* type = item.AttributeNamed(names::kType);
  return type != nullptr ? type->Value() : *text;
}

// Chosen when the field is one of the constants, so the key is not copied; a field ID read from
// the project takes the std::string overload below.
Json::Value& Property(Json::Value& properties, const char* field) {
  return properties[Json::StaticString(field)];
}

Json::Value& Property(Json::Value& properties, const std::string& field) { return properties[field]; }

// ReadBinderItemDocument, giving the item's own "UUID" text.
const std::string& ReadDocument(const PLXmlElement& item, BinderItemFiles& files, Json::Value& documents,
                                const std::map<int, std::string>& keywordTitles,
                                const Json::Value& optionTable) {
  Json::Value document(Json::objectValue);
  const std::string& uuid = AttributeValue(&item, names::kUuid);
  // The ID member is set only when the attribute exists, but the document is stored under the UUID
  // text either way.
  if (HasAttribute(&item, names::kUuid)) document[kIdKey] = uuid;

  Json::Value properties(Json::objectValue);
  // Asked before Title, which takes this text, so the synopsis file is read once. The reference
  // stays valid because nothing in this read writes a synopsis.
  const std::string& synopsis = files.Synopsis(uuid, AttributeValue(&item, names::kId));
  properties[kSynopsisKey] = synopsis;
  // The binder title when it is not empty, else one taken from the synopsis, else from the first
  // paragraph of the main text.
  Json::Value title(files.Title(ChildValue(&item, names::kTitle), synopsis, uuid));
  properties[kTitleKey] = title;
  // The title is copied into the properties above and moved into the label here, so both hold the
  // same text.
  document[kLabelKey] = std::move(title);
  document[kTypeKey] = ItemType(item);
  Json::Value keywords(Json::arrayValue);
  ForEachKeywordTitle(item.FirstChildNamed(names::kKeywords), keywordTitles,
                      [&](const std::string& keyword) { keywords.append(keyword); });
  document[kKeywordsKey] = std::move(keywords);
  ForEachMetaDataValue(item.FirstChildNamed(names::kMetaData), optionTable,
                       [&](const auto& field, const std::string& value) { Property(properties, field) = value; });
  document[kPropertiesKey] = std::move(properties);
  // A later item with the same UUID replaces this document.
  documents[uuid] = std::move(document);
  return uuid;
}

// ReadBinderItem, giving the item's own "UUID" text.
const std::string& ReadItem(const PLXmlElement& item, const std::string& parentId, BinderItemFiles& files,
                            Json::Value& documents, Json::Value& documentSac,
                            const std::map<int, std::string>& keywordTitles, const Json::Value& optionTable) {
  const std::string& uuid = ReadDocument(item, files, documents, keywordTitles, optionTable);
  Json::Value children(Json::arrayValue);
  if (const PLXmlElement* list = item.FirstChildNamed(names::kChildren)) {
    ForEachChildNamed(*list, names::kBinderItem, [&](const PLXmlElement* child) {
      // The returned reference points into the child element, which outlives this loop, so it is
      // copied into the array only here.
      children.append(Json::Value(ReadItem(*child, uuid, files, documents, documentSac, keywordTitles, optionTable)));
    });
  }
  Json::Value entry(Json::objectValue);
  // kTreeRoot for top-level items, else the parent's UUID text.
  entry[kSuper] = parentId;
  entry[kChildrenKey] = std::move(children);
  documentSac[uuid] = std::move(entry);
  return uuid;
}

}  // namespace

// Linear search for the first entry with that field; ReadShownBinderItem keeps each field in one
// entry only.
const std::string* ShownBinderItem::Property(const std::string& field) const {
  for (const auto& entry : properties) {
    if (entry.first == field) return &entry.second;
  }
  return nullptr;
}

std::string ReadBinderItemDocument(const PLXmlElement& item, BinderItemFiles& files, Json::Value& documents,
                                   const std::map<int, std::string>& keywordTitles,
                                   const Json::Value& optionTable) {
  return ReadDocument(item, files, documents, keywordTitles, optionTable);
}

ShownBinderItem ReadShownBinderItem(const PLXmlElement& item, BinderItemFiles& files,
                                    const std::map<int, std::string>& keywordTitles,
                                    const Json::Value& optionTable) {
  ShownBinderItem shown;
  // ItemTitle reads the synopsis from the item's files itself, so a synopsis read earlier through
  // this object is not opened again.
  shown.title = files.ItemTitle(item);
  shown.type = ItemType(item);
  const PLXmlElement* keywordList = item.FirstChildNamed(names::kKeywords);
  // One slot per child of the list, which is at least the number of keyword titles added.
  if (keywordList != nullptr) shown.keywords.reserve(keywordList->Children().size());
  ForEachKeywordTitle(keywordList, keywordTitles, [&](const std::string& keyword) { shown.keywords.push_back(keyword); });
  const PLXmlElement* metaData = item.FirstChildNamed(names::kMetaData);
  if (metaData != nullptr) {
    const PLXmlElement* custom = metaData->FirstChildNamed(names::kCustomMetaData);
    // Each field set below comes from one child of the metadata (status, label) or of its custom
    // list, so this is enough room for all of them.
    shown.properties.reserve(metaData->Children().size() + (custom != nullptr ? custom->Children().size() : 0));
  }
  ForEachMetaDataValue(metaData, optionTable, [&](const auto& field, const std::string& value) {
    // A field set again keeps its first position and takes the later value, as in the JSON form.
    for (auto& entry : shown.properties) {
      if (entry.first == field) {
        entry.second = value;
        return;
      }
    }
    shown.properties.emplace_back(field, value);
  });
  return shown;
}

std::string ReadBinderItem(const PLXmlElement& item, const std::string& parentId, BinderItemFiles& files,
                           Json::Value& documents,
                           Json::Value& documentSac, const std::map<int, std::string>& keywordTitles,
                           const Json::Value& optionTable) {
  return ReadItem(item, parentId, files, documents, documentSac, keywordTitles, optionTable);
}

void ReadBinderTree(const std::vector<PLXmlElement*>& topLevelItems, BinderItemFiles& files,
                    Json::Value& documents, Json::Value& documentSac,
                    const std::map<int, std::string>& keywordTitles, const Json::Value& optionTable) {
  Json::Value children(Json::arrayValue);
  for (const PLXmlElement* item : topLevelItems) {
    children.append(
        Json::Value(ReadItem(*item, names::kTreeRoot, files, documents, documentSac, keywordTitles, optionTable)));
  }
  Json::Value root(Json::objectValue);
  // The root has a JSON null as its parent, where items have an ID text.
  root[kSuper] = Json::Value();
  root[kChildrenKey] = std::move(children);
  documentSac[names::kTreeRoot] = std::move(root);
}
