#include "webapp/v8_value_conversion.h"

#include <vector>

namespace vexatimeline {
namespace renderer {
namespace {

// One message's conversion: the arrays and objects on the way down to the
// value being copied, and how many entries the message holds so far.
class V8Conversion {
 public:
  // Counts `count` more entries; false, for good, once they are too many.
  bool Reserve(size_t count) {
    if (_tooBig || count > kMaxV8ConversionValues - _entries) {
      _tooBig = true;
      return false;
    }
    _entries += count;
    return true;
  }
  bool TooBig() const { return _tooBig; }

  // Stores `value` at `index`; the entry stays null when nothing fits.
  // `depth` is the level a container value would have.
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
    } else if (!MayEnter(value, depth)) {
      return;
    } else if (value->IsArray()) {
      CefRefPtr<CefListValue> child = CefListValue::Create();
      CopyArray(value, child, depth);
      list->SetList(index, child);
    } else if (value->IsObject()) {
      CefRefPtr<CefDictionaryValue> child = CefDictionaryValue::Create();
      CopyObject(value, child, depth);
      list->SetDictionary(index, child);
    }
  }

 private:
  // Whether a container at `depth` is copied: not below the depth limit,
  // not inside itself, and not once the message is too big.
  bool MayEnter(CefRefPtr<CefV8Value> value, int depth) {
    if (_tooBig || depth > kMaxV8ConversionDepth) return false;
    for (const CefRefPtr<CefV8Value>& enclosing : _path) {
      if (enclosing->IsSame(value)) return false;
    }
    return true;
  }

  void CopyArray(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> list, int depth) {
    const int length = source->GetArrayLength();
    if (length <= 0 || !Reserve(static_cast<size_t>(length))) return;
    _path.push_back(source);
    list->SetSize(static_cast<size_t>(length));
    for (int i = 0; i < length && !_tooBig; ++i) {
      CopyToListEntry(source->GetValue(i), list, static_cast<size_t>(i), depth + 1);
    }
    _path.pop_back();
  }

  void CopyObject(CefRefPtr<CefV8Value> source, CefRefPtr<CefDictionaryValue> dictionary,
                  int depth) {
    std::vector<CefString> keys;
    if (!source->GetKeys(keys) || !Reserve(keys.size())) return;
    _path.push_back(source);
    for (const CefString& key : keys) {
      if (_tooBig) break;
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
      } else if (!MayEnter(value, depth + 1)) {
        continue;
      } else if (value->IsArray()) {
        CefRefPtr<CefListValue> child = CefListValue::Create();
        CopyArray(value, child, depth + 1);
        dictionary->SetList(key, child);
      } else if (value->IsObject()) {
        CefRefPtr<CefDictionaryValue> child = CefDictionaryValue::Create();
        CopyObject(value, child, depth + 1);
        dictionary->SetDictionary(key, child);
      }
    }
    _path.pop_back();
  }

  std::vector<CefRefPtr<CefV8Value>> _path;
  size_t _entries = 0;
  bool _tooBig = false;
};

}  // namespace

bool CopyV8ArgumentsToList(const CefV8ValueList& arguments, CefRefPtr<CefListValue> list) {
  V8Conversion conversion;
  if (arguments.empty()) return true;
  if (!conversion.Reserve(arguments.size())) return false;
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size() && !conversion.TooBig(); ++i)
    conversion.CopyToListEntry(arguments[i], list, i, 1);
  return !conversion.TooBig();
}

}  // namespace renderer
}  // namespace vexatimeline
