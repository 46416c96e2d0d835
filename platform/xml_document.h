// XML document model: a small owned tree of elements and attributes, loaded
// from a file or a text and written back as indented XML.
//
// tinyxml2 does the parsing; the model copies what it needs and keeps no
// tinyxml2 object. Output is the declaration line
// <?xml version="1.0" encoding="UTF-8"?> and the root element serialised at
// depth 0 (see PLXmlElement::Serialize), with line feeds only.
//
// Failures are reported through an XmlError and an empty result or false;
// nothing is thrown for bad input. An empty result always comes with a
// non-zero code. Codes set here:
//   1  "XML Document does not begin with xml declaration"
//   1  "XML Document could not be parsed correctly"
//   7  "Could not open file for reading: " + path
//   7  "Could not open file for writing: " + path
#ifndef VX_PLATFORM_XML_DOCUMENT_H_
#define VX_PLATFORM_XML_DOCUMENT_H_

#include <array>
#include <memory>
#include <string>

#include "platform/xml_element.h"
#include "platform/xml_error.h"
#include "platform/xml_node.h"

namespace PLLibrary {

class PLXmlDocument {
 public:
  explicit PLXmlDocument(std::unique_ptr<PLXmlElement> root);
  virtual ~PLXmlDocument();

  PLXmlDocument(const PLXmlDocument&) = delete;
  PLXmlDocument& operator=(const PLXmlDocument&) = delete;

  // Reads the whole file (UTF-8 path) and parses it.
  static std::unique_ptr<PLXmlDocument> LoadFile(const std::string& path, XmlError& error);

  // The text must begin with "<?xml" at its first byte (no byte-order mark,
  // no white space). Invalid UTF-8 and control characters other than tab,
  // line feed and carriage return become U+FFFD; a zero byte ends the text.
  // The bytes that a character reference in a value gives are treated alike
  // (a lone surrogate's three bytes become three U+FFFD), so a loaded value
  // saves and loads again as it is.
  // The first top-level element becomes the root; everything else at the top
  // level is dropped. An element's value is the text of its first child node
  // when that is text or CDATA; other text, comments and processing
  // instructions are dropped. A text that the first child element follows
  // loses the line feed and indentation that ToString writes there, so what
  // ToString wrote loads as the same document.
  static std::unique_ptr<PLXmlDocument> Parse(std::string text, XmlError& error);

  // LoadFile, for a file that should hold expected (just saved, say). True
  // when the file loads: *other is then null when it loads as a document
  // equal to expected (the same elements, values and attributes in the same
  // order), else the copy LoadFile would make. False, with the error, when
  // it does not load. expected is only read, so other threads may read it
  // meanwhile.
  static bool LoadFileExpecting(const std::string& path, const PLXmlDocument& expected,
                                std::unique_ptr<PLXmlDocument>* other, XmlError& error);

  // Gives back a document that LoadFile or Parse returned and that nothing
  // has changed since, so that the next LoadFile or Parse of the very same
  // text (compared by a BLAKE2b digest) returns it in place of parsing the
  // text again: a sync reads a project and then opens it again to write it
  // back. The process keeps one such document until the next LoadFile or
  // Parse, which takes it or drops it. LoadFileExpecting always parses.
  // Documents of texts over VXSpareXmlParser::kMostKeptTextBytes are not
  // kept. Safe to call from any thread.
  static void KeepUnchanged(std::unique_ptr<PLXmlDocument> document);

  PLXmlElement* Root() const { return _root.get(); }

  std::string ToString() const;

  // Writes the text ToString gives whole to a temporary file beside the
  // target and then replaces the target with it, so the old file stays as it
  // was when any step fails. False (code 7) on any failure.
  bool SaveFile(const std::string& path, XmlError& error) const;

 private:
  // Appends the declaration and the root's serialised text.
  void AppendText(std::string& text) const;
  // Parse into *document, which stays null when expected is given and the
  // text loads as a document equal to it; text is left sanitised.
  static bool Load(std::string& text, const PLXmlDocument* expected, std::unique_ptr<PLXmlDocument>* document,
                   XmlError& error);
  // LoadFile or LoadFileExpecting.
  static bool LoadFileInto(const std::string& path, const PLXmlDocument* expected,
                           std::unique_ptr<PLXmlDocument>* document, XmlError& error);

  std::unique_ptr<PLXmlElement> _root;
  // The digest of the text the document was loaded from; all zero when it
  // was not loaded or its text was too large to keep it for.
  std::array<unsigned char, 32> _textDigest{};
};

}  // namespace PLLibrary

#endif  // VX_PLATFORM_XML_DOCUMENT_H_
