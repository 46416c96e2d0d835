/*
 * Monocypher 3's optional Ed25519 module: signatures of RFC 8032 (SHA-512,
 * pure mode, no context) under the library's own names, over libsodium.
 * secret_key is the 32-byte seed; public_key may be null, in which case it is
 * derived from the seed.
 */
#ifndef STANDINS_MONOCYPHER_MONOCYPHER_ED25519_H_
#define STANDINS_MONOCYPHER_MONOCYPHER_ED25519_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void crypto_ed25519_public_key(uint8_t public_key[32], const uint8_t secret_key[32]);
void crypto_ed25519_sign(uint8_t signature[64], const uint8_t secret_key[32],
                         const uint8_t public_key[32], const uint8_t* message, size_t message_size);

#ifdef __cplusplus
}
#endif

#endif /* STANDINS_MONOCYPHER_MONOCYPHER_ED25519_H_ */
