#include "platform/spare_xml_parser.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

std::mutex& SpareLock() {
  static std::mutex lock;
  return lock;
}

// The document no parse holds; null while it is lent out.
std::unique_ptr<tinyxml2::XMLDocument>& Spare() {
  static auto* const spare = new std::unique_ptr<tinyxml2::XMLDocument>();
  return *spare;
}

}  // namespace

VXSpareXmlParser::VXSpareXmlParser() {
  {
    std::lock_guard<std::mutex> hold(SpareLock());
    _document = std::move(Spare());
  }
  if (!_document) _document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
}

VXSpareXmlParser::~VXSpareXmlParser() {
  if (_largestText > kMostKeptTextBytes) return;
  _document->Clear();
  std::lock_guard<std::mutex> hold(SpareLock());
  if (!Spare()) Spare() = std::move(_document);
}

tinyxml2::XMLError VXSpareXmlParser::Parse(const char* text, std::size_t size) {
  _largestText = std::max(_largestText, size);
  return _document->Parse(text, size);
}
