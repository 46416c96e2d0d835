// Copies script values into CEF values for a process message.
//
// Numbers follow CEF over V8: a whole number in an argument or an array
// element becomes an INT, any other number a DOUBLE; every number that is an
// object's property becomes a DOUBLE. Strings stay strings, a date becomes
// the empty string (CEF gives no text for it), arrays become lists and other
// objects dictionaries. Undefined and anything else is not stored: a null
// entry in a list, an absent key in a dictionary.
//
// Arrays and objects are followed kMaxV8ConversionDepth levels deep, counted
// from the call's arguments; a deeper one is not stored either, and neither
// is one that contains itself (an array or object already on the way down
// to it), so a cyclic or very deep value cannot exhaust the renderer's
// stack. An object shared by several others is copied at each place, so a
// message may hold at most kMaxV8ConversionValues list entries and
// dictionary members in all; a bigger one is not converted. Renderer main
// thread, inside the values' context.
#ifndef VX_WEBAPP_V8_VALUE_CONVERSION_H_
#define VX_WEBAPP_V8_VALUE_CONVERSION_H_

#include <cstddef>

#include "include/cef_v8.h"
#include "include/cef_values.h"

namespace vexatimeline {
namespace renderer {

constexpr int kMaxV8ConversionDepth = 64;
constexpr size_t kMaxV8ConversionValues = 100000;

// Fills `list`, which is expected empty, with one entry per argument. False
// when the arguments hold more than kMaxV8ConversionValues values: `list`
// then holds a part of them and is not to be sent.
bool CopyV8ArgumentsToList(const CefV8ValueList& arguments, CefRefPtr<CefListValue> list);

}  // namespace renderer
}  // namespace vexatimeline

#endif  // VX_WEBAPP_V8_VALUE_CONVERSION_H_
