/*
 * Tests the signature checks against material signed with a test secret whose public half is the
 * update key. The tests cover exact-length base64 decoding; file signatures across valid,
 * tampered, missing and wrongly sized inputs; the appcast's signed text and its signature; and the
 * BLAKE2b digest. The appcast tests sign a pinned text rather than the function's own output, so
 * any change in AppcastSignedText's format shows up as a failed check.
 */
#include "network/signature_checks.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "monocypher-ed25519.h"
#include "network/update_signing_for_tests.h"
#include "platform/encoding_utilities.h"
#include "network/update_verification_key.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

const std::uint8_t* Data(const std::string& bytes) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

std::string Base64Text(const std::string& bytes) {
  return Base64EncodeToString(bytes.data(), bytes.size());
}

// A key or signature text that decodes to n bytes.
std::string Base64OfLength(std::size_t n) { return Base64Text(std::string(n, '\x5A')); }

// Every later signature test relies on this pairing: the test secret signs and
// kUpdateVerificationPublicKey verifies, so the key must be the one Monocypher derives from that
// secret.
TEST(UpdateVerificationKey, TestKeyIsThePublicHalfOfTheTestSecret) {
  std::string publicKey(32, '\0');
  crypto_sign_public_key(reinterpret_cast<std::uint8_t*>(&publicKey[0]),
                         Data(TestUpdateSecretKey()));
  EXPECT_EQ(Base64Text(publicKey), kUpdateVerificationPublicKey);
}

TEST(DecodeFixedBase64, CopiesOnlyAnExactLength) {
  // The output starts filled with 9s so the test can see that a refused decode writes nothing.
  // Texts that are too short, too long, empty or a lone character must all be refused.
  unsigned char out[4] = {9, 9, 9, 9};
  EXPECT_TRUE(DecodeFixedBase64("AQIDBA==", out, 4));
  EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{1, 2, 3, 4}));
  unsigned char untouched[4] = {9, 9, 9, 9};
  for (const char* text : {"AQID", "AQIDBAU=", "", "A"}) {
    EXPECT_FALSE(DecodeFixedBase64(text, untouched, 4)) << text;
    EXPECT_EQ(std::vector<unsigned char>(untouched, untouched + 4),
              (std::vector<unsigned char>{9, 9, 9, 9}))
        << text;
  }
}

TEST(VerifyFileSignature, AnswersEachCase) {
  ScratchFolder folder;
  const char raw[] = "MZ installer bytes \x00\x01\xff and more";
  // Subtracting one keeps the embedded zero byte and drops only the closing terminator; building
  // the string from the pointer alone would stop at the first zero.
  const std::string content(raw, sizeof raw - 1);
  const std::string file = folder / "update.exe";
  const std::string empty = folder / "empty.bin";
  WriteRawFile(file, content);
  WriteRawFile(empty, "");
  const std::string signature = SignWithTestUpdateKey(content);

  std::string flipped = content;
  // Flips the lowest bit of one byte, so the file keeps its length and only the signature check
  // can reject it.
  flipped[5] ^= 0x01;
  const std::string flippedFile = folder / "flipped.exe";
  WriteRawFile(flippedFile, flipped);

  // A signature by the same secret under the SHA-512 Ed25519 variant, checked with its own public
  // key, must not verify, because the check accepts only the BLAKE2b-based EdDSA.
  std::string ed25519Key(32, '\0'), ed25519Signature(64, '\0');
  crypto_ed25519_public_key(reinterpret_cast<std::uint8_t*>(&ed25519Key[0]),
                            Data(TestUpdateSecretKey()));
  crypto_ed25519_sign(reinterpret_cast<std::uint8_t*>(&ed25519Signature[0]),
                      Data(TestUpdateSecretKey()), Data(ed25519Key), Data(content), content.size());

  struct Case {
    const char* what;
    std::string path, key, signature;
    bool valid;
  };
  // Failures are covered at each stage: reading the file, decoding a key or signature of the wrong
  // length, and the signature itself on wrong content.
  const Case cases[] = {
      {"valid", file, kUpdateVerificationPublicKey, signature, true},
      {"empty file, its own signature", empty, kUpdateVerificationPublicKey,
       SignWithTestUpdateKey(""), true},
      {"one content bit flipped", flippedFile, kUpdateVerificationPublicKey, signature, false},
      {"signature of other content", empty, kUpdateVerificationPublicKey, signature, false},
      {"missing file", folder / "missing.exe", kUpdateVerificationPublicKey, signature, false},
      {"folder in place of a file", folder.Path(), kUpdateVerificationPublicKey, signature, false},
      {"key of 31 bytes", file, Base64OfLength(31), signature, false},
      {"key of 33 bytes", file, Base64OfLength(33), signature, false},
      {"signature of 63 bytes", file, kUpdateVerificationPublicKey, Base64OfLength(63), false},
      {"signature of 65 bytes", file, kUpdateVerificationPublicKey, Base64OfLength(65), false},
      {"signature text of one character", file, kUpdateVerificationPublicKey, "A", false},
      {"Ed25519 signature under its own key", file, Base64Text(ed25519Key),
       Base64Text(ed25519Signature), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VerifyFileSignature(c.path, c.key, c.signature), c.valid) << c.what;
  }
}

// An appcast as the server writes it: members in its own order, whitespace,
// and members the signature does not cover.
const char kAppcast[] = R"({
  "version": "3.4.0",
  "releaseNotesUrl": "https://downloads.example/notes/3.4.0.html",
  "patchFromVersion": ["3.3.8", "3.3.9"],
  "fullInstaller": {"url": "https://downloads.example/VexaTimeline-3.4.0.exe",
                    "updateSignature": "c2lnbmF0dXJl", "size": 41234567}
})";
// The expected text has members sorted by name at every level, no whitespace, releaseNotesUrl
// dropped and one closing line feed.
const char kAppcastSignedText[] =
    R"({"fullInstaller":{"size":41234567,"updateSignature":"c2lnbmF0dXJl",)"
    R"("url":"https://downloads.example/VexaTimeline-3.4.0.exe"},)"
    R"("patchFromVersion":["3.3.8","3.3.9"],"version":"3.4.0"})"
    "\n";

Json::Value Parse(const std::string& text) {
  Json::Value value;
  EXPECT_TRUE(ParseJsonText(text, &value)) << text;
  return value;
}

TEST(AppcastSignedText, IsTheCompactTextOfTheThreeSignedMembers) {
  EXPECT_EQ(AppcastSignedText(Parse(kAppcast)), kAppcastSignedText);
  // A missing "patchFromVersion" appears as null rather than being left out, so removing a signed
  // member changes the signed text.
  EXPECT_EQ(
      AppcastSignedText(Parse(R"({"version":"3.4.0","fullInstaller":{"url":"u"}})")),
      "{\"fullInstaller\":{\"url\":\"u\"},\"patchFromVersion\":null,\"version\":\"3.4.0\"}\n");
  const std::string allNull =
      "{\"fullInstaller\":null,\"patchFromVersion\":null,\"version\":null}\n";
  EXPECT_EQ(AppcastSignedText(Json::Value(Json::objectValue)), allNull);
  // An array or a string in place of the appcast yields the same all-null text as an empty object.
  EXPECT_EQ(AppcastSignedText(Parse("[1, 2]")), allNull);
  EXPECT_EQ(AppcastSignedText(Json::Value("text")), allNull);
}

TEST(VerifyAppcastSignature, CoversOnlyTheSignedMembers) {
  // Signed over the pinned text, not over the function's own output.
  const std::string signature = SignWithTestUpdateKey(kAppcastSignedText);
  const auto signedAppcast = [&](const std::string& text) {
    Json::Value appcast = Parse(text);
    // The signature is added after parsing; since it lies outside the signed text, adding it
    // leaves the signed bytes unchanged.
    appcast["appcastSignature"] = signature;
    return appcast;
  };
  // Another member order, other whitespace and a different releaseNotesUrl must still verify,
  // since none of them reaches the signed text.
  const std::string reordered = R"({"fullInstaller": {"size": 41234567, "updateSignature":
      "c2lnbmF0dXJl", "url": "https://downloads.example/VexaTimeline-3.4.0.exe"},
      "releaseNotesUrl": "https://elsewhere.example/other.html",
      "patchFromVersion": ["3.3.8", "3.3.9"], "version": "3.4.0"})";
  EXPECT_TRUE(VerifyAppcastSignature(signedAppcast(kAppcast), kUpdateVerificationPublicKey));
  EXPECT_TRUE(VerifyAppcastSignature(signedAppcast(reordered), kUpdateVerificationPublicKey));

  std::string otherVersion = kAppcast;
  // Each edit changes one value inside a signed member. find returns the first match, which for
  // "3.4.0" is the "version" value, not the URL below it.
  otherVersion.replace(otherVersion.find("3.4.0"), 5, "3.4.1");
  std::string otherPatch = kAppcast;
  otherPatch.replace(otherPatch.find("3.3.9"), 5, "3.3.7");
  std::string otherSize = kAppcast;
  otherSize.replace(otherSize.find("41234567"), 8, "41234568");
  for (const std::string& text : {otherVersion, otherPatch, otherSize}) {
    EXPECT_FALSE(VerifyAppcastSignature(signedAppcast(text), kUpdateVerificationPublicKey)) << text;
  }
}

TEST(VerifyAppcastSignature, FailsWithoutAUsableSignatureOrKey) {
  // Refused in turn: no signature at all, signatures of 63 and 65 bytes, a numeric signature, then
  // a correct signature under keys of 31 and 33 bytes, and last an appcast that is not an object.
  Json::Value unsigned_ = Parse(kAppcast);
  EXPECT_FALSE(VerifyAppcastSignature(unsigned_, kUpdateVerificationPublicKey));
  for (std::size_t n : {63u, 65u}) {
    Json::Value appcast = Parse(kAppcast);
    appcast["appcastSignature"] = Base64OfLength(n);
    EXPECT_FALSE(VerifyAppcastSignature(appcast, kUpdateVerificationPublicKey)) << n;
  }
  Json::Value numeric = Parse(kAppcast);
  numeric["appcastSignature"] = 12345;
  EXPECT_FALSE(VerifyAppcastSignature(numeric, kUpdateVerificationPublicKey));

  Json::Value appcast = Parse(kAppcast);
  appcast["appcastSignature"] = SignWithTestUpdateKey(kAppcastSignedText);
  for (std::size_t n : {31u, 33u}) {
    EXPECT_FALSE(VerifyAppcastSignature(appcast, Base64OfLength(n))) << n;
  }
  EXPECT_FALSE(VerifyAppcastSignature(Json::Value("not an object"), kUpdateVerificationPublicKey));
}

TEST(Blake2bBase64, MatchesRfc7693Vector) {
  // The expected digests are fixed reference values. The pieces below show that an empty Update
  // changes nothing and that input fed in parts hashes the same as the whole.
  EXPECT_EQ(
      Blake2bBase64("abc"),
      "uoClP5gcTQ1qJ5e2nxL26UwhLxRoWsS3SxK7b9v/otF9h8U5Kqt5LcJS1d5FM8yVGNOKqNvxklq5I4bt1ACZIw==");
  // BLAKE2b-512 of no bytes (RFC 7693's parameter block, no key).
  EXPECT_EQ(
      Blake2bBase64(""),
      "eGoC90IBWQPGxv2FJVLScpEvR0DhWEdhiobiF/cfVBnSXhAxr+5YUxOJZESTTrBLkDpoWxRIt1XVb3Aa/pvizg==");
  Blake2bBase64Hasher pieces;
  pieces.Update("a", 1);
  pieces.Update("", 0);
  pieces.Update("bc", 2);
  EXPECT_EQ(pieces.Final(), Blake2bBase64("abc"));
}

}  // namespace
