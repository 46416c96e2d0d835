// Nodes of the XML document model: the common base and the attribute.
//
// All texts are UTF-8 byte strings. Names are never escaped or validated.
// A node is created free (no parent) and gains its parent when an element
// takes it over; the parent link does not own.
#ifndef VX_PLATFORM_XML_NODE_H_
#define VX_PLATFORM_XML_NODE_H_

#include <cstdint>
#include <string>

namespace PLLibrary {

class PLXmlElement;

class PLXmlNode {
 public:
  explicit PLXmlNode(const std::string& name);
  PLXmlNode(const std::string& name, const std::string& value);
  virtual ~PLXmlNode();

  PLXmlNode(const PLXmlNode&) = delete;
  PLXmlNode& operator=(const PLXmlNode&) = delete;

  // The node as XML text; depth is the indentation level of an element.
  virtual std::string Serialize(std::int32_t depth) const = 0;

  const std::string& Name() const { return _name; }
  const std::string& Value() const { return _value; }
  PLXmlElement* Parent() const { return _parent; }
  void SetValue(const std::string& value) { _value = value; }

  // The value as a base-10 integer (leading white space and a sign allowed,
  // trailing characters ignored); 0 when there are no digits or the number
  // does not fit in 32 bits.
  std::int32_t IntValue() const;
  // The value as a float (trailing characters ignored); 0 when it does not
  // convert.
  float FloatValue() const;

 private:
  friend class PLXmlElement;

  PLXmlElement* _parent = nullptr;
  std::string _name;
  std::string _value;
};

class PLXmlAttribute : public PLXmlNode {
 public:
  using PLXmlNode::PLXmlNode;

  // name="value" with the value escaped; the depth is not used.
  std::string Serialize(std::int32_t depth) const override;
  // Serialize appended to text.
  void AppendSerialized(std::string& text) const;
};

}  // namespace PLLibrary

#endif  // VX_PLATFORM_XML_NODE_H_
