#include "scrivener/binder_xml.h"

using PLLibrary::PLXmlAttribute;
using PLLibrary::PLXmlElement;

bool HasAttribute(const PLXmlElement* element, const std::string& name) {
  return element != nullptr && element->AttributeNamed(name) != nullptr;
}

std::string AttributeText(const PLXmlElement* element, const std::string& name) {
  const PLXmlAttribute* attribute = element != nullptr ? element->AttributeNamed(name) : nullptr;
  return attribute != nullptr ? attribute->Value() : std::string();
}

std::string ChildText(const PLXmlElement* element, const std::string& name) {
  const PLXmlElement* child = FirstChild(element, name);
  return child != nullptr ? child->Value() : std::string();
}

PLXmlElement* FirstChild(const PLXmlElement* element, const std::string& name) {
  return element != nullptr ? element->FirstChildNamed(name) : nullptr;
}
