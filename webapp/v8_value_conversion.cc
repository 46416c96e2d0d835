#include "webapp/v8_value_conversion.h"

#include <vector>

namespace vexatimeline {
namespace renderer {
namespace {

// Stores `value` at `index`; the entry stays null when nothing fits. `depth`
// is the level a container value would have.
void CopyToListEntry(CefRefPtr<CefV8Value> value, CefRefPtr<CefListValue> list, size_t index,
                     int depth) {
  if (!value) return;
  if (value->IsBool()) {
    list->SetBool(index, value->GetBoolValue());
  } else if (value->IsInt() || value->IsUInt()) {
    list->SetInt(index, value->GetIntValue());
  } else if (value->IsDouble()) {
    list->SetDouble(index, value->GetDoubleValue());
  } else if (value->IsNull()) {
    list->SetNull(index);
  } else if (value->IsString() || value->IsDate()) {
    list->SetString(index, value->GetStringValue());
  } else if (depth > kMaxV8ConversionDepth) {
    return;
  } else if (value->IsArray()) {
    CefRefPtr<CefListValue> child = CefListValue::Create();
    CopyV8ArrayToList(value, child, depth);
    list->SetList(index, child);
  } else if (value->IsObject()) {
    CefRefPtr<CefDictionaryValue> child = CefDictionaryValue::Create();
    CopyV8ObjectToDictionary(value, child, depth);
    list->SetDictionary(index, child);
  }
}

}  // namespace

void CopyV8ArgumentsToList(const CefV8ValueList& arguments, CefRefPtr<CefListValue> list) {
  if (arguments.empty()) return;
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) CopyToListEntry(arguments[i], list, i, 1);
}

void CopyV8ArrayToList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> list, int depth) {
  int length = source->GetArrayLength();
  if (length <= 0) return;
  list->SetSize(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    CopyToListEntry(source->GetValue(i), list, static_cast<size_t>(i), depth + 1);
  }
}

void CopyV8ObjectToDictionary(CefRefPtr<CefV8Value> source,
                              CefRefPtr<CefDictionaryValue> dictionary, int depth) {
  std::vector<CefString> keys;
  if (!source->GetKeys(keys)) return;
  for (const CefString& key : keys) {
    CefRefPtr<CefV8Value> value = source->GetValue(key);
    if (!value) continue;
    // Unlike in lists, the number tests start with the double one, so every
    // number arrives as a double.
    if (value->IsBool()) {
      dictionary->SetBool(key, value->GetBoolValue());
    } else if (value->IsDouble()) {
      dictionary->SetDouble(key, value->GetDoubleValue());
    } else if (value->IsInt() || value->IsUInt()) {
      dictionary->SetInt(key, value->GetIntValue());
    } else if (value->IsNull()) {
      dictionary->SetNull(key);
    } else if (value->IsString() || value->IsDate()) {
      dictionary->SetString(key, value->GetStringValue());
    } else if (depth + 1 > kMaxV8ConversionDepth) {
      continue;
    } else if (value->IsArray()) {
      CefRefPtr<CefListValue> child = CefListValue::Create();
      CopyV8ArrayToList(value, child, depth + 1);
      dictionary->SetList(key, child);
    } else if (value->IsObject()) {
      CefRefPtr<CefDictionaryValue> child = CefDictionaryValue::Create();
      CopyV8ObjectToDictionary(value, child, depth + 1);
      dictionary->SetDictionary(key, child);
    }
  }
}

}  // namespace renderer
}  // namespace vexatimeline
