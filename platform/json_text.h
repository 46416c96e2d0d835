// JSON text as the settings and index files hold it and the web application reads it.
#ifndef PLATFORM_JSON_TEXT_H_
#define PLATFORM_JSON_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

// Parses text into *root; false (and *root null) when it is not JSON.
bool ParseJsonText(const std::string& text, Json::Value* root);

// The styled form of the index files: members in ascending order of name,
// three spaces of indentation, a line feed at the end.
std::string StyledJsonText(const Json::Value& value);

// StyledJsonText(value) handed to write in order, in pieces of some tens of
// kilobytes, so that no text of the whole is made (for a hash, say). False,
// after only part of the text, for a value with comments: their layout only
// StyledJsonText gives.
bool WriteStyledJsonText(const Json::Value& value,
                         const std::function<void(const char* data, std::size_t size)>& write);

// The compact form handed to the web application: one line, a line feed at the end.
std::string CompactJsonText(const Json::Value& value);

// Readers that never throw: a value of another type reads as "" or 0.
std::string JsonText(const Json::Value& value);
std::int64_t JsonInt64(const Json::Value& value);

#endif  // PLATFORM_JSON_TEXT_H_
