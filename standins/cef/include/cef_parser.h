// Text helpers for URLs and data.

#ifndef CEF_INCLUDE_CEF_PARSER_H_
#define CEF_INCLUDE_CEF_PARSER_H_

#include <cstddef>

#include "include/cef_base.h"
#include "include/cef_values.h"

// The MIME type for a file extension (without the dot, any case), or "" when
// the extension is not known.
CefString CefGetMimeType(const CefString& extension);

// RFC 4648 base64 with padding.
CefString CefBase64Encode(const void* data, size_t data_size);

// Escapes everything but ASCII letters, digits and -_.!~*'() as %XX of the
// UTF-8 bytes, like encodeURIComponent; with `use_plus` a space becomes "+".
CefString CefURIEncode(const CefString& text, bool use_plus);

// Parses JSON text; null when it is not valid.
CefRefPtr<CefValue> CefParseJSON(const CefString& json_string,
                                 cef_json_parser_options_t options);

// As CefParseJSON; on failure also a code (JSON_SYNTAX_ERROR for any text
// that is not JSON) and a message naming the line and column.
CefRefPtr<CefValue> CefParseJSONAndReturnError(const CefString& json_string,
                                               cef_json_parser_options_t options,
                                               cef_json_parser_error_t& error_code_out,
                                               CefString& error_msg_out);

#endif  // CEF_INCLUDE_CEF_PARSER_H_
