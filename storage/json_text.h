// JSON text as the storage files hold it.
#ifndef STORAGE_JSON_TEXT_H_
#define STORAGE_JSON_TEXT_H_

#include <cstdint>
#include <string>

#include <json/value.h>

// Parses text into *root; false (and *root null) when it is not JSON.
bool ParseJsonText(const std::string& text, Json::Value* root);

// The styled form of the index files: members in ascending order of name,
// three spaces of indentation, a line feed at the end.
std::string StyledJsonText(const Json::Value& value);

// Readers that never throw: a value of another type reads as "" or 0.
std::string JsonText(const Json::Value& value);
std::int64_t JsonInt64(const Json::Value& value);

#endif  // STORAGE_JSON_TEXT_H_
