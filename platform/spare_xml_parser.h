// A tinyxml2 document to parse one text into, as PLXmlDocument parses:
// entities processed, white space kept.
//
// tinyxml2 takes a document's nodes from pools of small blocks that the
// document keeps until it is destroyed. A new document for each parse of a
// text of megabytes allocates tens of megabytes of fresh pages, and under
// Wine the first touch of each costs more than the parse puts into it. The
// process keeps one document and lends it to one parse at a time, so its
// pools serve the next parse; a parse that finds it lent out gets a document
// of its own. The pools grow to about five times the largest text parsed, so
// a document that has parsed more than kMostKeptTextBytes is not kept.
// Safe to use from any thread.
#ifndef VX_PLATFORM_SPARE_XML_PARSER_H_
#define VX_PLATFORM_SPARE_XML_PARSER_H_

#include <cstddef>
#include <memory>

#include <tinyxml2.h>

class VXSpareXmlParser {
 public:
  static constexpr std::size_t kMostKeptTextBytes = 8 * 1024 * 1024;

  // Borrows the process's document, or makes one.
  VXSpareXmlParser();
  // Clears the document and gives it back for the next parse.
  ~VXSpareXmlParser();

  VXSpareXmlParser(const VXSpareXmlParser&) = delete;
  VXSpareXmlParser& operator=(const VXSpareXmlParser&) = delete;

  // The document holds what it parsed until this object ends.
  tinyxml2::XMLError Parse(const char* text, std::size_t size);
  const tinyxml2::XMLDocument& Document() const { return *_document; }

 private:
  std::unique_ptr<tinyxml2::XMLDocument> _document;
  std::size_t _largestText = 0;
};

#endif  // VX_PLATFORM_SPARE_XML_PARSER_H_
