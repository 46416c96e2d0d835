// Certificates as CEF describes them to certificate handlers.

#ifndef CEF_INCLUDE_CEF_X509_CERTIFICATE_H_
#define CEF_INCLUDE_CEF_X509_CERTIFICATE_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_values.h"
#include "include/internal/cef_time.h"

// A subject or an issuer of a certificate, as GetSubject and GetIssuer return it.
class CefX509CertPrincipal : public virtual CefBaseRefCounted {
 public:
  virtual CefString GetDisplayName() = 0;
};

class CefX509Certificate : public virtual CefBaseRefCounted {
 public:
  // One binary value per issuer certificate; the two chain getters write into a list the caller
  // passes in.
  typedef std::vector<CefRefPtr<CefBinaryValue>> IssuerChainBinaryList;

  virtual CefRefPtr<CefX509CertPrincipal> GetSubject() = 0;
  virtual CefRefPtr<CefX509CertPrincipal> GetIssuer() = 0;
  virtual CefRefPtr<CefBinaryValue> GetSerialNumber() = 0;
  virtual CefTime GetValidStart() = 0;
  virtual CefTime GetValidExpiry() = 0;
  virtual CefRefPtr<CefBinaryValue> GetDEREncoded() = 0;
  virtual CefRefPtr<CefBinaryValue> GetPEMEncoded() = 0;
  virtual size_t GetIssuerChainSize() = 0;
  virtual void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) = 0;
  virtual void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) = 0;
};

// Bit flags that combine. For example, an expired certificate from an unknown authority is
// CERT_STATUS_DATE_INVALID | CERT_STATUS_AUTHORITY_INVALID = 2 | 4 = 6, so test each flag with &.
// Bits 3, 9, 12 and 18 have no name here.
typedef enum {
  CERT_STATUS_NONE = 0,
  CERT_STATUS_COMMON_NAME_INVALID = 1 << 0,
  CERT_STATUS_DATE_INVALID = 1 << 1,
  CERT_STATUS_AUTHORITY_INVALID = 1 << 2,
  CERT_STATUS_NO_REVOCATION_MECHANISM = 1 << 4,
  CERT_STATUS_UNABLE_TO_CHECK_REVOCATION = 1 << 5,
  CERT_STATUS_REVOKED = 1 << 6,
  CERT_STATUS_INVALID = 1 << 7,
  CERT_STATUS_WEAK_SIGNATURE_ALGORITHM = 1 << 8,
  CERT_STATUS_NON_UNIQUE_NAME = 1 << 10,
  CERT_STATUS_WEAK_KEY = 1 << 11,
  CERT_STATUS_PINNED_KEY_MISSING = 1 << 13,
  CERT_STATUS_NAME_CONSTRAINT_VIOLATION = 1 << 14,
  CERT_STATUS_VALIDITY_TOO_LONG = 1 << 15,
  CERT_STATUS_IS_EV = 1 << 16,
  CERT_STATUS_REV_CHECKING_ENABLED = 1 << 17,
  CERT_STATUS_SHA1_SIGNATURE_PRESENT = 1 << 19,
  CERT_STATUS_CT_COMPLIANCE_FAILED = 1 << 20,
} cef_cert_status_t;

// What a connection reports about its certificate.
class CefSSLInfo : public virtual CefBaseRefCounted {
 public:
  // The flags above ORed together, so the value need not equal any one enumerator.
  virtual cef_cert_status_t GetCertStatus() = 0;
  virtual CefRefPtr<CefX509Certificate> GetX509Certificate() = 0;
};

class CefSelectClientCertificateCallback : public virtual CefBaseRefCounted {
 public:
  // Null selects no certificate.
  virtual void Select(CefRefPtr<CefX509Certificate> cert) = 0;
};

#endif  // CEF_INCLUDE_CEF_X509_CERTIFICATE_H_
