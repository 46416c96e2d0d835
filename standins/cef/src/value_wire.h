// The byte form of values on the channel between a browser and a renderer.
// Every value is written out in full, so the receiver gets copies.

#ifndef STANDINS_CEF_SRC_VALUE_WIRE_H_
#define STANDINS_CEF_SRC_VALUE_WIRE_H_

#include <string>

#include "include/cef_values.h"

namespace cefstandin {

// One command: a name and its arguments.
std::string EncodeCommand(const std::string& name, CefRefPtr<CefListValue> args);
// False when `bytes` is not a whole, well-formed command.
bool DecodeCommand(const std::string& bytes, std::string* name,
                   CefRefPtr<CefListValue>* args);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_VALUE_WIRE_H_
