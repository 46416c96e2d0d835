// Signing with the test update key, whose public half tests link as
// kUpdateVerificationPublicKey (library vx_update_key_for_tests). Only tests
// sign: the program holds no secret key for update material.
#ifndef VX_NETWORK_UPDATE_SIGNING_FOR_TESTS_H_
#define VX_NETWORK_UPDATE_SIGNING_FOR_TESTS_H_

#include <cstdint>
#include <string>

#include "monocypher.h"
#include "platform/encoding_utilities.h"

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
  return Base64EncodeToString(signature.data(), signature.size());
}

#endif  // VX_NETWORK_UPDATE_SIGNING_FOR_TESTS_H_
