/*
 * Null-tolerant readers over the XML model: each lookup first checks for a null element or an
 * absent node and falls back to null or a shared empty string, so chained calls such as
 * FirstChild(FirstChild(item, a), b) need no checks between steps.
 */
#include "scrivener/binder_xml.h"

using PLLibrary::PLXmlAttribute;
using PLLibrary::PLXmlElement;

bool HasAttribute(const PLXmlElement* element, const std::string& name) {
  return element != nullptr && element->AttributeNamed(name) != nullptr;
}

std::string AttributeText(const PLXmlElement* element, const std::string& name) {
  return AttributeValue(element, name);
}

std::string ChildText(const PLXmlElement* element, const std::string& name) {
  return ChildValue(element, name);
}

// The string is allocated once and never destroyed, so references handed out by AttributeValue and
// ChildValue stay valid even during static destruction.
const std::string& NoText() {
  static const std::string* const none = new std::string();
  return *none;
}

PLXmlElement* FirstChild(const PLXmlElement* element, const std::string& name) {
  return element != nullptr ? element->FirstChildNamed(name) : nullptr;
}

const std::string& AttributeValue(const PLXmlElement* element, const std::string& name) {
  const PLXmlAttribute* attribute = element != nullptr ? element->AttributeNamed(name) : nullptr;
  return attribute != nullptr ? attribute->Value() : NoText();
}

const std::string& ChildValue(const PLXmlElement* element, const std::string& name) {
  const PLXmlElement* child = FirstChild(element, name);
  return child != nullptr ? child->Value() : NoText();
}
