#include "include/cef_parser.h"

#include <json/json.h>

#include <memory>

namespace {

CefRefPtr<CefValue> Convert(const Json::Value& json);

CefRefPtr<CefListValue> ConvertArray(const Json::Value& json) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetSize(json.size());
  for (Json::ArrayIndex i = 0; i < json.size(); ++i)
    list->SetValue(i, Convert(json[i]));
  return list;
}

CefRefPtr<CefDictionaryValue> ConvertObject(const Json::Value& json) {
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  for (auto it = json.begin(); it != json.end(); ++it)
    dict->SetValue(it.name(), Convert(*it));
  return dict;
}

CefRefPtr<CefValue> Convert(const Json::Value& json) {
  CefRefPtr<CefValue> value = CefValue::Create();
  switch (json.type()) {
    case Json::booleanValue:
      value->SetBool(json.asBool());
      break;
    case Json::intValue:
    case Json::uintValue:
      // As Chromium's reader: an integer literal that fits an int is an INT.
      if (json.isInt())
        value->SetInt(json.asInt());
      else
        value->SetDouble(json.asDouble());
      break;
    case Json::realValue:
      value->SetDouble(json.asDouble());
      break;
    case Json::stringValue:
      value->SetString(json.asString());
      break;
    case Json::arrayValue:
      value->SetList(ConvertArray(json));
      break;
    case Json::objectValue:
      value->SetDictionary(ConvertObject(json));
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

CefRefPtr<CefValue> CefParseJSON(const CefString& json_string,
                                 cef_json_parser_options_t options) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder.settings_["allowTrailingCommas"] =
      (options & JSON_PARSER_ALLOW_TRAILING_COMMAS) != 0;
  // RFC JSON may have any value at the top level; as in Chromium, a later
  // duplicate key replaces the earlier one.
  builder.settings_["strictRoot"] = false;
  builder.settings_["rejectDupKeys"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string text = json_string.ToString();
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
    return nullptr;
  return Convert(root);
}
