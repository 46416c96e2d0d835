/*
 * Holds the name and value storage shared by elements and attributes, with numeric readers of the
 * value and the attribute's text form.
 */
#include "platform/xml_node.h"

#include <cerrno>
#include <cstdlib>

#include "platform/encoding_utilities.h"
#include "platform/number_text.h"

namespace PLLibrary {

PLXmlNode::PLXmlNode(const std::string& name) : _name(name) {}

PLXmlNode::PLXmlNode(const std::string& name, const std::string& value)
    : _name(name), _value(value) {}

PLXmlNode::~PLXmlNode() = default;

std::int32_t PLXmlNode::IntValue() const { return Int32OfText(_value); }

float PLXmlNode::FloatValue() const {
  const char* start = _value.c_str();
  char* end = nullptr;
  // strtof sets errno only on failure, so it is cleared first; an overflow such as "1e50" gives 0,
  // while "2.5px" gives 2.5 because trailing text is ignored.
  errno = 0;
  const float number = std::strtof(start, &end);
  if (end == start || errno == ERANGE) return 0;
  return number;
}

std::string PLXmlAttribute::Serialize(std::int32_t) const {
  std::string text;
  AppendSerialized(text);
  return text;
}

void PLXmlAttribute::AppendSerialized(std::string& text) const {
  text += Name();
  text += "=\"";
  AppendXmlEscaped(text, Value());
  text += '"';
}

}  // namespace PLLibrary
