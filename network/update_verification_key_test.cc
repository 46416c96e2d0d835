// The product's update key, as the two executables link it.
#include "network/update_verification_key.h"

#include <sodium/crypto_core_ed25519.h>

#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "network/signature_checks.h"

namespace {

TEST(UpdateVerificationKey, IsAPointOfTheCurveAndNotTheTestKey) {
  std::uint8_t key[32];
  ASSERT_TRUE(DecodeFixedBase64(kUpdateVerificationPublicKey, key, sizeof key));
  EXPECT_EQ(crypto_core_ed25519_is_valid_point(key), 1);
  EXPECT_NE(std::string(kUpdateVerificationPublicKey),
            "9lMz+mMDtqI979feKviqRhywR8y/EtTt0p7zseumcGs=");
}

}  // namespace
