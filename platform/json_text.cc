#include "platform/json_text.h"

#include <memory>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

bool ParseJsonText(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), root, nullptr);
  } catch (const Json::Exception&) {
    // Past its nesting limit the reader throws instead of failing.
    parsed = false;
  }
  if (!parsed) *root = Json::Value();
  return parsed;
}

std::string StyledJsonText(const Json::Value& value) {
  // The styled writer is the one whose layout the files have always had.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::StyledWriter writer;
  return writer.write(value);
#pragma GCC diagnostic pop
}

std::string CompactJsonText(const Json::Value& value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::FastWriter writer;
  return writer.write(value);
#pragma GCC diagnostic pop
}

std::string JsonText(const Json::Value& value) {
  return value.isString() ? value.asString() : std::string();
}

std::int64_t JsonInt64(const Json::Value& value) {
  if (value.isInt64()) return value.asInt64();
  if (value.isUInt64()) return static_cast<std::int64_t>(value.asUInt64());
  if (value.isDouble()) {
    const double d = value.asDouble();
    if (d > -9.2e18 && d < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return 0;
}
