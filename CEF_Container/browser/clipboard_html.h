// Windows' "HTML Format" clipboard layout: a header of byte offsets
// ("Version:0.9", "StartHTML:", "EndHTML:", "StartFragment:",
// "EndFragment:", optionally "SourceURL:"), then the markup with the
// fragment between "<!--StartFragment-->" and "<!--EndFragment-->". All
// text is UTF-8. The functions keep no state; any thread.

#ifndef CEF_CONTAINER_BROWSER_CLIPBOARD_HTML_H_
#define CEF_CONTAINER_BROWSER_CLIPBOARD_HTML_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace client {

// `fragment` in the clipboard layout, with a "SourceURL:" line when `url` is
// not empty. Empty when the fragment is empty. No terminating null.
std::string HtmlToClipboardHtml(const std::string& fragment, const std::string& url);

// Reads the source URL and the fragment's byte range from clipboard HTML
// that may come from any program. `url` (may be null) gets the text after
// "SourceURL:" up to the line's CR or LF, when there is such a line. The
// range is taken from the "<!--StartFragment" and "<!--EndFragment" markers
// after "<html", else from the header's "StartFragment:" and "EndFragment:"
// numbers; a number that is negative or lies past the end of `text` counts
// as absent. An output without a finding keeps its value.
void ReadClipboardHtmlMetadata(std::string_view text, std::string* url, size_t& fragment_start,
                               size_t& fragment_end);

// The fragment and source URL of clipboard HTML; either output may be null.
// `html` is set only when both ends of the fragment were found, and holds
// the bytes between them (from the start to the end of the text when the
// end lies before the start). Never reads outside `text`.
void ClipboardHtmlToHtml(std::string_view text, std::string* html, std::string* url);

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CLIPBOARD_HTML_H_
