/*
 * The part of Monocypher 3's interface that the program uses, under the
 * library's own names and signatures, implemented over libsodium.
 *
 * Signatures here are EdDSA over Curve25519 with BLAKE2b-512 as the hash
 * (Monocypher 3's default scheme), not Ed25519 of RFC 8032: a signature made
 * with one never verifies under the other. Keys and signatures are raw bytes:
 * public key 32, secret key 32, signature 64 (R followed by s).
 */
#ifndef STANDINS_MONOCYPHER_MONOCYPHER_H_
#define STANDINS_MONOCYPHER_MONOCYPHER_H_

#include <stddef.h>
#include <stdint.h>

#include <sodium/crypto_generichash_blake2b.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Overwrites size bytes at secret with zeros in a way the compiler keeps. */
void crypto_wipe(void* secret, size_t size);

/*
 * BLAKE2b of message_size bytes. hash_size is 1 to 64; key_size 0 (no key) to
 * 64. crypto_blake2b is the 64-byte digest without a key.
 */
void crypto_blake2b_general(uint8_t* hash, size_t hash_size, const uint8_t* key, size_t key_size,
                            const uint8_t* message, size_t message_size);
void crypto_blake2b(uint8_t hash[64], const uint8_t* message, size_t message_size);

/*
 * crypto_blake2b of a message handed over in pieces: init, update for each
 * piece in order, final once.
 */
typedef struct {
  crypto_generichash_blake2b_state state;
} crypto_blake2b_ctx;
void crypto_blake2b_init(crypto_blake2b_ctx* ctx);
void crypto_blake2b_update(crypto_blake2b_ctx* ctx, const uint8_t* message, size_t message_size);
void crypto_blake2b_final(crypto_blake2b_ctx* ctx, uint8_t hash[64]);

/*
 * 0 when signature is a valid EdDSA-BLAKE2b signature of the message under
 * public_key, -1 otherwise. Refuses an s that is not below the group order.
 */
int crypto_check(const uint8_t signature[64], const uint8_t public_key[32], const uint8_t* message,
                 size_t message_size);

/*
 * The public key of a secret key, and a deterministic signature. public_key
 * may be null, in which case it is derived from secret_key; a public key that
 * does not belong to secret_key gives a signature that does not verify.
 */
void crypto_sign_public_key(uint8_t public_key[32], const uint8_t secret_key[32]);
void crypto_sign(uint8_t signature[64], const uint8_t secret_key[32], const uint8_t public_key[32],
                 const uint8_t* message, size_t message_size);

#ifdef __cplusplus
}
#endif

#endif /* STANDINS_MONOCYPHER_MONOCYPHER_H_ */
