// Authenticode-signed copies of a small program, made at build time by
// network/signed_fixtures/make_signed_fixtures. Link the library
// vx_signed_fixtures_for_tests, which builds them first.
#ifndef VX_NETWORK_SIGNED_FIXTURES_SIGNED_FIXTURES_FOR_TESTS_H_
#define VX_NETWORK_SIGNED_FIXTURES_SIGNED_FIXTURES_FOR_TESTS_H_

#include <string>

struct SignedFixture {
  const char* file;    // in the fixture folder
  const char* signer;  // the certificate's common name, UTF-8
};

// Each signed without a time stamp by a self-signed certificate of its own.
// "file" + ".cert.pem" and ".key.pem" are the certificate and its key.
constexpr SignedFixture kSignedFixtures[] = {
    {"Plinthwork.exe", "Plinthwork"},
    {"CorvanePtyLtd.exe", "Corvane Pty Ltd"},
    {"plinthwork-lower-case.exe", "plinthwork"},
    {"non-ascii.exe",
     "Zo\xC3\xAB \xC5\x8Ctautahi \xE6\xA0\xAA\xE5\xBC\x8F\xE4\xBC\x9A\xE7\xA4\xBE"},
};

// The same program without a signature.
constexpr char kUnsignedFixture[] = "unsigned.exe";

// The path of a fixture file. The folder is a path of the build machine,
// which Wine resolves on its drive for "/".
inline std::string SignedFixturePath(const std::string& file) {
  return std::string(VX_SIGNED_FIXTURES_DIR) + "/" + file;
}

#endif  // VX_NETWORK_SIGNED_FIXTURES_SIGNED_FIXTURES_FOR_TESTS_H_
