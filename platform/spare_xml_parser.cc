/*
 * Lends the process's one tinyxml2 document through VXProcessSpare; the destructor clears and
 * returns it unless a parse was too large.
 */
#include "platform/spare_xml_parser.h"

#include <algorithm>
#include <utility>

#include "platform/process_spare.h"

VXSpareXmlParser::VXSpareXmlParser() : _document(VXProcessSpare<tinyxml2::XMLDocument>::Take()) {
  if (!_document) _document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

VXSpareXmlParser::~VXSpareXmlParser() {
  if (_largestText > kMostKeptTextBytes) return;
  _document->Clear();
  VXProcessSpare<tinyxml2::XMLDocument>::GiveBack(std::move(_document));
}

tinyxml2::XMLError VXSpareXmlParser::Parse(const char* text, std::size_t size) {
  // Several parses keep the largest size, since that decides whether the document is kept.
  _largestText = std::max(_largestText, size);
  return _document->Parse(text, size);
}
