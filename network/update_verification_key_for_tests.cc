#include "network/update_verification_key.h"

// The public key of the test secret 00 01 .. 1f (network/update_signing_for_tests.h).
const char kUpdateVerificationPublicKey[] = "9lMz+mMDtqI979feKviqRhywR8y/EtTt0p7zseumcGs=";
