/*
 * Builds and edits an element tree and writes it back as indented XML text. Each element owns its
 * children and attributes through unique pointers and hands out raw pointers, which stay valid
 * when the vectors grow or shift because the nodes live on the heap. Every path that adds a node
 * sets its parent link first, and every path that drops one clears it, so Parent() agrees with the
 * lists. Serialization recurses through the children into one shared string.
 */
#include "platform/xml_element.h"

#include <algorithm>
#include <utility>

#include "platform/encoding_utilities.h"

namespace PLLibrary {
namespace {

// Shared by child and attribute lookup; it scans in list order, so with duplicate names only the
// earliest is returned.
template <typename Node>
Node* FirstNamed(const std::vector<std::unique_ptr<Node>>& nodes, const std::string& name) {
  auto found = std::find_if(nodes.begin(), nodes.end(),
                            [&name](const auto& node) { return node->Name() == name; });
  return found == nodes.end() ? nullptr : found->get();
}

}  // namespace

// Clearing nulls the parent link of each direct child and attribute before they are destroyed;
// each child's own destructor then takes down its subtree.
PLXmlElement::~PLXmlElement() {
  ClearChildren();
  ClearAttributes();
}

std::unique_ptr<PLXmlElement> PLXmlElement::Create(const std::string& name) {
  return std::make_unique<PLXmlElement>(name);
}

std::string PLXmlElement::Serialize(std::int32_t depth) const {
  std::string text;
  AppendSerialized(text, depth);
  return text;
}

void PLXmlElement::AppendSerialized(std::string& text, std::int32_t depth) const {
  // A negative depth indents as 0: depth -2 writes no tabs, and its children, written at depth -1,
  // get none either.
  const std::size_t indent = static_cast<std::size_t>(std::max(depth, 0));
  text.append(indent, '\t');
  text += '<';
  text += Name();
  for (const auto& attribute : _attributes) {
    text += ' ';
    attribute->AppendSerialized(text);
  }
  text += '>';
  AppendXmlEscaped(text, Value());
  if (!_children.empty()) {
    text += '\n';
    for (const auto& child : _children) child->AppendSerialized(text, depth + 1);
    // The closing tag gets the opening tag's indent only when children have pushed it onto its own
    // line.
    text.append(indent, '\t');
  }
  text += "</";
  text += Name();
  text += ">\n";
}

PLXmlElement* PLXmlElement::AddChild(std::unique_ptr<PLXmlElement> child) {
  // child must not be null, since it is dereferenced before being stored.
  child->_parent = this;
  _children.push_back(std::move(child));
  return _children.back().get();
}

PLXmlElement* PLXmlElement::InsertChild(std::unique_ptr<PLXmlElement> child,
                                        std::int32_t index) {
  // An index equal to the child count passes this test and inserts at the end; with 3 children,
  // index 3 and index 7 both append.
  if (index < 0 || static_cast<std::size_t>(index) > _children.size()) {
    return AddChild(std::move(child));
  }
  child->_parent = this;
  return _children.insert(_children.begin() + index, std::move(child))->get();
}

void PLXmlElement::AddChildren(ElementList children) {
  for (auto& child : children) AddChild(std::move(child));
}

std::unique_ptr<PLXmlElement> PLXmlElement::RemoveChild(PLXmlElement* child) {
  auto found = std::find_if(_children.begin(), _children.end(),
                            [child](const auto& held) { return held.get() == child; });
  // Matching is by pointer identity, so a null or foreign pointer leaves the list unchanged.
  if (found == _children.end()) return nullptr;
  std::unique_ptr<PLXmlElement> removed = std::move(*found);
  _children.erase(found);
  removed->_parent = nullptr;
  return removed;
}

void PLXmlElement::ClearChildren() {
  for (auto& child : _children) child->_parent = nullptr;
  _children.clear();
}

void PLXmlElement::ReplaceChildren(ElementList children) {
  ClearChildren();
  AddChildren(std::move(children));
}

PLXmlElement* PLXmlElement::AddChildWithValue(const std::string& name,
                                              const std::string& value) {
  return AddChild(std::make_unique<PLXmlElement>(name, value));
}

PLXmlElement* PLXmlElement::FirstChildNamed(const std::string& name) const {
  return FirstNamed(_children, name);
}

PLXmlElement* PLXmlElement::FindOrCreateChild(const std::string& name) {
  PLXmlElement* child = FirstChildNamed(name);
  return child ? child : AddChild(Create(name));
}

std::vector<PLXmlElement*> PLXmlElement::ChildrenNamed(const std::string& name) const {
  std::vector<PLXmlElement*> found;
  for (const auto& child : _children) {
    if (child->Name() == name) found.push_back(child.get());
  }
  return found;
}

PLXmlAttribute* PLXmlElement::AddAttribute(std::unique_ptr<PLXmlAttribute> attribute) {
  attribute->_parent = this;
  _attributes.push_back(std::move(attribute));
  return _attributes.back().get();
}

void PLXmlElement::ClearAttributes() {
  for (auto& attribute : _attributes) attribute->_parent = nullptr;
  _attributes.clear();
}

void PLXmlElement::ReplaceAttributes(AttributeList attributes) {
  ClearAttributes();
  for (auto& attribute : attributes) AddAttribute(std::move(attribute));
}

PLXmlAttribute* PLXmlElement::AddAttributeWithValue(const std::string& name,
                                                    const std::string& value) {
  return AddAttribute(std::make_unique<PLXmlAttribute>(name, value));
}

PLXmlAttribute* PLXmlElement::AttributeNamed(const std::string& name) const {
  return FirstNamed(_attributes, name);
}

PLXmlAttribute* PLXmlElement::FindOrCreateAttribute(const std::string& name) {
  PLXmlAttribute* attribute = AttributeNamed(name);
  return attribute ? attribute : AddAttributeWithValue(name, "");
}

}  // namespace PLLibrary
