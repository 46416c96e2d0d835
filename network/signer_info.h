// Who signed a file with an embedded Authenticode signature.
//
// The check reads the signer's identity only: it neither verifies the
// signature nor builds or checks the certificate chain. Callers compare the
// name with the maker's names and also require the file's detached update
// signature (network/signature_checks.h), which is what protects integrity.
#ifndef VX_NETWORK_SIGNER_INFO_H_
#define VX_NETWORK_SIGNER_INFO_H_

#include <string>

struct SignerInfo {
  // True when the file carries an embedded signature whose signer
  // certificate (and, when the signature is time-stamped with a counter-
  // signature, the time-stamp signer's certificate) is in the signature's
  // own store and the signer's name could be read.
  bool found = false;
  // The simple display name of the signer's certificate, UTF-8. Read it only
  // when found is true.
  std::string signerName;
};

// The first signer of the file at path (UTF-8; a path longer than 259 UTF-16
// units is cut there). Every failure gives found false; a file without an
// embedded signature prints nothing, the other failures print a diagnostic
// line on standard output.
SignerInfo QuerySignerInfo(const std::string& path);

#endif  // VX_NETWORK_SIGNER_INFO_H_
