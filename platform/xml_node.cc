#include "platform/xml_node.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/encoding_utilities.h"

namespace PLLibrary {

PLXmlNode::PLXmlNode(const std::string& name) : _name(name) {}

PLXmlNode::PLXmlNode(const std::string& name, const std::string& value)
    : _name(name), _value(value) {}

PLXmlNode::~PLXmlNode() = default;

std::int32_t PLXmlNode::IntValue() const {
  const char* start = _value.c_str();
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE ||
      number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return 0;
  }
  return static_cast<std::int32_t>(number);
}

float PLXmlNode::FloatValue() const {
  const char* start = _value.c_str();
  char* end = nullptr;
  errno = 0;
  const float number = std::strtof(start, &end);
  if (end == start || errno == ERANGE) return 0;
  return number;
}

std::string PLXmlAttribute::Serialize(std::int32_t) const {
  return Name() + "=\"" + XmlEscape(Value()) + "\"";
}

}  // namespace PLLibrary
