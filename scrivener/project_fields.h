// The project-wide settings of a binder file as the sync sees them: keyword
// titles, and the "label", "status" and custom metadata fields with their
// list options.
//
// A missing "LabelSettings" or "StatusSettings" element (null) reads like an
// empty one: "label" is titled "Label (Color)", "status" is untitled, and
// neither has options. Options whose "ID" is exactly "-1" (no label, no
// status) are always left out.
#ifndef VX_SCRIVENER_PROJECT_FIELDS_H_
#define VX_SCRIVENER_PROJECT_FIELDS_H_

#include <map>
#include <string>

#include <json/value.h>

#include "platform/xml_element.h"

// Adds keyword ID -> title for every "Keyword" below the "Keywords" element
// (null adds nothing), nested ones included, that has an "ID" attribute and a
// non-empty "Title"; a later keyword with the same ID replaces the title.
void ReadKeywordTitles(const PLLibrary::PLXmlElement* keywords, std::map<int, std::string>& titles);

// Adds title -> keyword ID; a title shared by several keywords maps to the
// lowest of their IDs.
void ReadKeywordIdsByTitle(const PLLibrary::PLXmlElement* keywords, std::map<std::string, int>& ids);

// One field definition {"id", "label", "type", "options"} for the settings or
// "MetaDataField" element; container and option name the list elements
// ("Labels"/"Label", "StatusItems"/"Status", "ListOptions"/"Option").
// "type" is left out for an unknown field type, "options" for a field that is
// not a list or has no container element. Label options carry "color".
Json::Value ReadCustomFieldDefinition(const PLLibrary::PLXmlElement* element, const std::string& fieldId,
                                      const std::string& container, const std::string& option);

// The "customFields" object: "label", "status", then each "MetaDataField" of
// customMetaDataSettings (may be null). Appends the same IDs, in that order,
// to order; a repeated field ID is appended again and its later definition
// kept.
Json::Value ReadCustomFields(const PLLibrary::PLXmlElement* labelSettings,
                             const PLLibrary::PLXmlElement* statusSettings,
                             const PLLibrary::PLXmlElement* customMetaDataSettings, Json::Value& order);

// The lookup entry of one field: {"id"}, and for a list field also "type"
// "syncFieldType_LIST" and "options" {option ID: option text} when the
// container element exists (a repeated option ID keeps the later text).
Json::Value ReadFieldOptionTable(const PLLibrary::PLXmlElement* element, const std::string& fieldId,
                                 const std::string& container, const std::string& option);

// The lookup entries of every field, keyed by field ID.
Json::Value ReadFieldOptionTables(const PLLibrary::PLXmlElement* labelSettings,
                                  const PLLibrary::PLXmlElement* statusSettings,
                                  const PLLibrary::PLXmlElement* customMetaDataSettings);

// ReadFieldOptionTables with every "options" object turned into {option text:
// option ID}; of options sharing a text, the one with the greatest ID (in
// byte order) wins.
Json::Value ReadFieldOptionIdsByText(const PLLibrary::PLXmlElement* labelSettings,
                                     const PLLibrary::PLXmlElement* statusSettings,
                                     const PLLibrary::PLXmlElement* customMetaDataSettings);

#endif  // VX_SCRIVENER_PROJECT_FIELDS_H_
