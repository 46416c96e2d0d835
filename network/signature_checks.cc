/*
 * Checks detached EdDSA signatures with Monocypher, after decoding base64 keys and signatures to
 * their exact fixed sizes, and computes base64 BLAKE2b-512 digests. The file and appcast checks
 * decode the key, gather exactly the bytes that were signed and pass them to the single
 * CheckSignature. Any wrong length, failed read or caught exception answers false.
 * AppcastSignedText defines which appcast members a signature covers and their exact text form.
 */
#include "network/signature_checks.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "monocypher.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"

namespace {

constexpr std::size_t kPublicKeySize = 32;
constexpr std::size_t kSignatureSize = 64;

// The array references fix the key at 32 bytes and the signature at 64 at compile time;
// crypto_check returns 0 only for a valid signature.
bool CheckSignature(const unsigned char* message, std::size_t size,
                    const unsigned char (&publicKey)[kPublicKeySize],
                    const unsigned char (&signature)[kSignatureSize]) {
  return crypto_check(signature, publicKey, message, size) == 0;
}

}  // namespace

bool DecodeFixedBase64(const std::string& text, unsigned char* out, std::size_t length) {
  const std::vector<unsigned char> bytes = Base64DecodeToBytes(text);
  // The whole text is decoded before the length is compared. 44 base64 characters give 32 bytes
  // and pass as a key, while text that gives 31 or 33 bytes is refused.
  if (bytes.size() != length) return false;
  std::memcpy(out, bytes.data(), length);
  return true;
}

bool VerifyFileSignature(const std::string& path, const std::string& publicKey,
                         const std::string& signature) {
  try {
    unsigned char key[kPublicKeySize];
    // Decoding the key first makes a malformed key fail without reading a possibly large file.
    if (!DecodeFixedBase64(publicKey, key, sizeof key)) return false;
    bool readOk = false;
    // The check covers exactly the buffer read, the bytes a caller then uses.
    const IndexedArchiveData file = g_fileSystem->ReadBinaryFile(path, &readOk);
    if (!readOk) return false;
    return VerifySignature(file.Bytes(), static_cast<std::size_t>(file.size), publicKey, signature);
  } catch (const std::exception&) {
    // A file too large for memory cannot be checked.
    return false;
  }
}

bool VerifySignature(const void* data, std::size_t size, const std::string& publicKey,
                     const std::string& signature) {
  unsigned char key[kPublicKeySize];
  unsigned char signatureBytes[kSignatureSize];
  if (!DecodeFixedBase64(publicKey, key, sizeof key) ||
      !DecodeFixedBase64(signature, signatureBytes, sizeof signatureBytes)) {
    return false;
  }
  return CheckSignature(static_cast<const unsigned char*>(data), size, key, signatureBytes);
}

std::string AppcastSignedText(const Json::Value& appcast) {
  Json::Value signedPart(Json::objectValue);
  // Json objects keep members sorted by name, so the text does not depend on the served appcast's
  // order or whitespace. For example, {"version":"3.4.0"} gives
  // {"fullInstaller":null,"patchFromVersion":null,"version":"3.4.0"} plus a line feed.
  for (const char* name : {"version", "patchFromVersion", "fullInstaller"}) {
    signedPart[name] = appcast.isObject() ? appcast.get(name, Json::Value()) : Json::Value();
  }
  // The compact writer already ends its text in the one line feed.
  return CompactJsonText(signedPart);
}

bool VerifyAppcastSignature(const Json::Value& appcast, const std::string& publicKey) {
  try {
    unsigned char key[kPublicKeySize];
    if (!DecodeFixedBase64(publicKey, key, sizeof key)) return false;
    const std::string text = AppcastSignedText(appcast);
    const std::string signatureText =
        appcast.isObject() ? JsonText(appcast["appcastSignature"]) : std::string();
    unsigned char signature[kSignatureSize];
    if (!DecodeFixedBase64(signatureText, signature, sizeof signature)) return false;
    return CheckSignature(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key,
                          signature);
  } catch (const std::exception&) {
    return false;
  }
}

std::string Blake2bBase64(const std::string& text) {
  Blake2bBase64Hasher hash;
  hash.Update(text.data(), text.size());
  return hash.Final();
}

struct Blake2bBase64Hasher::State {
  crypto_blake2b_ctx ctx;
};

// The Monocypher context sits behind a pointer, which keeps its type out of the header; it is
// initialised here, before any Update.
Blake2bBase64Hasher::Blake2bBase64Hasher() : _state(std::make_unique<State>()) { crypto_blake2b_init(&_state->ctx); }

Blake2bBase64Hasher::~Blake2bBase64Hasher() = default;

void Blake2bBase64Hasher::Update(const char* data, std::size_t size) {
  crypto_blake2b_update(&_state->ctx, reinterpret_cast<const std::uint8_t*>(data), size);
}

std::string Blake2bBase64Hasher::Final() {
  std::uint8_t digest[64];
  crypto_blake2b_final(&_state->ctx, digest);
  return Base64EncodeToString(digest, sizeof digest);
}
