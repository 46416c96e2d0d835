/*
 * Checks the Monocypher functions built over libsodium against fixed vectors and against each
 * other: Ed25519 against published test vectors, BLAKE2b in one call, in pieces and with a key,
 * and EdDSA-BLAKE2b signing, verification and refusal of altered inputs. Signing runs once with a
 * given public key and once with null, and the two signatures must match. Vectors are hex strings
 * turned into bytes by FromHex.
 */
#include "monocypher.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "monocypher-ed25519.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  // Reads two hex digits at a time; an odd trailing digit is dropped, an empty string gives no
  // bytes, and a non-hex pair makes std::stoi throw.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The secret key 00 01 02 ... 1f of the EdDSA-BLAKE2b reference vectors.
Bytes CountingKey() {
  Bytes key(32);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  return key;
}

// Each field is a hex string for FromHex; an empty message string stands for an empty message.
struct Ed25519Vector {
  const char* seed;
  const char* message;
  const char* public_key;
  const char* signature;
};

// RFC 8032 section 7.1, TEST 1 to 3.
const Ed25519Vector kRfc8032[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60", "",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b"
     "46bd25bf5f0595bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb", "72",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11"
     "d8c387b2eaeb4302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7", "af82",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc"
     "6594a7c15e9716ed28dc027beceea1ec40a"},
};

TEST(Ed25519, MatchesRfc8032Vectors) {
  // Each vector checks key derivation, signing with the given key and signing with null, which
  // must derive the same key.
  for (const Ed25519Vector& v : kRfc8032) {
    const Bytes seed = FromHex(v.seed);
    const Bytes message = FromHex(v.message);
    Bytes public_key(32), signature(64), signature_with_null_key(64);
    crypto_ed25519_public_key(public_key.data(), seed.data());
    crypto_ed25519_sign(signature.data(), seed.data(), public_key.data(), message.data(),
                        message.size());
    crypto_ed25519_sign(signature_with_null_key.data(), seed.data(), nullptr, message.data(),
                        message.size());
    EXPECT_EQ(public_key, FromHex(v.public_key)) << v.seed;
    EXPECT_EQ(signature, FromHex(v.signature)) << v.seed;
    EXPECT_EQ(signature_with_null_key, signature) << v.seed;
  }
}

TEST(Blake2b, MatchesRfc7693AppendixA) {
  const Bytes message = FromText("abc");
  Bytes hash(64);
  crypto_blake2b(hash.data(), message.data(), message.size());
  EXPECT_EQ(hash, FromHex("ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
                          "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"));
}

TEST(Blake2b, InPiecesMatchesTheWhole) {
  // Splits at either side of BLAKE2b's 128-byte blocks, and empty pieces.
  Bytes message(1000);
  // 1000 bytes of a simple pattern, so pieces of 127, 128 and 129 bytes end before, at and after
  // block edges.
  for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 31 + 7);
  Bytes whole(64);
  crypto_blake2b(whole.data(), message.data(), message.size());
  for (const std::size_t piece : {1, 127, 128, 129, 999}) {
    crypto_blake2b_ctx ctx;
    crypto_blake2b_init(&ctx);
    // An empty update first must leave the state unchanged.
    crypto_blake2b_update(&ctx, message.data(), 0);
    for (std::size_t at = 0; at < message.size(); at += piece) {
      // The last piece is cut to what remains; piece 999 leaves a final piece of 1 byte.
      crypto_blake2b_update(&ctx, message.data() + at, std::min(piece, message.size() - at));
    }
    Bytes hash(64);
    // final also zeroes ctx, so a fresh init is needed before reuse; each pass of the loop starts
    // its own.
    crypto_blake2b_final(&ctx, hash.data());
    EXPECT_EQ(hash, whole) << piece;
  }
}

TEST(Blake2b, GeneralTakesOutputSizeAndKey) {
  // Python's hashlib.blake2b(b"abc", digest_size=32, key=b"key").
  const Bytes message = FromText("abc");
  const Bytes key = FromText("key");
  Bytes hash(32);
  crypto_blake2b_general(hash.data(), hash.size(), key.data(), key.size(), message.data(),
                         message.size());
  EXPECT_EQ(hash, FromHex("0330531d097355a3f72e80d55c1245ccf79f1704431c6e3887938320442c23c0"));
}

TEST(EdDsaBlake2b, PublicKeyOfZeroSecretMatchesReference) {
  const Bytes secret(32, 0);
  Bytes public_key(32);
  crypto_sign_public_key(public_key.data(), secret.data());
  EXPECT_EQ(public_key,
            FromHex("19d3d919475deed4696b5d13018151d1af88b2bd3bcff048b45031c1f36d1858"));
}

// Secret 00..1f, message "abc", from an independent reference implementation.
const char kReferencePublicKey[] =
    "f65333fa6303b6a23defd7de2af8aa461cb047ccbf12d4edd29ef3b1eba6706b";
// 64 bytes: R in the first 32, s in the last 32.
const char kReferenceSignature[] =
    "f22299476253907d3c66224eb8a939676533e5c59d41ffdca043b4ed82c2e317"
    "c51e0237699f8c0b2d03078d0776220e34e33bca471afc467c0414d769856c0f";

TEST(EdDsaBlake2b, SignsAndChecksReferenceVector) {
  const Bytes secret = CountingKey();
  const Bytes message = FromText("abc");
  Bytes public_key(32), signature(64), signature_with_null_key(64);
  crypto_sign_public_key(public_key.data(), secret.data());
  crypto_sign(signature.data(), secret.data(), public_key.data(), message.data(), message.size());
  crypto_sign(signature_with_null_key.data(), secret.data(), nullptr, message.data(),
              message.size());
  EXPECT_EQ(public_key, FromHex(kReferencePublicKey));
  EXPECT_EQ(signature, FromHex(kReferenceSignature));
  // Signing is deterministic, and deriving the key from the secret gives the same bytes as passing
  // it.
  EXPECT_EQ(signature_with_null_key, signature);
  EXPECT_EQ(crypto_check(signature.data(), public_key.data(), message.data(), message.size()), 0);
}

TEST(EdDsaBlake2b, ChecksOwnSignaturesOfEmptyAndLongMessages) {
  const Bytes secret = CountingKey();
  Bytes public_key(32);
  crypto_sign_public_key(public_key.data(), secret.data());
  // The long message is 1 << 20 = 1048576 bytes, spanning many BLAKE2b blocks; the empty one spans
  // none.
  Bytes long_message(1 << 20);
  for (size_t i = 0; i < long_message.size(); ++i) long_message[i] = static_cast<uint8_t>(i * 7);
  for (const Bytes& message : {Bytes(), long_message}) {
    Bytes signature(64);
    crypto_sign(signature.data(), secret.data(), public_key.data(), message.data(), message.size());
    EXPECT_EQ(crypto_check(signature.data(), public_key.data(), message.data(), message.size()), 0)
        << message.size();
  }
}

// Little-endian 256-bit a + b; both inputs stay below 2^255 here.
Bytes Add256(const Bytes& a, const Bytes& b) {
  Bytes sum(32);
  unsigned carry = 0;
  for (size_t i = 0; i < 32; ++i) {
    // total is at most 255 + 255 + 1 = 511, so carry is 0 or 1; a carry out of byte 31 is dropped.
    const unsigned total = a[i] + b[i] + carry;
    sum[i] = static_cast<uint8_t>(total);
    carry = total >> 8;
  }
  return sum;
}

TEST(EdDsaBlake2b, RefusesTamperedSignaturesKeysAndMessages) {
  const Bytes public_key = FromHex(kReferencePublicKey);
  const Bytes signature = FromHex(kReferenceSignature);
  const Bytes message = FromText("abc");
  const auto check = [](const Bytes& sig, const Bytes& key, const Bytes& msg) {
    return crypto_check(sig.data(), key.data(), msg.data(), msg.size());
  };
  ASSERT_EQ(check(signature, public_key, message), 0);

  struct Flip {
    const char* what;
    size_t byte;
  };
  // Flipping the low bit of one byte changes R (bytes 0 to 31) or s (bytes 32 to 63), and either
  // breaks the check that [s]B - [h]A encodes to R.
  for (const Flip& flip : {Flip{"R", 0}, Flip{"R", 31}, Flip{"s", 32}, Flip{"s", 40}}) {
    Bytes tampered = signature;
    tampered[flip.byte] ^= 0x01;
    EXPECT_EQ(check(tampered, public_key, message), -1) << flip.what << " byte " << flip.byte;
  }
  // A changed key changes h and [h]A, or fails to decode as a point at all.
  for (size_t byte : {0u, 17u}) {
    Bytes other_key = public_key;
    other_key[byte] ^= 0x01;
    EXPECT_EQ(check(signature, other_key, message), -1) << "key byte " << byte;
  }
  // Changing one letter or appending a space changes h, so the same signature no longer matches.
  EXPECT_EQ(check(signature, public_key, FromText("abd")), -1);
  EXPECT_EQ(check(signature, public_key, FromText("abc ")), -1);

  // s + L: the same point arithmetic, but s is no longer below the group order.
  const Bytes group_order =
      FromHex("edd3f55c1a631258d69cf7a2def9de1400000000000000000000000000000010");
  Bytes stretched = signature;
  // Adding L leaves [s]B the same point, so only crypto_check's canonical-scalar test can refuse
  // this signature.
  const Bytes s_plus_l = Add256(Bytes(signature.begin() + 32, signature.end()), group_order);
  std::copy(s_plus_l.begin(), s_plus_l.end(), stretched.begin() + 32);
  EXPECT_EQ(check(stretched, public_key, message), -1);
}

TEST(EdDsaBlake2b, RefusesEd25519SignatureOfSameKeyAndMessage) {
  const Bytes seed = CountingKey();
  const Bytes message = FromText("abc");
  Bytes ed25519_key(32), ed25519_signature(64);
  crypto_ed25519_public_key(ed25519_key.data(), seed.data());
  crypto_ed25519_sign(ed25519_signature.data(), seed.data(), ed25519_key.data(), message.data(),
                      message.size());
  // The signature was made with SHA-512, so crypto_check's BLAKE2b hash refuses it under its own
  // Ed25519 key.
  EXPECT_EQ(
      crypto_check(ed25519_signature.data(), ed25519_key.data(), message.data(), message.size()),
      -1);
  // It also fails under the EdDSA-BLAKE2b public key of the same secret.
  EXPECT_EQ(crypto_check(ed25519_signature.data(), FromHex(kReferencePublicKey).data(),
                         message.data(), message.size()),
            -1);
}

TEST(Wipe, ZeroesTheBytes) {
  Bytes secret = CountingKey();
  crypto_wipe(secret.data(), secret.size());
  EXPECT_EQ(secret, Bytes(32, 0));
}

}  // namespace
