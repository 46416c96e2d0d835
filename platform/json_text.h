// JSON text as the settings and index files hold it and the web application reads it.
#ifndef PLATFORM_JSON_TEXT_H_
#define PLATFORM_JSON_TEXT_H_

#include <cstdint>
#include <string>

#include <json/value.h>

// Parses text into *root; false (and *root null) when it is not JSON.
bool ParseJsonText(const std::string& text, Json::Value* root);

// The styled form of the index files: members in ascending order of name,
// three spaces of indentation, a line feed at the end.
std::string StyledJsonText(const Json::Value& value);

// The compact form handed to the web application: one line, a line feed at the end.
std::string CompactJsonText(const Json::Value& value);

// Readers that never throw: a value of another type reads as "" or 0.
std::string JsonText(const Json::Value& value);
std::int64_t JsonInt64(const Json::Value& value);

#endif  // PLATFORM_JSON_TEXT_H_
