/*
 * Turns each format name into the process-wide id Windows assigns, so drags can offer and read
 * data under names other programs know.
 */
#include "CEF_Container/browser/osr_clipboard_formats_win.h"

namespace client {

const UINT cf_moz_url = RegisterClipboardFormatW(L"text/x-moz-url");
const UINT cf_html = RegisterClipboardFormatW(L"HTML Format");
const UINT cf_file_group_descriptor = RegisterClipboardFormatW(L"FileGroupDescriptorW");
const UINT cf_file_contents = RegisterClipboardFormatW(L"FileContents");

}  // namespace client
