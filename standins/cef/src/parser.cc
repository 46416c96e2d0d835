/*
 * Implements CefParseJSON and CefParseJSONAndReturnError on jsoncpp. A strict reader, loosened to
 * accept any top-level value and duplicate keys, and trailing commas when the option asks for
 * them, parses the text. Convert then walks the jsoncpp tree recursively into CefValue,
 * CefListValue and CefDictionaryValue. On failure, the error variant reduces jsoncpp's report to
 * its first message on one line.
 */
#include "include/cef_parser.h"

#include <json/json.h>

#include <memory>

namespace {

CefRefPtr<CefValue> Convert(const Json::Value& json);

CefRefPtr<CefListValue> ConvertArray(const Json::Value& json) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  // Sizing the list first lets SetValue fill each index in turn.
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
    // Integers beyond int range, such as 3000000000, become doubles rather than wrapping.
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
    // Nulls leave the value as CefValue::Create made it.
    default:
      break;
  }
  return value;
}

CefRefPtr<CefValue> Parse(const CefString& json_string, cef_json_parser_options_t options,
                          std::string* errors) {
  Json::CharReaderBuilder builder;
  // Strict mode turns off jsoncpp's extensions such as comments and makes trailing text an error.
  // The settings below then relax only the named rules.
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
  // On failure, jsoncpp's report goes into `errors` and the caller gets null.
  if (!reader->parse(text.data(), text.data() + text.size(), &root, errors))
    return nullptr;
  return Convert(root);
}

}  // namespace

CefRefPtr<CefValue> CefParseJSON(const CefString& json_string,
                                 cef_json_parser_options_t options) {
  // The report is thrown away; only a null result signals the failure.
  std::string errors;
  return Parse(json_string, options, &errors);
}

CefRefPtr<CefValue> CefParseJSONAndReturnError(const CefString& json_string,
                                               cef_json_parser_options_t options,
                                               cef_json_parser_error_t& error_code_out,
                                               CefString& error_msg_out) {
  std::string errors;
  CefRefPtr<CefValue> value = Parse(json_string, options, &errors);
  if (value) {
    error_code_out = JSON_NO_ERROR;
    error_msg_out.clear();
    return value;
  }
  // jsoncpp's first report, "* Line 1, Column 2\n  Syntax error: ...", on one line.
  std::string message = errors.substr(0, errors.find("\n*", 1));
  if (message.compare(0, 2, "* ") == 0) message.erase(0, 2);
  std::string one_line;
  for (char c : message) {
    const bool space = c == '\n' || c == ' ';
    if (!space) one_line += c;
    else if (!one_line.empty() && one_line.back() != ' ') one_line += ' ';
  }
  while (!one_line.empty() && one_line.back() == ' ') one_line.pop_back();
  // A report that is empty after trimming still yields a message.
  message = one_line.empty() ? std::string("Syntax error.") : one_line;
  error_code_out = JSON_SYNTAX_ERROR;
  error_msg_out = message;
  return nullptr;
}
