/*
 * Moves command fields into and out of a CefListValue by position: the writer puts each value at
 * the next index, and the reader checks each index's presence and type before taking it.
 */
#include "standins/cef/src/renderer_commands.h"

namespace cefstandin {

void CommandWriter::operator()(const CefRefPtr<CefListValue>& value) {
  list_->SetList(next_++, value ? value->Copy() : CefListValue::Create());
}

// Checks without advancing; a typed reader advances only after its read, and once ok_ is false
// every later field is left as it was.
bool CommandReader::Take(cef_value_type_t type) {
  if (!ok_) return false;
  if (!list_ || next_ >= list_->GetSize() || list_->GetType(next_) != type) {
    ok_ = false;
    return false;
  }
  return true;
}

void CommandReader::operator()(int& value) {
  if (Take(VTYPE_INT)) value = list_->GetInt(next_++);
}

void CommandReader::operator()(bool& value) {
  if (Take(VTYPE_BOOL)) value = list_->GetBool(next_++);
}

void CommandReader::operator()(std::string& value) {
  if (Take(VTYPE_STRING)) value = list_->GetString(next_++).ToString();
}

void CommandReader::operator()(CefRefPtr<CefListValue>& value) {
  if (Take(VTYPE_LIST)) value = list_->GetList(next_++);
}

}  // namespace cefstandin
