/*
 * Applies the project-wide parts of the sync representation to the elements of a binder document
 * held in memory. Keywords: titles used by the documents that no keyword has yet are appended with
 * fresh IDs. Lists (labels, statuses and the options of list fields): every item with a
 * non-negative ID is detached, then the items are re-appended in the order of the JSON, reusing
 * the element that has the same ID text. Custom fields: WriteFieldSettings detaches every
 * "MetaDataField" by ID, WriteCustomFieldDefinitions re-appends the fields in customFieldsOrder
 * through WriteCustomFieldDefinition, and nested fields are reattached last. Detaching must come
 * before writing and reattaching after it.
 */
#include "scrivener/project_settings_writer.h"

#include <algorithm>

#include "platform/diagnostics.h"
#include "scrivener/binder_writer.h"
#include "scrivener/binder_xml.h"
#include "scrivener/project_fields.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlAttribute;
using PLLibrary::PLXmlElement;

namespace {

constexpr char kNewKeywordColor[] = "0.5 0.5 0.5";
constexpr char kDateTypeAttribute[] = "DateType";
constexpr char kDefaultDateType[] = "Medium+Time";
// The same text serves as both the attribute name and its value on "ListOptions", giving
// None="None".
constexpr char kNone[] = "None";
constexpr char kNo[] = "No";

// An ID text read the way the binder file's lists are read.
int IdNumber(const std::string& text) { return PLXmlAttribute(names::kId, text).IntValue(); }

// Walks depth first through "Keyword" children and into each keyword's "Children" element. A
// keyword without an ID is skipped for the maximum, but its nested keywords are still visited. For
// IDs 3, nested 20 and 12, highest ends at 20.
void HighestKeywordId(const PLXmlElement& parent, int& highest) {
  for (const PLXmlElement* keyword : parent.ChildrenNamed(names::kKeyword)) {
    if (const PLXmlAttribute* id = keyword->AttributeNamed(names::kId)) highest = std::max(highest, id->IntValue());
    if (const PLXmlElement* children = keyword->FirstChildNamed(names::kChildren)) {
      HighestKeywordId(*children, highest);
    }
  }
}

// Overwrites the attribute if it exists and creates it otherwise. AddAttributeWithValue is used
// only on new elements or after checking that the attribute is absent.
void SetAttribute(PLXmlElement& element, const std::string& name, const std::string& value) {
  element.FindOrCreateAttribute(name)->SetValue(value);
}

}  // namespace

// Iterates over the members of the documents object. A document without "keywords" gives a null
// value of size 0 and adds nothing. The std::set both removes duplicates and sorts the titles by
// byte.
std::set<std::string> CollectDocumentKeywords(const Json::Value& documents) {
  std::set<std::string> titles;
  for (const Json::Value& document : documents) {
    const Json::Value& keywords = document[names::kKeywordsKey];
    for (Json::ArrayIndex i = 0; i < keywords.size(); ++i) titles.insert(keywords[i].asString());
  }
  return titles;
}

void WriteKeywords(PLXmlElement& keywords, const Json::Value& documents) {
  std::map<int, std::string> existing;
  ReadKeywordTitles(&keywords, existing);
  std::set<std::string> missing = CollectDocumentKeywords(documents);
  // Titles already held by a keyword, at whatever ID, are removed, so an existing keyword is never
  // duplicated.
  for (const auto& [id, title] : existing) missing.erase(title);
  // Above every ID in use, untitled keywords included: an ID is never given
  // twice.
  int highest = 0;
  // Starting at 0 makes the first new ID 1 when no keyword has an ID. With a highest ID of 20 and
  // the missing titles Ash and Zeta, the new IDs are 21 and 22, assigned in title order.
  HighestKeywordId(keywords, highest);
  for (const std::string& title : missing) {
    PLXmlElement* keyword = keywords.AddChild(PLXmlElement::Create(names::kKeyword));
    keyword->AddAttributeWithValue(names::kId, std::to_string(++highest));
    keyword->AddChildWithValue(names::kColor, kNewKeywordColor);
    keyword->AddChildWithValue(names::kTitle, title);
  }
}

void WriteListItems(PLXmlElement& list, const Json::Value& options, const std::string& itemName) {
  std::map<std::string, std::unique_ptr<PLXmlElement>> kept;
  // First pass: every item except those with a negative ID is removed from the list. Negative
  // items therefore stay put and end up ahead of everything re-appended. Removed items without an
  // ID are destroyed when owned goes out of scope. If two items share an ID text, the later one
  // replaces the earlier in kept.
  for (PLXmlElement* item : list.ChildrenNamed(itemName)) {
    const PLXmlAttribute* id = item->AttributeNamed(names::kId);
    if (id != nullptr && id->IntValue() < 0) continue;
    std::unique_ptr<PLXmlElement> owned = list.RemoveChild(item);
    if (id != nullptr) kept[id->Value()] = std::move(owned);
  }
  std::set<std::string> written;
  for (Json::ArrayIndex i = 0; i < options.size(); ++i) {
    const Json::Value& option = options[i];
    const std::string id = option[names::kIdKey].asString();
    const std::string label = option[names::kLabelKey].asString();
    // The negative entries stay where they are, and one ID names one item.
    if (IdNumber(id) < 0 || !written.insert(id).second) {
      LogLine("Skipping list item with ID " + id);
      continue;
    }
    const auto existing = kept.find(id);
    // A reused element takes the new label but keeps all its attributes, so a new "color" is
    // ignored for an ID that already existed.
    if (existing != kept.end()) {
      existing->second->SetValue(label);
      list.AddChild(std::move(existing->second));
      kept.erase(existing);
      continue;
    }
    // A JSON number ID such as 8 arrives here as the text "8" through asString.
    PLXmlElement* item = list.AddChildWithValue(itemName, label);
    item->AddAttributeWithValue(names::kId, id);
    const std::string color = option[names::kColorKey].asString();
    // An empty or missing color adds no attribute. Elements still left in kept after the loop are
    // destroyed with the map.
    if (!color.empty()) item->AddAttributeWithValue(names::kColor, color);
  }
}

void WriteFieldSettings(PLXmlElement& labelSettings, PLXmlElement& statusSettings,
                        PLXmlElement& customMetaDataSettings, const Json::Value& customFields,
                        const Json::Value& customFieldsOrder, bool isScrivener2) {
  struct List {
    PLXmlElement& settings;
    const char* field;
    const char* container;
    const char* item;
  };
  for (const List& list : {List{labelSettings, names::kLabelKey, names::kLabels, names::kLabel},
                           List{statusSettings, names::kStatusKey, names::kStatusItems, names::kStatus}}) {
    // A definition without options says nothing about them: the list stays.
    const Json::Value& options = customFields[list.field][names::kOptionsKey];
    // A definition lacking "options", or a field missing from customFields (a null value), leaves
    // that list exactly as it was.
    if (!options.isArray()) continue;
    WriteListItems(*list.settings.FindOrCreateChild(list.container), options, list.item);
  }

  DetachedItems detached;
  // Empties the settings element of fields, so the definitions written below are appended in
  // order. Each definition takes back its old element from detached.remainingElements when one has
  // its ID.
  DetachTreeById(customMetaDataSettings, detached, names::kMetaDataField, names::kId, names::kChildren, "");
  WriteCustomFieldDefinitions(customMetaDataSettings, detached.remainingElements, customFields,
                              customFieldsOrder, isScrivener2);
  // Fields nested in a kept field, which the representation cannot show, go
  // back into it; fields the order no longer names are dropped with theirs.
  for (PLXmlElement* field : customMetaDataSettings.ChildrenNamed(names::kMetaDataField)) {
    // Runs only for the fields that were written back; anything still detached after this is
    // dropped.
    ReattachRemainingChildren(*field, detached, names::kId, names::kChildren);
  }
}

void WriteCustomFieldDefinitions(PLXmlElement& customMetaDataSettings, MetaDataFieldsById& detached,
                                 const Json::Value& customFields, const Json::Value& customFieldsOrder,
                                 bool isScrivener2) {
  std::set<std::string> written;
  for (Json::ArrayIndex i = 0; i < customFieldsOrder.size(); ++i) {
    const std::string id = customFieldsOrder[i].asString();
    // Label and status are stored as the lists above, not as "MetaDataField" elements.
    if (id == names::kLabelKey || id == names::kStatusKey) continue;
    // The first occurrence fixes the position: for the order new, when, new, the result is new
    // then when.
    if (!written.insert(id).second) {
      LogLine("Skipping custom field " + id + " named twice in customFieldsOrder");
      continue;
    }
    std::unique_ptr<PLXmlElement> field;
    const auto existing = detached.find(id);
    // The reused element keeps its other attributes and its children, such as a "DateType" or
    // nested fields. Erasing it from detached leaves there only the fields the order does not
    // name.
    if (existing != detached.end()) {
      field = std::move(existing->second);
      detached.erase(existing);
    } else {
      field = CreateMetaDataFieldElement(id);
    }
    // An ID missing from customFields gives a null definition, which reads as an empty label and
    // an empty type.
    WriteCustomFieldDefinition(*field, customFields[id], isScrivener2);
    customMetaDataSettings.AddChild(std::move(field));
  }
}

void WriteCustomFieldDefinition(PLXmlElement& field, const Json::Value& definition, bool isScrivener2) {
  const std::string label = definition[names::kLabelKey].asString();
  const std::string type = definition[names::kTypeKey].asString();
  // The older layout stores only the title, as the element's text, and "Wraps"; the field type is
  // not written.
  if (isScrivener2) {
    field.SetValue(label);
    SetAttribute(field, names::kWraps, type == names::kFieldTypeMultiText ? names::kYes : kNo);
    return;
  }
  field.FindOrCreateChild(names::kTitle)->SetValue(label);
  // For a type not matched below, the attribute keeps whatever value it already had, as "Slider"
  // does in the tests.
  PLXmlAttribute* kind = field.FindOrCreateAttribute(names::kType);
  if (type == names::kFieldTypeText || type == names::kFieldTypeMultiText) {
    kind->SetValue(names::kTextType);
    SetAttribute(field, names::kWraps, type == names::kFieldTypeMultiText ? names::kYes : kNo);
  } else if (type == names::kFieldTypeCheckbox) {
    kind->SetValue(names::kCheckboxType);
  } else if (type == names::kFieldTypeDate || type == names::kFieldTypeLocalDate) {
    kind->SetValue(names::kDateType);
    // "syncFieldType_DATE" gives Absolute="Yes" and "syncFieldType_LOCALDATE" gives "No"; both are
    // stored as the same "Type".
    SetAttribute(field, names::kAbsolute, type == names::kFieldTypeDate ? names::kYes : kNo);
    // An existing date format is kept; only a field without one gets "Medium+Time".
    if (field.AttributeNamed(kDateTypeAttribute) == nullptr) {
      field.AddAttributeWithValue(kDateTypeAttribute, kDefaultDateType);
    }
  } else if (type == names::kFieldTypeList) {
    kind->SetValue(names::kListType);
    PLXmlElement* options = field.FindOrCreateChild(names::kListOptions);
    if (options->AttributeNamed(kNone) == nullptr) options->AddAttributeWithValue(kNone, kNone);
    // List fields keep their options as "Option" items, so the same rules for negative, repeated
    // and reused IDs apply to them.
    WriteListItems(*options, definition[names::kOptionsKey], names::kOption);
  }
}

std::unique_ptr<PLXmlElement> CreateMetaDataFieldElement(const std::string& id) {
  std::unique_ptr<PLXmlElement> field = PLXmlElement::Create(names::kMetaDataField);
  field->AddAttributeWithValue(names::kId, id);
  return field;
}
