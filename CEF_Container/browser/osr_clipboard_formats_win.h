// Clipboard formats that off-screen drag and drop exchanges with other
// programs by name. They are registered once per process during static
// initialisation; a failed registration leaves 0, and drags then offer or
// look for format 0, which no program uses.

#ifndef CEF_CONTAINER_BROWSER_OSR_CLIPBOARD_FORMATS_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_CLIPBOARD_FORMATS_WIN_H_

#include <windows.h>

namespace client {

// "text/x-moz-url": UTF-16 link URL, a line feed, the link title, a null.
extern const UINT cf_moz_url;
// "HTML Format": UTF-8 text in Windows' HTML clipboard layout, a null.
extern const UINT cf_html;
// "FileGroupDescriptorW": the names of files offered as "FileContents".
extern const UINT cf_file_group_descriptor;
// "FileContents": the bytes of one offered file.
extern const UINT cf_file_contents;

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_CLIPBOARD_FORMATS_WIN_H_
