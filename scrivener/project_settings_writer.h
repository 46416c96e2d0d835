// Writing the project-wide settings of a binder file from the sync
// representation: keywords the documents use, the label and status lists and
// the custom metadata field definitions.
//
// The writers change the document in memory only. JSON values are taken as
// text the way jsoncpp converts them (strings unchanged, numbers and booleans
// in JSON form, null as ""); an object or array where a text belongs throws
// Json::LogicError, which the project writer turns into its failure reply.
#ifndef VX_SCRIVENER_PROJECT_SETTINGS_WRITER_H_
#define VX_SCRIVENER_PROJECT_SETTINGS_WRITER_H_

#include <map>
#include <memory>
#include <set>
#include <string>

#include <json/value.h>

#include "platform/xml_element.h"

// Every entry of every document's "keywords" array, as text, without
// duplicates, in ascending byte order.
std::set<std::string> CollectDocumentKeywords(const Json::Value& documents);

// Appends a top-level "Keyword" (ID, "Color" "0.5 0.5 0.5", "Title") for
// each title the documents use that no keyword has yet, in ascending byte
// order. New IDs start above every "Keyword" "ID" of the element, titled or
// not, nested ones included, so no ID is ever given twice. Existing keywords
// are never changed, moved or removed.
void WriteKeywords(PLLibrary::PLXmlElement& keywords, const Json::Value& documents);

// Rewrites the itemName children of list from options ([{"id", "label",
// "color"}]): items with a negative ID stay where they are, then come exactly
// the entries of options in their order. A kept item (same ID) takes the new
// label and keeps its attributes; a new one gets "ID" and, when given,
// "Color". Items no entry names, and items without "ID", are deleted. An
// entry whose id is negative or repeats an earlier entry's is skipped.
void WriteListItems(PLLibrary::PLXmlElement& list, const Json::Value& options, const std::string& itemName);

// Detached "MetaDataField" elements by their "ID".
using MetaDataFieldsById = std::map<std::string, std::unique_ptr<PLLibrary::PLXmlElement>>;

// Rewrites the label and status options (only for a "label" or "status"
// definition that carries an "options" array) and the custom field
// definitions, which end up in the order of customFieldsOrder. A field the
// order no longer names is removed; fields nested in a kept field stay in
// it. The "ID"s of the "MetaDataField" elements must be unique.
void WriteFieldSettings(PLLibrary::PLXmlElement& labelSettings, PLLibrary::PLXmlElement& statusSettings,
                        PLLibrary::PLXmlElement& customMetaDataSettings, const Json::Value& customFields,
                        const Json::Value& customFieldsOrder, bool isScrivener2);

// Appends one "MetaDataField" per entry of customFieldsOrder other than
// "label" and "status", taken from detached (or new), written from its
// definition. A field named twice is written once.
void WriteCustomFieldDefinitions(PLLibrary::PLXmlElement& customMetaDataSettings, MetaDataFieldsById& detached,
                                 const Json::Value& customFields, const Json::Value& customFieldsOrder,
                                 bool isScrivener2);

// Writes a field definition {"label", "type", "options"} into its element:
// in the older layout the title as the element's text and "Wraps"; in the
// current layout "Title", "Type" and what the type needs ("Wraps",
// "Absolute", a "DateType" only when it has none, "ListOptions"). An unknown
// type leaves "Type" as it was.
void WriteCustomFieldDefinition(PLLibrary::PLXmlElement& field, const Json::Value& definition,
                                bool isScrivener2);

// A new "MetaDataField" with "ID" = id.
std::unique_ptr<PLLibrary::PLXmlElement> CreateMetaDataFieldElement(const std::string& id);

#endif  // VX_SCRIVENER_PROJECT_SETTINGS_WRITER_H_
