#include "CEF_Container/browser/browser_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexatimeline {
namespace utilities {
namespace {

TEST(BrowserUtilitiesTest, ErrorNames) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{0, "ERR_NONE"},
               {-3, "ERR_ABORTED"},
               {-114, "ERR_SSL_RENEGOTIATION_REQUESTED"},
               {-202, "ERR_CERT_AUTHORITY_INVALID"},
               {-216, "ERR_CERT_END"},
               {-302, "ERR_UNKNOWN_URL_SCHEME"},
               {-501, "ERR_INSECURE_RESPONSE"},
               {7, "UNKNOWN"},
               {-208, "UNKNOWN"}};
  for (const auto& c : cases)
    EXPECT_EQ(c.name, GetErrorString(static_cast<cef_errorcode_t>(c.code))) << c.code;
}

TEST(BrowserUtilitiesTest, ErrorPageEscapesWhatItQuotes) {
  EXPECT_EQ(
      "<html><head><title>Page failed to load</title></head><body bgcolor=\"white\">"
      "<h3>Page failed to load.</h3>URL: <a href=\"http://x/\">http://x/</a><br/>"
      "Error: ERR_FILE_NOT_FOUND (-6)</body></html>",
      GetErrorPage("http://x/", ERR_FILE_NOT_FOUND, "", false));

  const std::string page =
      GetErrorPage("http://x/\"><script>a('1')</script>", ERR_FAILED, "net::<b>&", false);
  EXPECT_EQ(std::string::npos, page.find("<script>"));
  EXPECT_NE(std::string::npos,
            page.find("href=\"http://x/&quot;&gt;&lt;script&gt;a(&#39;1&#39;)&lt;/script&gt;\""));
  EXPECT_NE(std::string::npos, page.find("<br/>net::&lt;b&gt;&amp;</body>"));
  EXPECT_NE(std::string::npos, GetErrorPage("u", ERR_FAILED, "<h3>report</h3>", true)
                                   .find("<br/><h3>report</h3></body>"));
}

TEST(BrowserUtilitiesTest, DataUriIsBase64ThenUriEscaped) {
  // "??>" encodes to "Pz8+", whose "+" must be escaped in a URL.
  EXPECT_EQ("data:text/html;base64,Pz8%2B", GetDataURI("?\?>", "text/html"));
}

TEST(BrowserUtilitiesTest, CertificateStatusBits) {
  EXPECT_EQ(
      "CERT_STATUS_COMMON_NAME_INVALID<br/>CERT_STATUS_AUTHORITY_INVALID<br/>"
      "CERT_STATUS_WEAK_SIGNATURE_ALGORITHM<br/>",
      GetCertStatusString(static_cast<cef_cert_status_t>(0x105)));
  EXPECT_EQ("&nbsp;", GetCertStatusString(static_cast<cef_cert_status_t>(1 << 3)));
  EXPECT_EQ("&nbsp;", GetCertStatusString(static_cast<cef_cert_status_t>(1 << 21)));
  EXPECT_EQ("CERT_STATUS_CT_COMPLIANCE_FAILED<br/>",
            GetCertStatusString(static_cast<cef_cert_status_t>((1 << 20) | (1 << 18))));
}

CefTime TimeOf(int year, int month, int day, int hour, int minute, int second) {
  CefTime time;
  time.year = year;
  time.month = month;
  time.day_of_month = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  return time;
}

TEST(BrowserUtilitiesTest, CertificateTimes) {
  EXPECT_EQ("Unspecified", GetTimeString(TimeOf(1970, 1, 1, 0, 0, 0)));
  EXPECT_EQ("March 5, 2019 07:04:09", GetTimeString(TimeOf(2019, 3, 5, 7, 4, 9)));
  EXPECT_EQ("December 31, 2030 23:59:59", GetTimeString(TimeOf(2030, 12, 31, 23, 59, 59)));
}

class FakePrincipal : public CefX509CertPrincipal {
 public:
  explicit FakePrincipal(const std::string& name) : name_(name) {}
  CefString GetDisplayName() override { return name_; }

 private:
  std::string name_;
  IMPLEMENT_REFCOUNTING(FakePrincipal);
};

CefRefPtr<CefBinaryValue> Bytes(const std::string& bytes) {
  return CefBinaryValue::Create(bytes.data(), bytes.size());
}

class FakeCertificate : public CefX509Certificate {
 public:
  CefRefPtr<CefX509CertPrincipal> GetSubject() override {
    return new FakePrincipal("<img src=x onerror=alert(1)>");
  }
  CefRefPtr<CefX509CertPrincipal> GetIssuer() override { return nullptr; }
  CefRefPtr<CefBinaryValue> GetSerialNumber() override { return Bytes("\x01\x02"); }
  CefTime GetValidStart() override { return TimeOf(1970, 1, 1, 0, 0, 0); }
  CefTime GetValidExpiry() override { return TimeOf(2019, 3, 5, 7, 4, 9); }
  CefRefPtr<CefBinaryValue> GetDEREncoded() override { return Bytes("der"); }
  CefRefPtr<CefBinaryValue> GetPEMEncoded() override { return Bytes("pem"); }
  size_t GetIssuerChainSize() override { return 1; }
  void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) override {
    chain = {Bytes("der2")};
  }
  void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) override {
    chain = {Bytes("pem2")};
  }

 private:
  IMPLEMENT_REFCOUNTING(FakeCertificate);
};

TEST(BrowserUtilitiesTest, CertificateReport) {
  CefRefPtr<CefX509Certificate> certificate = new FakeCertificate();
  const std::string report = GetCertificateInformation(certificate, CERT_STATUS_NONE);
  EXPECT_EQ(std::string::npos, report.find("Status"));
  EXPECT_NE(std::string::npos,
            report.find("<tr><td>Subject</td><td>&lt;img src=x onerror=alert(1)&gt;</td></tr>"
                        "<tr><td>Issuer</td><td>&nbsp;</td></tr>"
                        "<tr><td>Serial #*</td><td>AQI=</td></tr>"
                        "<tr><td>Valid Start</td><td>Unspecified</td></tr>"
                        "<tr><td>Valid Expiry</td><td>March 5, 2019 07:04:09</td></tr>"));
  // The certificate's own rows, then its issuer's.
  const std::string::size_type own = report.find(">ZGVy<");
  const std::string::size_type issuer = report.find(">ZGVyMg==<");
  EXPECT_NE(std::string::npos, own);
  EXPECT_LT(own, issuer);
  EXPECT_NE(std::string::npos, report.find(">cGVtMg==<"));
  EXPECT_EQ(" * Displayed value is base64 encoded.",
            report.substr(report.size() - std::string(" * Displayed value is base64 encoded.").size()));

  EXPECT_NE(std::string::npos,
            GetCertificateInformation(certificate, CERT_STATUS_DATE_INVALID)
                .find("<tr><td>Status</td><td>CERT_STATUS_DATE_INVALID<br/></td></tr>"));
}

TEST(BrowserUtilitiesTest, ConsoleRecordLinesEndInOneCarriageReturn) {
  EXPECT_EQ("Level: Warn\r\nMessage: m\r\nSource: s.js\r\nLine: 12\r\n-----------------------\r\n",
            ConsoleLogRecord(3, "m", "s.js", 12));
  EXPECT_EQ("Level: Message: m\r\nSource: \r\nLine: 0\r\n-----------------------\r\n",
            ConsoleLogRecord(0, "m", "", 0));
}

TEST(BrowserUtilitiesTest, DumpOriginsAreExact) {
  for (const char* allowed : {"http://vexatimeline", "http://localhost", "http://localhost:8080",
                              "http://vexatimeline:1"}) {
    EXPECT_TRUE(IsAllowedDumpOrigin(allowed)) << allowed;
  }
  for (const char* refused :
       {"", "http://localhost.evil.example", "http://localhost:", "http://localhost:80x",
        "https://localhost", "http://vexatimeline/", "http://localhost@evil", "null"}) {
    EXPECT_FALSE(IsAllowedDumpOrigin(refused)) << refused;
  }
}

TEST(BrowserUtilitiesTest, UrlOriginMatchesSchemeHostAndPortExactly) {
  const struct {
    const char* url;
    const char* origin;
    bool matches;
  } cases[] = {
      {"https://test.example/a", "https://test.example", true},
      {"https://TEST.example", "https://test.example/", true},
      {"https://test.example:8443/a", "https://test.example:8443", true},
      {"https://test.example:8443/a", "https://test.example", false},
      {"https://test.example.evil/a", "https://test.example", false},
      {"https://test.example@evil/a", "https://test.example", false},
      {"http://test.example/a", "https://test.example", false},
      {"https://test.example/a", "", false},
      {"https://test.example/a", "https://test.example/path", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.matches, UrlHasOrigin(c.url, c.origin)) << c.url << " / " << c.origin;
}

}  // namespace
}  // namespace utilities
}  // namespace vexatimeline
