#include "scrivener/binder_reader.h"

#include <utility>

#include "platform/diagnostics.h"
#include "scrivener/binder_item_files.h"
#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlElement;

namespace {

// The option text that a list field's value stands for; null when the field
// has no options or none with that ID.
const Json::Value* OptionText(const Json::Value& optionTable, const std::string& fieldId,
                              const std::string& optionId) {
  if (!optionTable.isMember(fieldId)) return nullptr;
  const Json::Value& field = optionTable[fieldId];
  if (!field.isObject() || !field.isMember(names::kOptionsKey)) return nullptr;
  const Json::Value& options = field[names::kOptionsKey];
  if (!options.isObject() || !options.isMember(optionId)) return nullptr;
  return &options[optionId];
}

// add(title) for each of the item's keyword IDs, in order, that names a
// keyword.
template <typename Add>
void ForEachKeywordTitle(const PLXmlElement& item, const std::map<int, std::string>& keywordTitles, Add add) {
  const PLXmlElement* list = item.FirstChildNamed(names::kKeywords);
  if (list == nullptr) return;
  for (const PLXmlElement* keyword : list->ChildrenNamed(names::kKeywordId)) {
    const int id = keyword->IntValue();
    const auto found = keywordTitles.find(id);
    if (found == keywordTitles.end()) {
      LogLine("Could not find keyword with ID: " + std::to_string(id));
      continue;
    }
    add(found->second);
  }
}

// set(field, value) for the status, label and custom metadata values, list
// values as option texts; a later value of a field replaces an earlier one.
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
    const Json::Value* text = OptionText(optionTable, list.field, value->Value());
    set(std::string(list.field), text != nullptr && text->isString() ? text->asString() : std::string());
  }
  const PLXmlElement* custom = data.FirstChildNamed(names::kCustomMetaData);
  if (custom == nullptr) return;
  for (const PLXmlElement* entry : custom->ChildrenNamed(names::kMetaDataItem)) {
    const std::string field = ChildText(entry, names::kFieldId);
    if (field.empty()) continue;
    const std::string value = ChildText(entry, names::kValue);
    const Json::Value* text = OptionText(optionTable, field, value);
    set(field, text != nullptr && text->isString() ? text->asString() : value);
  }
}

std::string ItemType(const PLXmlElement& item) {
  return HasAttribute(&item, names::kType) ? AttributeText(&item, names::kType) : names::kTextType;
}

}  // namespace

std::string ReadBinderItemDocument(const PLXmlElement& item, BinderItemFiles& files, Json::Value& documents,
                                   const std::map<int, std::string>& keywordTitles,
                                   const Json::Value& optionTable) {
  Json::Value document(Json::objectValue);
  const std::string uuid = AttributeText(&item, names::kUuid);
  if (HasAttribute(&item, names::kUuid)) document[names::kIdKey] = uuid;

  Json::Value properties(Json::objectValue);
  const std::string synopsis = files.Synopsis(uuid, AttributeText(&item, names::kId));
  properties[names::kSynopsisKey] = synopsis;
  const std::string title = files.Title(ChildText(&item, names::kTitle), synopsis, uuid);
  document[names::kLabelKey] = title;
  properties[names::kTitleKey] = title;
  document[names::kTypeKey] = ItemType(item);
  Json::Value keywords(Json::arrayValue);
  ForEachKeywordTitle(item, keywordTitles, [&](const std::string& keyword) { keywords.append(keyword); });
  document[names::kKeywordsKey] = std::move(keywords);
  ForEachMetaDataValue(item.FirstChildNamed(names::kMetaData), optionTable,
                       [&](const std::string& field, std::string value) { properties[field] = std::move(value); });
  document[names::kPropertiesKey] = std::move(properties);
  documents[uuid] = std::move(document);
  return uuid;
}

ShownBinderItem ReadShownBinderItem(const PLXmlElement& item, BinderItemFiles& files,
                                    const std::map<int, std::string>& keywordTitles,
                                    const Json::Value& optionTable) {
  ShownBinderItem shown;
  shown.title = files.ItemTitle(item);
  shown.type = ItemType(item);
  ForEachKeywordTitle(item, keywordTitles, [&](const std::string& keyword) { shown.keywords.push_back(keyword); });
  ForEachMetaDataValue(item.FirstChildNamed(names::kMetaData), optionTable,
                       [&](const std::string& field, std::string value) { shown.properties[field] = std::move(value); });
  return shown;
}

std::string ReadBinderItem(const PLXmlElement& item, const std::string& parentId, BinderItemFiles& files,
                           Json::Value& documents,
                           Json::Value& documentSac, const std::map<int, std::string>& keywordTitles,
                           const Json::Value& optionTable) {
  const std::string uuid = ReadBinderItemDocument(item, files, documents, keywordTitles, optionTable);
  Json::Value children(Json::arrayValue);
  if (const PLXmlElement* list = item.FirstChildNamed(names::kChildren)) {
    for (const PLXmlElement* child : list->ChildrenNamed(names::kBinderItem)) {
      children.append(ReadBinderItem(*child, uuid, files, documents, documentSac, keywordTitles, optionTable));
    }
  }
  Json::Value entry(Json::objectValue);
  entry[names::kSuper] = parentId;
  entry[names::kChildrenKey] = std::move(children);
  documentSac[uuid] = std::move(entry);
  return uuid;
}

void ReadBinderTree(const std::vector<PLXmlElement*>& topLevelItems, BinderItemFiles& files,
                    Json::Value& documents, Json::Value& documentSac,
                    const std::map<int, std::string>& keywordTitles, const Json::Value& optionTable) {
  Json::Value children(Json::arrayValue);
  for (const PLXmlElement* item : topLevelItems) {
    children.append(
        ReadBinderItem(*item, names::kTreeRoot, files, documents, documentSac, keywordTitles, optionTable));
  }
  Json::Value root(Json::objectValue);
  root[names::kSuper] = Json::Value();
  root[names::kChildrenKey] = std::move(children);
  documentSac[names::kTreeRoot] = std::move(root);
}
