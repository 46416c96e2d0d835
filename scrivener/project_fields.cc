/*
 * Turns the label, status and custom metadata settings of a binder file into the sync's JSON. It
 * builds field definitions with a type and listed options, option tables keyed by option id, the
 * same tables keyed by option text, and keyword maps from id to title. VisitFields fixes the
 * order: label, then status, then each custom field in document order. Label and status are always
 * read as list fields, whatever type attribute they carry.
 */
#include "scrivener/project_fields.h"

#include <vector>

#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlElement;

namespace {

// A field's list options, in document order, without the "-1" entry.
std::vector<PLXmlElement*> ListedOptions(const PLXmlElement* container, const std::string& option) {
  // Options whose id attribute equals kNoOptionId are skipped; the rest keep document order.
  std::vector<PLXmlElement*> options;
  for (PLXmlElement* element : container->ChildrenNamed(option)) {
    if (AttributeText(element, names::kId) != names::kNoOptionId) options.push_back(element);
  }
  return options;
}

// Label and status always count as lists, so FieldKind ignores their type attribute.
bool IsSettingsField(const std::string& fieldId) {
  return fieldId == names::kLabelKey || fieldId == names::kStatusKey;
}

std::string FieldKind(const PLXmlElement* element, const std::string& fieldId) {
  return IsSettingsField(fieldId) ? names::kListType : AttributeText(element, names::kType);
}

// The Title child wins over the element's own text. The label field falls back to kLabelFieldTitle
// when its name is empty or equals kLabel.
std::string FieldDisplayName(const PLXmlElement* element, const std::string& fieldId) {
  // Older binder files hold a custom field's name as the element's own text.
  const PLXmlElement* title = FirstChild(element, names::kTitle);
  std::string name = title != nullptr ? title->Value() : element != nullptr ? element->Value() : "";
  if (fieldId == names::kLabelKey && (name.empty() || name == names::kLabel)) {
    name = names::kLabelFieldTitle;
  }
  return name;
}

// The type name of a field kind; empty for a kind the sync does not know.
std::string FieldTypeName(const PLXmlElement* element, const std::string& kind) {
  if (kind.empty() || kind == names::kTextType) {
    return AttributeText(element, names::kWraps) == names::kYes ? names::kFieldTypeMultiText
                                                                : names::kFieldTypeText;
  }
  if (kind == names::kCheckboxType) return names::kFieldTypeCheckbox;
  if (kind == names::kDateType) {
    return AttributeText(element, names::kAbsolute) == names::kYes ? names::kFieldTypeDate
                                                                   : names::kFieldTypeLocalDate;
  }
  if (kind == names::kListType) return names::kFieldTypeList;
  return std::string();
}

// Recurses into each keyword's Children, so nested keywords are collected too. Keywords without an
// id or with an empty title are skipped, and a repeated id keeps the later title.
void CollectKeywordTitles(const PLXmlElement* parent, std::map<int, std::string>& titles) {
  if (parent == nullptr) return;
  for (const PLXmlElement* keyword : parent->ChildrenNamed(names::kKeyword)) {
    const PLLibrary::PLXmlAttribute* id = keyword->AttributeNamed(names::kId);
    const std::string title = ChildText(keyword, names::kTitle);
    if (id != nullptr && !title.empty()) titles[id->IntValue()] = title;
    CollectKeywordTitles(keyword->FirstChildNamed(names::kChildren), titles);
  }
}

// Calls read(element, fieldId, container, option) for "label", "status" and
// each custom field in order.
template <typename Read>
void VisitFields(const PLXmlElement* labelSettings, const PLXmlElement* statusSettings,
                 const PLXmlElement* customMetaDataSettings, Read read) {
  // Label and status are always visited, even when their settings elements are null; custom fields
  // only when their settings exist.
  read(labelSettings, names::kLabelKey, names::kLabels, names::kLabel);
  read(statusSettings, names::kStatusKey, names::kStatusItems, names::kStatus);
  if (customMetaDataSettings == nullptr) return;
  for (const PLXmlElement* field : customMetaDataSettings->ChildrenNamed(names::kMetaDataField)) {
    read(field, AttributeText(field, names::kId), names::kListOptions, names::kOption);
  }
}

}  // namespace

void ReadKeywordTitles(const PLXmlElement* keywords, std::map<int, std::string>& titles) {
  CollectKeywordTitles(keywords, titles);
}

// The titles map is walked in ascending id, and emplace keeps the first entry. So ids 3 and 7 both
// titled "Red" give "Red" -> 3.
void ReadKeywordIdsByTitle(const PLXmlElement* keywords, std::map<std::string, int>& ids) {
  std::map<int, std::string> titles;
  ReadKeywordTitles(keywords, titles);
  for (const auto& [id, title] : titles) ids.emplace(title, id);
}

// The definition always has id and label. It gets a type only when the kind is known, and options
// only for a list field that has its container. Label options also carry their color.
Json::Value ReadCustomFieldDefinition(const PLXmlElement* element, const std::string& fieldId,
                                      const std::string& container, const std::string& option) {
  Json::Value definition(Json::objectValue);
  definition[names::kIdKey] = fieldId;
  definition[names::kLabelKey] = FieldDisplayName(element, fieldId);
  const std::string kind = FieldKind(element, fieldId);
  const std::string type = FieldTypeName(element, kind);
  if (type.empty()) return definition;
  definition[names::kTypeKey] = type;
  if (kind != names::kListType) return definition;

  const PLXmlElement* options = FirstChild(element, container);
  if (options == nullptr) return definition;
  Json::Value list(Json::arrayValue);
  for (const PLXmlElement* entry : ListedOptions(options, option)) {
    Json::Value item(Json::objectValue);
    item[names::kIdKey] = AttributeText(entry, names::kId);
    item[names::kLabelKey] = entry->Value();
    if (fieldId == names::kLabelKey) item[names::kColorKey] = AttributeText(entry, names::kColor);
    list.append(item);
  }
  definition[names::kOptionsKey] = list;
  return definition;
}

// A repeated field id overwrites its entry in fields but is appended to order each time.
Json::Value ReadCustomFields(const PLXmlElement* labelSettings, const PLXmlElement* statusSettings,
                             const PLXmlElement* customMetaDataSettings, Json::Value& order) {
  Json::Value fields(Json::objectValue);
  VisitFields(labelSettings, statusSettings, customMetaDataSettings,
              [&](const PLXmlElement* element, const std::string& fieldId, const std::string& container,
                  const std::string& option) {
                fields[fieldId] = ReadCustomFieldDefinition(element, fieldId, container, option);
                order.append(fieldId);
              });
  return fields;
}

// The entry is {"id", "type": list, "options": {option id: text}}; a field that is not a list gets
// only its id.
Json::Value ReadFieldOptionTable(const PLXmlElement* element, const std::string& fieldId,
                                 const std::string& container, const std::string& option) {
  Json::Value entry(Json::objectValue);
  entry[names::kIdKey] = fieldId;
  if (FieldKind(element, fieldId) != names::kListType) return entry;
  entry[names::kTypeKey] = names::kFieldTypeList;
  const PLXmlElement* options = FirstChild(element, container);
  if (options == nullptr) return entry;
  Json::Value texts(Json::objectValue);
  for (const PLXmlElement* item : ListedOptions(options, option)) {
    // A repeated option id keeps the text of the later option.
    texts[AttributeText(item, names::kId)] = item->Value();
  }
  entry[names::kOptionsKey] = texts;
  return entry;
}

Json::Value ReadFieldOptionTables(const PLXmlElement* labelSettings, const PLXmlElement* statusSettings,
                                  const PLXmlElement* customMetaDataSettings) {
  Json::Value table(Json::objectValue);
  VisitFields(labelSettings, statusSettings, customMetaDataSettings,
              [&](const PLXmlElement* element, const std::string& fieldId, const std::string& container,
                  const std::string& option) {
                table[fieldId] = ReadFieldOptionTable(element, fieldId, container, option);
              });
  return table;
}

// Each options map is inverted by walking option ids in sorted order, so a repeated text ends up
// with the last of them: {"1": "Done", "2": "Done"} becomes {"Done": "2"}.
Json::Value ReadFieldOptionIdsByText(const PLXmlElement* labelSettings, const PLXmlElement* statusSettings,
                                     const PLXmlElement* customMetaDataSettings) {
  Json::Value table = ReadFieldOptionTables(labelSettings, statusSettings, customMetaDataSettings);
  for (const std::string& fieldId : table.getMemberNames()) {
    Json::Value& entry = table[fieldId];
    if (!entry.isMember(names::kOptionsKey)) continue;
    Json::Value byText(Json::objectValue);
    const Json::Value& options = entry[names::kOptionsKey];
    for (const std::string& optionId : options.getMemberNames()) {
      byText[options[optionId].asString()] = optionId;
    }
    entry[names::kOptionsKey] = byText;
  }
  return table;
}
