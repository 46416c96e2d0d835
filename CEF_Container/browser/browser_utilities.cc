/*
 * Builds the HTML and text the browser client shows or logs. Error names and certificate status
 * names come from linear walks of fixed tables. The certificate report joins escaped principal
 * names, base64 byte fields and formatted times into table rows, adding the issuer chain after the
 * certificate's own encodings. Origin checks parse scheme and authority by hand and compare them
 * exactly, refusing user information and ports that are not all digits.
 */
#include "CEF_Container/browser/browser_utilities.h"

#include <cstdio>
#include <ctime>

#include "include/cef_parser.h"
#include "platform/text_utilities.h"

namespace vexatimeline {
namespace utilities {

namespace {

// One row of the table GetErrorString searches; every code in it is distinct, so the first match
// is the only one.
struct ErrorName {
  int code;
  const char* name;
};

const ErrorName kErrorNames[] = {
    {0, "ERR_NONE"},
    {-2, "ERR_FAILED"},
    {-3, "ERR_ABORTED"},
    {-4, "ERR_INVALID_ARGUMENT"},
    {-5, "ERR_INVALID_HANDLE"},
    {-6, "ERR_FILE_NOT_FOUND"},
    {-7, "ERR_TIMED_OUT"},
    {-8, "ERR_FILE_TOO_BIG"},
    {-9, "ERR_UNEXPECTED"},
    {-10, "ERR_ACCESS_DENIED"},
    {-11, "ERR_NOT_IMPLEMENTED"},
    {-100, "ERR_CONNECTION_CLOSED"},
    {-101, "ERR_CONNECTION_RESET"},
    {-102, "ERR_CONNECTION_REFUSED"},
    {-103, "ERR_CONNECTION_ABORTED"},
    {-104, "ERR_CONNECTION_FAILED"},
    {-105, "ERR_NAME_NOT_RESOLVED"},
    {-106, "ERR_INTERNET_DISCONNECTED"},
    {-107, "ERR_SSL_PROTOCOL_ERROR"},
    {-108, "ERR_ADDRESS_INVALID"},
    {-109, "ERR_ADDRESS_UNREACHABLE"},
    {-110, "ERR_SSL_CLIENT_AUTH_CERT_NEEDED"},
    {-111, "ERR_TUNNEL_CONNECTION_FAILED"},
    {-112, "ERR_NO_SSL_VERSIONS_ENABLED"},
    {-113, "ERR_SSL_VERSION_OR_CIPHER_MISMATCH"},
    {-114, "ERR_SSL_RENEGOTIATION_REQUESTED"},
    {-200, "ERR_CERT_COMMON_NAME_INVALID"},
    {-201, "ERR_CERT_DATE_INVALID"},
    {-202, "ERR_CERT_AUTHORITY_INVALID"},
    {-203, "ERR_CERT_CONTAINS_ERRORS"},
    {-204, "ERR_CERT_NO_REVOCATION_MECHANISM"},
    {-205, "ERR_CERT_UNABLE_TO_CHECK_REVOCATION"},
    {-206, "ERR_CERT_REVOKED"},
    {-207, "ERR_CERT_INVALID"},
    {-216, "ERR_CERT_END"},
    {-300, "ERR_INVALID_URL"},
    {-301, "ERR_DISALLOWED_URL_SCHEME"},
    {-302, "ERR_UNKNOWN_URL_SCHEME"},
    {-310, "ERR_TOO_MANY_REDIRECTS"},
    {-311, "ERR_UNSAFE_REDIRECT"},
    {-312, "ERR_UNSAFE_PORT"},
    {-320, "ERR_INVALID_RESPONSE"},
    {-321, "ERR_INVALID_CHUNKED_ENCODING"},
    {-322, "ERR_METHOD_NOT_SUPPORTED"},
    {-323, "ERR_UNEXPECTED_PROXY_AUTH"},
    {-324, "ERR_EMPTY_RESPONSE"},
    {-325, "ERR_RESPONSE_HEADERS_TOO_BIG"},
    {-400, "ERR_CACHE_MISS"},
    {-501, "ERR_INSECURE_RESPONSE"},
};

// A status bit paired with its name; each bit is tested on its own, so one status can give several
// names.
struct StatusName {
  int bit;
  const char* name;
};

const StatusName kStatusNames[] = {
    {CERT_STATUS_COMMON_NAME_INVALID, "CERT_STATUS_COMMON_NAME_INVALID"},
    {CERT_STATUS_DATE_INVALID, "CERT_STATUS_DATE_INVALID"},
    {CERT_STATUS_AUTHORITY_INVALID, "CERT_STATUS_AUTHORITY_INVALID"},
    {CERT_STATUS_NO_REVOCATION_MECHANISM, "CERT_STATUS_NO_REVOCATION_MECHANISM"},
    {CERT_STATUS_UNABLE_TO_CHECK_REVOCATION, "CERT_STATUS_UNABLE_TO_CHECK_REVOCATION"},
    {CERT_STATUS_REVOKED, "CERT_STATUS_REVOKED"},
    {CERT_STATUS_INVALID, "CERT_STATUS_INVALID"},
    {CERT_STATUS_WEAK_SIGNATURE_ALGORITHM, "CERT_STATUS_WEAK_SIGNATURE_ALGORITHM"},
    {CERT_STATUS_NON_UNIQUE_NAME, "CERT_STATUS_NON_UNIQUE_NAME"},
    {CERT_STATUS_WEAK_KEY, "CERT_STATUS_WEAK_KEY"},
    {CERT_STATUS_PINNED_KEY_MISSING, "CERT_STATUS_PINNED_KEY_MISSING"},
    {CERT_STATUS_NAME_CONSTRAINT_VIOLATION, "CERT_STATUS_NAME_CONSTRAINT_VIOLATION"},
    {CERT_STATUS_VALIDITY_TOO_LONG, "CERT_STATUS_VALIDITY_TOO_LONG"},
    {CERT_STATUS_IS_EV, "CERT_STATUS_IS_EV"},
    {CERT_STATUS_REV_CHECKING_ENABLED, "CERT_STATUS_REV_CHECKING_ENABLED"},
    {CERT_STATUS_SHA1_SIGNATURE_PRESENT, "CERT_STATUS_SHA1_SIGNATURE_PRESENT"},
    {CERT_STATUS_CT_COMPLIANCE_FAILED, "CERT_STATUS_CT_COMPLIANCE_FAILED"},
};

// Indexed by month minus one; GetTimeString checks the range 1 to 12 first.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// A missing principal gives a non-breaking space so the cell is not empty; a name comes from the
// certificate and is escaped.
std::string PrincipalName(CefRefPtr<CefX509CertPrincipal> principal) {
  if (!principal) return "&nbsp;";
  return HtmlEscape(principal->GetDisplayName().ToString());
}

// Adds a DER row and a PEM row; both values go through GetBinaryString, whose base64 or "&nbsp;"
// output holds no character that needs escaping.
void AppendEncodedRows(CefRefPtr<CefBinaryValue> der, CefRefPtr<CefBinaryValue> pem,
                       std::string* ss) {
  *ss += "<tr><td>DER Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">" +
         GetBinaryString(der) +
         "</td></tr><tr><td>PEM Encoded*</td><td style=\"max-width:800px;overflow:scroll;\">" +
         GetBinaryString(pem) + "</td></tr>";
}

// "scheme://authority" of an absolute URL, lower-cased; empty when the URL
// has none or its authority carries user information.
std::string OriginOf(const std::string& url) {
  const std::string::size_type scheme_end = url.find("://");
  // No "://", or nothing before it, means no scheme and so no origin.
  if (scheme_end == std::string::npos || scheme_end == 0) return std::string();
  // npos when nothing follows the authority, so substr keeps the whole URL.
  const std::string::size_type authority_end = url.find_first_of("/?#", scheme_end + 3);
  const std::string origin = url.substr(0, authority_end);
  if (origin.size() == scheme_end + 3 || origin.find('@') != std::string::npos) return std::string();
  return ToLower(origin);
}

// Empty text is refused, so a bare ":" after the host does not pass as a port.
bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Any code missing from the table, positive or negative, gives "UNKNOWN".
std::string GetErrorString(cef_errorcode_t code) {
  for (const ErrorName& entry : kErrorNames)
    if (entry.code == code) return entry.name;
  return "UNKNOWN";
}

std::string GetDataURI(const std::string& data, const std::string& mime_type) {
  return "data:" + mime_type + ";base64," +
         CefURIEncode(CefBase64Encode(data.data(), data.size()), false).ToString();
}

// Works one byte at a time, so multi-byte UTF-8 passes through unchanged; reserve covers only text
// that needs no escaping.
std::string HtmlEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::string GetErrorPage(const std::string& failed_url, cef_errorcode_t error_code,
                         const std::string& other_info, bool info_is_html) {
  // Escaped once and used both inside the href attribute and as link text, which is why quotes are
  // escaped too.
  const std::string url = HtmlEscape(failed_url);
  // The code is printed as its integer after the name, so ERR_FILE_NOT_FOUND shows as
  // "ERR_FILE_NOT_FOUND (-6)".
  std::string page =
      "<html><head><title>Page failed to load</title></head>"
      "<body bgcolor=\"white\"><h3>Page failed to load.</h3>URL: <a href=\"" +
      url + "\">" + url + "</a><br/>Error: " + GetErrorString(error_code) + " (" +
      std::to_string(static_cast<int>(error_code)) + ")";
  // Empty other_info adds nothing, not even the break; plain text is escaped, while HTML goes in
  // unchanged.
  if (!other_info.empty()) page += "<br/>" + (info_is_html ? other_info : HtmlEscape(other_info));
  page += "</body></html>";
  return page;
}

std::string GetCertStatusString(cef_cert_status_t status) {
  std::string result;
  for (const StatusName& entry : kStatusNames)
    if (status & entry.bit) result += std::string(entry.name) + "<br/>";
  return result.empty() ? "&nbsp;" : result;
}

std::string GetTimeString(const CefTime& value) {
  time_t seconds = 0;
  // The conversion's result is not checked; a time_t of 0, the epoch, is reported as
  // "Unspecified".
  cef_time_to_timet(&value, &seconds);
  if (seconds == 0) return "Unspecified";
  const char* month =
      value.month >= 1 && value.month <= 12 ? kMonths[value.month - 1] : "Invalid";
  char clock[16];
  // Each field is zero-padded to two digits: 7, 4 and 9 give "07:04:09", well within the 16-byte
  // buffer.
  std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", value.hour, value.minute, value.second);
  return std::string(month) + " " + std::to_string(value.day_of_month) + ", " +
         std::to_string(value.year) + " " + clock;
}

std::string GetBinaryString(CefRefPtr<CefBinaryValue> value) {
  // A null value and an empty one both give "&nbsp;" for the table cell.
  if (!value || value->GetSize() == 0) return "&nbsp;";
  std::string bytes(value->GetSize(), '\0');
  // Copies the whole value from offset 0 into the string, which is already sized to hold it,
  // before encoding.
  value->GetData(&bytes[0], bytes.size(), 0);
  return CefBase64Encode(bytes.data(), bytes.size()).ToString();
}

std::string GetCertificateInformation(CefRefPtr<CefX509Certificate> certificate,
                                      cef_cert_status_t status) {
  std::string ss =
      "<h3>X.509 Certificate Information:</h3>"
      "<table border=1><tr><th>Field</th><th>Value</th></tr>";
  // The status row is left out entirely for CERT_STATUS_NONE.
  if (status != CERT_STATUS_NONE)
    ss += "<tr><td>Status</td><td>" + GetCertStatusString(status) + "</td></tr>";
  ss += "<tr><td>Subject</td><td>" + PrincipalName(certificate->GetSubject()) +
        "</td></tr><tr><td>Issuer</td><td>" + PrincipalName(certificate->GetIssuer()) +
        "</td></tr><tr><td>Serial #*</td><td>" + GetBinaryString(certificate->GetSerialNumber()) +
        "</td></tr><tr><td>Valid Start</td><td>" + GetTimeString(certificate->GetValidStart()) +
        "</td></tr><tr><td>Valid Expiry</td><td>" + GetTimeString(certificate->GetValidExpiry()) +
        "</td></tr>";

  CefX509Certificate::IssuerChainBinaryList der_chain;
  CefX509Certificate::IssuerChainBinaryList pem_chain;
  certificate->GetDEREncodedIssuerChain(der_chain);
  certificate->GetPEMEncodedIssuerChain(pem_chain);
  AppendEncodedRows(certificate->GetDEREncoded(), certificate->GetPEMEncoded(), &ss);
  // The DER chain decides how many issuer rows there are; if the PEM chain is shorter, its missing
  // entries are null and print as "&nbsp;".
  for (size_t i = 0; i < der_chain.size(); ++i)
    AppendEncodedRows(der_chain[i], i < pem_chain.size() ? pem_chain[i] : nullptr, &ss);

  ss += "</table> * Displayed value is base64 encoded.";
  return ss;
}

std::string ConsoleLogRecord(int level, const std::string& message, const std::string& source,
                             int line) {
  static const char* const kLevels[] = {"Debug", "Info", "Warn", "Error"};
  std::string record = "Level: ";
  // Only levels 1 to 4 have names; any other level leaves "Level: " with no name and no line
  // break, so level 0 gives "Level: Message: ...".
  if (level >= 1 && level <= 4) record += std::string(kLevels[level - 1]) + "\r\n";
  record += "Message: " + message + "\r\nSource: " + source + "\r\nLine: " +
            std::to_string(line) + "\r\n-----------------------\r\n";
  return record;
}

bool IsAllowedDumpOrigin(const std::string& origin) {
  for (const char* host : {"http://vexatimeline", "http://localhost"}) {
    const std::string prefix(host);
    if (origin.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = origin.substr(prefix.size());
    if (rest.empty() || (rest[0] == ':' && IsDigits(rest.substr(1)))) return true;
  }
  return false;
}

bool UrlHasOrigin(const std::string& url, const std::string& origin) {
  std::string wanted = origin;
  if (!wanted.empty() && wanted.back() == '/') wanted.pop_back();
  const std::string wanted_origin = OriginOf(wanted);
  return !wanted_origin.empty() && wanted_origin == ToLower(wanted) &&
         OriginOf(url) == wanted_origin;
}

}  // namespace utilities
}  // namespace vexatimeline
