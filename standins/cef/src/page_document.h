// What the stand-in takes from an HTML document: its title and its scripts
// in document order. Markup is otherwise ignored.

#ifndef STANDINS_CEF_SRC_PAGE_DOCUMENT_H_
#define STANDINS_CEF_SRC_PAGE_DOCUMENT_H_

#include <string>
#include <vector>

namespace cefstandin {

struct PageScript {
  std::string src;   // resolved against the document URL; empty for inline
  std::string code;  // inline code
  int line = 1;      // where an inline script starts in the document
};

struct PageDocument {
  std::string title;  // entities other than &amp; &lt; &gt; &quot; kept as written
  std::vector<PageScript> scripts;
};

PageDocument ParsePageDocument(const std::string& html, const std::string& url);

// `reference` resolved against `base` (absolute, "//host", "/path", relative
// with "." and ".." segments).
std::string ResolveUrl(const std::string& base, const std::string& reference);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PAGE_DOCUMENT_H_
