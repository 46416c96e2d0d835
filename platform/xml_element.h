// Element of the XML document model: a node with an ordered list of owned
// child elements and an ordered list of owned attributes. Its value is its
// text content.
//
// Every node in an element's lists has that element as its parent and is in
// no other list. Attribute names need not be unique. Lookups by name compare
// byte for byte (case-sensitive) and give the first match or null.
#ifndef VX_PLATFORM_XML_ELEMENT_H_
#define VX_PLATFORM_XML_ELEMENT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml_node.h"

namespace PLLibrary {

class PLXmlElement : public PLXmlNode {
 public:
  using ElementList = std::vector<std::unique_ptr<PLXmlElement>>;
  using AttributeList = std::vector<std::unique_ptr<PLXmlAttribute>>;

  using PLXmlNode::PLXmlNode;
  ~PLXmlElement() override;

  static std::unique_ptr<PLXmlElement> Create(const std::string& name);

  // One line "<name attrs>value</name>" when there are no children; with
  // children the value follows the opening tag, then one line per child at
  // depth + 1 and the closing tag. One tab per depth level, line feeds only,
  // never the self-closing form.
  std::string Serialize(std::int32_t depth) const override;
  // Serialize(depth) appended to text, the whole tree into the one string.
  void AppendSerialized(std::string& text, std::int32_t depth) const;

  const ElementList& Children() const { return _children; }
  const AttributeList& Attributes() const { return _attributes; }

  // The Add and Insert operations take the node over, make this element its
  // parent and give it back as a non-owning pointer.
  PLXmlElement* AddChild(std::unique_ptr<PLXmlElement> child);
  // Inserts before the child at index; an index below 0 or above the number
  // of children appends.
  PLXmlElement* InsertChild(std::unique_ptr<PLXmlElement> child, std::int32_t index);
  void AddChildren(ElementList children);
  // Gives the child back owned and without parent; empty when it is not a
  // child of this element.
  std::unique_ptr<PLXmlElement> RemoveChild(PLXmlElement* child);
  void ClearChildren();
  void ReplaceChildren(ElementList children);
  PLXmlElement* AddChildWithValue(const std::string& name, const std::string& value);
  PLXmlElement* FirstChildNamed(const std::string& name) const;
  PLXmlElement* FindOrCreateChild(const std::string& name);
  std::vector<PLXmlElement*> ChildrenNamed(const std::string& name) const;

  // Appends even when an attribute of the same name exists.
  PLXmlAttribute* AddAttribute(std::unique_ptr<PLXmlAttribute> attribute);
  void ClearAttributes();
  void ReplaceAttributes(AttributeList attributes);
  PLXmlAttribute* AddAttributeWithValue(const std::string& name, const std::string& value);
  PLXmlAttribute* AttributeNamed(const std::string& name) const;
  PLXmlAttribute* FindOrCreateAttribute(const std::string& name);

 private:
  ElementList _children;
  AttributeList _attributes;
};

}  // namespace PLLibrary

#endif  // VX_PLATFORM_XML_ELEMENT_H_
