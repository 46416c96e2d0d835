#include "network/update_verification_key.h"

// Only the public half lives in the source; the maker keeps the secret key.
const char kUpdateVerificationPublicKey[] = "QE1PLVrOOqQVLZ3sm7oTQCSr5woshdruG0z0eof031E=";
