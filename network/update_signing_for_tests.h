// Signing with the test update key, whose public half tests link as
// kUpdateVerificationPublicKey (library vx_update_key_for_tests). Only tests
// sign: the program holds no secret key for update material.
#ifndef VX_NETWORK_UPDATE_SIGNING_FOR_TESTS_H_
#define VX_NETWORK_UPDATE_SIGNING_FOR_TESTS_H_

#include <cstdint>
#include <cstdlib>
#include <string>

#include "monocypher.h"
#include "platform/encoding_utilities.h"

// The standard base64 text of bytes.
inline std::string Base64ForTests(const std::string& bytes) {
  int length = 0;
  char* text = Base64Encode(bytes.data(), static_cast<int>(bytes.size()), &length);
  std::string result(text, static_cast<std::size_t>(length));
  std::free(text);
  return result;
}

// The test secret key: the bytes 00 01 .. 1f.
inline std::string TestUpdateSecretKey() {
  std::string secret(32, '\0');
  for (int i = 0; i < 32; ++i) secret[i] = static_cast<char>(i);
  return secret;
}

// Base64 of the EdDSA-BLAKE2b signature of message under the test key, as
// the maker signs an appcast text, an installer or a bundle.
inline std::string SignWithTestUpdateKey(const std::string& message) {
  const std::string secret = TestUpdateSecretKey();
  std::string signature(64, '\0');
  crypto_sign(reinterpret_cast<std::uint8_t*>(&signature[0]),
              reinterpret_cast<const std::uint8_t*>(secret.data()), nullptr,
              reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
  return Base64ForTests(signature);
}

#endif  // VX_NETWORK_UPDATE_SIGNING_FOR_TESTS_H_
