// The two forms in which the document keeps a link to a file outside it:
// "local://" followed by the absolute path as the file dialog gave it ("/"
// separators, not percent-encoded), and "relative://" followed by the base64
// of the path relative to the document's folder. The web application stores
// them; the scheme handlers serve them and the controller opens them.
#ifndef VX_WEBAPP_LINK_FORMS_H_
#define VX_WEBAPP_LINK_FORMS_H_

#include <string>

namespace vexatimeline {

// Whether `text` begins with "local://" or "relative://", letter case ignored.
bool IsLocalLink(const std::string& text);
bool IsRelativeLink(const std::string& text);

// "local://" + path, and "relative://" + base64 of the relative path.
std::string MakeLocalLink(const std::string& path);
std::string MakeRelativeLink(const std::string& relativePath);

// The path a link of either form holds (the relative one decoded): the link
// without its scheme part.
std::string LocalLinkPath(const std::string& link);
std::string RelativeLinkPath(const std::string& link);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_LINK_FORMS_H_
