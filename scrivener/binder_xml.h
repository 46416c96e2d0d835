// Small readers over the binder file's XML model. A missing element,
// attribute or child reads as the empty string; of several like-named
// children the first counts.
#ifndef VX_SCRIVENER_BINDER_XML_H_
#define VX_SCRIVENER_BINDER_XML_H_

#include <string>

#include "platform/xml_element.h"

// Whether element (may be null) has an attribute of that name.
bool HasAttribute(const PLLibrary::PLXmlElement* element, const std::string& name);
// The attribute's text; empty when element is null or has no such attribute.
std::string AttributeText(const PLLibrary::PLXmlElement* element, const std::string& name);
// The text of the first child of that name; empty when there is none.
std::string ChildText(const PLLibrary::PLXmlElement* element, const std::string& name);
// The first child of that name, or null (also for a null element).
PLLibrary::PLXmlElement* FirstChild(const PLLibrary::PLXmlElement* element, const std::string& name);

// A shared empty string, for functions that give a reference to a text.
const std::string& NoText();

// AttributeText and ChildText without a copy: the node's own value, or
// NoText(). Valid while that node lives and keeps its value.
const std::string& AttributeValue(const PLLibrary::PLXmlElement* element, const std::string& name);
const std::string& ChildValue(const PLLibrary::PLXmlElement* element, const std::string& name);

// visit(child) for each child of element with that name, in document order,
// without collecting them first. visit must not add or remove children of
// element.
template <typename Visit>
void ForEachChildNamed(const PLLibrary::PLXmlElement& element, const std::string& name, Visit visit) {
  for (const auto& child : element.Children()) {
    if (child->Name() == name) visit(child.get());
  }
}

#endif  // VX_SCRIVENER_BINDER_XML_H_
