#include "platform/xml_document.h"

#include <sodium/crypto_generichash_blake2b.h>
#include <tinyxml2.h>

#include <string_view>
#include <utility>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/process_spare.h"
#include "platform/spare_text_buffer.h"
#include "platform/spare_xml_parser.h"

namespace PLLibrary {
namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The element's text. Between a value and the first child element the
// writer puts a line feed and the child's indentation (one tab per level
// below the root); that layout is no part of the value, so a document saved
// and loaded again keeps its values as they were.
std::string_view ElementValue(const tinyxml2::XMLElement& source, std::int32_t depth) {
  const char* text = source.GetText();
  std::string_view value = text ? text : "";
  const tinyxml2::XMLNode* first = source.FirstChild();
  if (value.empty() || !first->ToText() || first->ToText()->CData() ||
      !first->NextSibling() || first->NextSibling() != source.FirstChildElement()) {
    return value;
  }
  // A line feed and depth + 1 tabs.
  const std::size_t layout = static_cast<std::size_t>(depth) + 2;
  if (value.size() >= layout && value[value.size() - layout] == '\n' &&
      value.find_first_not_of('\t', value.size() - layout + 1) == std::string_view::npos) {
    value.remove_suffix(layout);
  }
  return value;
}

// A value as the model holds it. The text was sanitised before parsing, but a
// character reference can still give a surrogate, a code point past U+10FFFF
// or a control character.
std::string CopyValue(std::string_view value) { return SanitizeUtf8(std::string(value)); }

// Whether CopyValue(source) equals value, without copying a source that
// needs no sanitising.
bool ValueCopiesAs(std::string_view source, const std::string& value) {
  return IsSanitizedUtf8(source) ? value == source : value == CopyValue(source);
}

std::unique_ptr<PLXmlElement> CopyElement(const tinyxml2::XMLElement& source, std::int32_t depth) {
  auto element = std::make_unique<PLXmlElement>(source.Name(), CopyValue(ElementValue(source, depth)));
  for (const tinyxml2::XMLElement* child = source.FirstChildElement(); child;
       child = child->NextSiblingElement()) {
    element->AddChild(CopyElement(*child, depth + 1));
  }
  for (const tinyxml2::XMLAttribute* attribute = source.FirstAttribute(); attribute;
       attribute = attribute->Next()) {
    element->AddAttributeWithValue(attribute->Name(), CopyValue(attribute->Value()));
  }
  return element;
}

// Whether CopyElement(source, depth) would give an element equal to element.
bool CopiesAs(const tinyxml2::XMLElement& source, const PLXmlElement& element, std::int32_t depth) {
  if (element.Name() != source.Name() || !ValueCopiesAs(ElementValue(source, depth), element.Value())) return false;
  const PLXmlElement::AttributeList& attributes = element.Attributes();
  std::size_t a = 0;
  for (const tinyxml2::XMLAttribute* attribute = source.FirstAttribute(); attribute;
       attribute = attribute->Next(), ++a) {
    if (a == attributes.size() || attributes[a]->Name() != attribute->Name() ||
        !ValueCopiesAs(attribute->Value(), attributes[a]->Value())) {
      return false;
    }
  }
  if (a != attributes.size()) return false;
  const PLXmlElement::ElementList& children = element.Children();
  std::size_t c = 0;
  for (const tinyxml2::XMLElement* child = source.FirstChildElement(); child;
       child = child->NextSiblingElement(), ++c) {
    if (c == children.size() || !CopiesAs(*child, *children[c], depth + 1)) return false;
  }
  return c == children.size();
}

// The length of the element's serialised text but for what escaping adds:
// room enough for ToString's text, which is megabytes for a large project.
std::size_t UnescapedSerializedSize(const PLXmlElement& element, std::size_t depth) {
  std::size_t size = depth + element.Name().size() * 2 + element.Value().size() + 6;
  for (const auto& attribute : element.Attributes()) size += attribute->Name().size() + attribute->Value().size() + 4;
  if (!element.Children().empty()) {
    size += depth + 1;
    for (const auto& child : element.Children()) size += UnescapedSerializedSize(*child, depth + 1);
  }
  return size;
}

using TextDigest = std::array<unsigned char, 32>;

// All zero for a text over the size whose parser the process keeps: its
// document, many times the text's size, is not kept either.
TextDigest DigestOf(const std::string& text) {
  TextDigest digest{};
  if (text.size() <= VXSpareXmlParser::kMostKeptTextBytes) {
    crypto_generichash_blake2b(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.data()),
                               text.size(), nullptr, 0);
  }
  return digest;
}

void Fail(XmlError& error, std::int32_t code, const std::string& message) {
  error.code = code;
  error.message = message;
}

}  // namespace

PLXmlDocument::PLXmlDocument(std::unique_ptr<PLXmlElement> root) : _root(std::move(root)) {}

PLXmlDocument::~PLXmlDocument() = default;

std::unique_ptr<PLXmlDocument> PLXmlDocument::LoadFile(const std::string& path,
                                                       XmlError& error) {
  std::unique_ptr<PLXmlDocument> document;
  LoadFileInto(path, nullptr, &document, error);
  return document;
}

bool PLXmlDocument::LoadFileExpecting(const std::string& path, const PLXmlDocument& expected,
                                      std::unique_ptr<PLXmlDocument>* other, XmlError& error) {
  return LoadFileInto(path, &expected, other, error);
}

bool PLXmlDocument::LoadFileInto(const std::string& path, const PLXmlDocument* expected,
                                 std::unique_ptr<PLXmlDocument>* document, XmlError& error) {
  document->reset();
  VXSpareTextBuffer buffer;
  if (!g_fileSystem->ReadTextFileInto(path, &buffer.Text())) {
    Fail(error, 7, "Could not open file for reading: " + path);
    return false;
  }
  return Load(buffer.Text(), expected, document, error);
}

std::unique_ptr<PLXmlDocument> PLXmlDocument::Parse(std::string text, XmlError& error) {
  std::unique_ptr<PLXmlDocument> document;
  Load(text, nullptr, &document, error);
  return document;
}

void PLXmlDocument::KeepUnchanged(std::unique_ptr<PLXmlDocument> document) {
  if (document && document->_textDigest != TextDigest{}) VXProcessSpare<PLXmlDocument>::GiveBack(std::move(document));
}

bool PLXmlDocument::Load(std::string& text, const PLXmlDocument* expected, std::unique_ptr<PLXmlDocument>* document,
                         XmlError& error) {
  TextDigest digest{};
  if (!expected) {
    digest = DigestOf(text);
    std::unique_ptr<PLXmlDocument> kept = VXProcessSpare<PLXmlDocument>::Take();
    if (kept && digest != TextDigest{} && kept->_textDigest == digest) {
      *document = std::move(kept);
      return true;
    }
  }
  text = SanitizeUtf8(std::move(text));
  if (text.compare(0, 5, "<?xml") != 0) {
    Fail(error, 1, "XML Document does not begin with xml declaration");
    return false;
  }
  VXSpareXmlParser parser;
  const tinyxml2::XMLElement* root = nullptr;
  if (parser.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) {
    root = parser.Document().FirstChildElement();
  }
  // A declaration with nothing after it parses, but gives no document.
  if (!root) {
    Fail(error, 1, "XML Document could not be parsed correctly");
    return false;
  }
  if (!expected || !expected->Root() || !CopiesAs(*root, *expected->Root(), 0)) {
    *document = std::make_unique<PLXmlDocument>(CopyElement(*root, 0));
    (*document)->_textDigest = digest;
  }
  return true;
}

void PLXmlDocument::AppendText(std::string& text) const {
  const std::size_t size = UnescapedSerializedSize(*_root, 0);
  // Entities may add a little.
  text.reserve(text.size() + sizeof kDeclaration + size + size / 32);
  text += kDeclaration;
  _root->AppendSerialized(text, 0);
}

std::string PLXmlDocument::ToString() const {
  std::string text;
  AppendText(text);
  return text;
}

bool PLXmlDocument::SaveFile(const std::string& path, XmlError& error) const {
  VXSpareTextBuffer buffer;
  AppendText(buffer.Text());
  if (!g_fileSystem->WriteTextFile(path, buffer.Text())) {
    Fail(error, 7, "Could not open file for writing: " + path);
    return false;
  }
  return true;
}

}  // namespace PLLibrary
