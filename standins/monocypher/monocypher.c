/*
 * Monocypher 3's signature scheme and hashes over libsodium's primitives.
 * libsodium has BLAKE2b and Ed25519 (SHA-512) but no EdDSA with BLAKE2b, so
 * that scheme is composed here from its point and scalar operations.
 */
#include "monocypher.h"
#include "monocypher-ed25519.h"

#include <string.h>

/* libsodium's headers one by one: its umbrella header declares NaCl's
 * crypto_sign, whose name Monocypher gives to another function. */
#include <sodium/core.h>
#include <sodium/crypto_core_ed25519.h>
#include <sodium/crypto_generichash_blake2b.h>
#include <sodium/crypto_scalarmult_ed25519.h>
#include <sodium/crypto_sign_ed25519.h>
#include <sodium/utils.h>

/* libsodium picks its fastest implementations in sodium_init, which is safe
 * to call from several threads and any number of times; should it fail, the
 * portable implementations it starts with stay in use. */
static void ensure_sodium(void) {
  const int status = sodium_init();
  (void)status;
}

void crypto_wipe(void* secret, size_t size) { sodium_memzero(secret, size); }

void crypto_blake2b_general(uint8_t* hash, size_t hash_size, const uint8_t* key, size_t key_size,
                            const uint8_t* message, size_t message_size) {
  ensure_sodium();
  crypto_generichash_blake2b(hash, hash_size, message, message_size, key, key_size);
}

void crypto_blake2b(uint8_t hash[64], const uint8_t* message, size_t message_size) {
  crypto_blake2b_general(hash, 64, NULL, 0, message, message_size);
}

void crypto_blake2b_init(crypto_blake2b_ctx* ctx) {
  ensure_sodium();
  crypto_generichash_blake2b_init(&ctx->state, NULL, 0, 64);
}

void crypto_blake2b_update(crypto_blake2b_ctx* ctx, const uint8_t* message, size_t message_size) {
  crypto_generichash_blake2b_update(&ctx->state, message, message_size);
}

void crypto_blake2b_final(crypto_blake2b_ctx* ctx, uint8_t hash[64]) {
  crypto_generichash_blake2b_final(&ctx->state, hash, 64);
  sodium_memzero(ctx, sizeof *ctx);
}

/* reduce(BLAKE2b-512(a || b || message)): the scalars of the scheme. */
static void hash_to_scalar(uint8_t scalar[32], const uint8_t* a, size_t a_size, const uint8_t* b,
                           size_t b_size, const uint8_t* message, size_t message_size) {
  crypto_generichash_blake2b_state state;
  uint8_t digest[64];
  crypto_generichash_blake2b_init(&state, NULL, 0, sizeof digest);
  crypto_generichash_blake2b_update(&state, a, a_size);
  crypto_generichash_blake2b_update(&state, b, b_size);
  crypto_generichash_blake2b_update(&state, message, message_size);
  crypto_generichash_blake2b_final(&state, digest, sizeof digest);
  crypto_core_ed25519_scalar_reduce(scalar, digest);
  sodium_memzero(digest, sizeof digest);
  sodium_memzero(&state, sizeof state);
}

/* True when the 32 bytes are a scalar below the group order L. */
static int is_canonical_scalar(const uint8_t s[32]) {
  uint8_t wide[64] = {0};
  uint8_t reduced[32];
  memcpy(wide, s, 32);
  crypto_core_ed25519_scalar_reduce(reduced, wide);
  return memcmp(reduced, s, 32) == 0;
}

int crypto_check(const uint8_t signature[64], const uint8_t public_key[32], const uint8_t* message,
                 size_t message_size) {
  const uint8_t* r = signature;
  const uint8_t* s = signature + 32;
  uint8_t h[32], h_a[32], s_b[32], r_check[32];
  ensure_sodium();
  if (!is_canonical_scalar(s)) return -1;
  hash_to_scalar(h, r, 32, public_key, 32, message, message_size);
  /* Valid when [s]B - [h]A encodes to R. libsodium refuses keys that are not
   * canonical, of small order or outside the main subgroup, and s = 0. */
  if (crypto_scalarmult_ed25519_noclamp(h_a, h, public_key) != 0) return -1;
  if (crypto_scalarmult_ed25519_base_noclamp(s_b, s) != 0) return -1;
  if (crypto_core_ed25519_sub(r_check, s_b, h_a) != 0) return -1;
  return sodium_memcmp(r_check, r, 32) == 0 ? 0 : -1;
}

/* The clamped secret scalar (reduced) and the nonce prefix of a secret key. */
static void expand_secret_key(uint8_t scalar[32], uint8_t prefix[32], const uint8_t secret_key[32]) {
  uint8_t expanded[64];
  uint8_t wide[64] = {0};
  crypto_generichash_blake2b(expanded, sizeof expanded, secret_key, 32, NULL, 0);
  expanded[0] &= 248;
  expanded[31] &= 127;
  expanded[31] |= 64;
  memcpy(wide, expanded, 32);
  crypto_core_ed25519_scalar_reduce(scalar, wide);
  memcpy(prefix, expanded + 32, 32);
  sodium_memzero(expanded, sizeof expanded);
  sodium_memzero(wide, sizeof wide);
}

void crypto_sign_public_key(uint8_t public_key[32], const uint8_t secret_key[32]) {
  uint8_t scalar[32], prefix[32];
  ensure_sodium();
  expand_secret_key(scalar, prefix, secret_key);
  crypto_scalarmult_ed25519_base_noclamp(public_key, scalar);
  sodium_memzero(scalar, sizeof scalar);
  sodium_memzero(prefix, sizeof prefix);
}

void crypto_sign(uint8_t signature[64], const uint8_t secret_key[32], const uint8_t public_key[32],
                 const uint8_t* message, size_t message_size) {
  uint8_t scalar[32], prefix[32], derived_key[32], nonce[32], h[32], h_scalar[32];
  ensure_sodium();
  if (public_key == NULL) {
    crypto_sign_public_key(derived_key, secret_key);
    public_key = derived_key;
  }
  expand_secret_key(scalar, prefix, secret_key);
  hash_to_scalar(nonce, prefix, 32, NULL, 0, message, message_size);
  crypto_scalarmult_ed25519_base_noclamp(signature, nonce);
  hash_to_scalar(h, signature, 32, public_key, 32, message, message_size);
  crypto_core_ed25519_scalar_mul(h_scalar, h, scalar);
  crypto_core_ed25519_scalar_add(signature + 32, nonce, h_scalar);
  sodium_memzero(scalar, sizeof scalar);
  sodium_memzero(prefix, sizeof prefix);
  sodium_memzero(nonce, sizeof nonce);
  sodium_memzero(h_scalar, sizeof h_scalar);
}

void crypto_ed25519_public_key(uint8_t public_key[32], const uint8_t secret_key[32]) {
  uint8_t expanded[crypto_sign_ed25519_SECRETKEYBYTES];
  ensure_sodium();
  crypto_sign_ed25519_seed_keypair(public_key, expanded, secret_key);
  sodium_memzero(expanded, sizeof expanded);
}

void crypto_ed25519_sign(uint8_t signature[64], const uint8_t secret_key[32],
                         const uint8_t public_key[32], const uint8_t* message, size_t message_size) {
  /* libsodium's secret key is the seed followed by the public key, which it
   * signs with as given, like Monocypher. */
  uint8_t key_pair[crypto_sign_ed25519_SECRETKEYBYTES];
  uint8_t derived_key[32];
  ensure_sodium();
  crypto_sign_ed25519_seed_keypair(derived_key, key_pair, secret_key);
  if (public_key != NULL) memcpy(key_pair + 32, public_key, 32);
  crypto_sign_ed25519_detached(signature, NULL, message, message_size, key_pair);
  sodium_memzero(key_pair, sizeof key_pair);
}
