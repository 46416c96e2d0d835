// Detached signatures of update material, and the digest of Scrivener sync.
//
// Update material (the appcast, installers, web-application bundles) is signed
// with EdDSA over Curve25519 with BLAKE2b-512 (Monocypher's crypto_check), not
// with Ed25519 of RFC 8032. Keys and signatures travel as standard base64
// text: a public key of 32 bytes (44 characters), a signature of 64 bytes
// (88 characters).
//
// The functions keep no state and may run on any thread. The checks answer
// false for every failure (a key or signature of the wrong length, a file
// that cannot be read, a signature that does not verify); they write nothing
// and never throw.
#ifndef VX_NETWORK_SIGNATURE_CHECKS_H_
#define VX_NETWORK_SIGNATURE_CHECKS_H_

#include <cstddef>
#include <memory>
#include <string>

#include <json/value.h>

// True when text decodes to exactly length bytes, which are then copied to
// out; false, with out untouched, otherwise.
bool DecodeFixedBase64(const std::string& text, unsigned char* out, std::size_t length);

// True when signature is valid under publicKey for every byte of the file at
// path, as read into memory in one piece.
bool VerifyFileSignature(const std::string& path, const std::string& publicKey,
                         const std::string& signature);

// True when signature is valid under publicKey for the size bytes at data.
bool VerifySignature(const void* data, std::size_t size, const std::string& publicKey,
                     const std::string& signature);

// The text an appcast's signature covers: the compact JSON text of an object
// holding only the appcast's "version", "patchFromVersion" and
// "fullInstaller" (each copied whole; a missing one, or any member of an
// appcast that is not an object, as null), members in byte order of their
// names, ending in one line feed.
std::string AppcastSignedText(const Json::Value& appcast);

// True when the appcast's "appcastSignature" text is a valid signature of
// AppcastSignedText(appcast) under publicKey.
bool VerifyAppcastSignature(const Json::Value& appcast, const std::string& publicKey);

// Base64 text (88 characters) of the unkeyed 64-byte BLAKE2b digest of text.
std::string Blake2bBase64(const std::string& text);

// Blake2bBase64 of a text handed over in pieces: Update with each piece in
// order, then Final once.
class Blake2bBase64Hasher {
 public:
  Blake2bBase64Hasher();
  ~Blake2bBase64Hasher();
  Blake2bBase64Hasher(const Blake2bBase64Hasher&) = delete;
  Blake2bBase64Hasher& operator=(const Blake2bBase64Hasher&) = delete;

  void Update(const char* data, std::size_t size);
  std::string Final();

 private:
  struct State;
  std::unique_ptr<State> _state;
};

#endif  // VX_NETWORK_SIGNATURE_CHECKS_H_
