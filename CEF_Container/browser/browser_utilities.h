// Texts the browser client builds: load-error pages with their certificate
// report, data URLs, console-log records and the origin tests applied to
// requests. Every text taken from a page, a URL or a certificate is
// HTML-escaped before it goes into a page.

#ifndef CEF_CONTAINER_BROWSER_BROWSER_UTILITIES_H_
#define CEF_CONTAINER_BROWSER_BROWSER_UTILITIES_H_

#include <string>

#include "include/cef_values.h"
#include "include/cef_x509_certificate.h"
#include "include/internal/cef_errorcode.h"
#include "include/internal/cef_time.h"

namespace vexatimeline {
namespace utilities {

// CEF's name of `code` ("ERR_UNKNOWN_URL_SCHEME"), "UNKNOWN" when unlisted.
std::string GetErrorString(cef_errorcode_t code);

// "data:" + `mime_type` + ";base64," + the base64 of `data`, URI-escaped.
std::string GetDataURI(const std::string& data, const std::string& mime_type);

// &, <, >, " and ' replaced by character references.
std::string HtmlEscape(const std::string& text);

// The page shown in a frame whose load failed. `other_info` is HTML the
// caller made safe (the certificate report) or plain text, as `info_is_html`.
std::string GetErrorPage(const std::string& failed_url, cef_errorcode_t error_code,
                         const std::string& other_info, bool info_is_html);

// The HTML table describing `certificate` and its issuer chain.
std::string GetCertificateInformation(CefRefPtr<CefX509Certificate> certificate,
                                      cef_cert_status_t status);
// Each set and named status bit followed by "<br/>"; "&nbsp;" for none.
std::string GetCertStatusString(cef_cert_status_t status);
// "March 5, 2019 07:04:09", or "Unspecified" for the epoch.
std::string GetTimeString(const CefTime& value);
// Base64 of the bytes; "&nbsp;" when there are none.
std::string GetBinaryString(CefRefPtr<CefBinaryValue> value);

// One record of "console.log": Level, Message, Source, Line and a rule, each
// line ending in "\r\n".
std::string ConsoleLogRecord(int level, const std::string& message, const std::string& source,
                             int line);

// True for "http://vexatimeline" and "http://localhost", each optionally
// followed by ":" and a port number; nothing else.
bool IsAllowedDumpOrigin(const std::string& origin);

// True when `url` has exactly the scheme, host and port of `origin`
// ("https://host" or "https://host:port", an optional final "/"). Case of
// scheme and host does not matter; a URL with user information never
// matches, nor does an empty origin.
bool UrlHasOrigin(const std::string& url, const std::string& origin);

}  // namespace utilities
}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_BROWSER_UTILITIES_H_
