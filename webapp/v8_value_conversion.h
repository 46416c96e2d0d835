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
// from the call's arguments; a deeper one is not stored either, so a cyclic
// or very deep value cannot exhaust the renderer's stack. Renderer main
// thread, inside the values' context.
#ifndef VX_WEBAPP_V8_VALUE_CONVERSION_H_
#define VX_WEBAPP_V8_VALUE_CONVERSION_H_

#include "include/cef_v8.h"
#include "include/cef_values.h"

namespace vexatimeline {
namespace renderer {

constexpr int kMaxV8ConversionDepth = 64;

// Fills `list`, which is expected empty, with one entry per argument.
void CopyV8ArgumentsToList(const CefV8ValueList& arguments, CefRefPtr<CefListValue> list);
// `depth` is the level of `source` itself; an argument is at level 1.
void CopyV8ArrayToList(CefRefPtr<CefV8Value> source, CefRefPtr<CefListValue> list, int depth = 1);
void CopyV8ObjectToDictionary(CefRefPtr<CefV8Value> source,
                              CefRefPtr<CefDictionaryValue> dictionary, int depth = 1);

}  // namespace renderer
}  // namespace vexatimeline

#endif  // VX_WEBAPP_V8_VALUE_CONVERSION_H_
