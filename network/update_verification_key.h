// The public half of the key pair that signs update material: the appcast,
// installers and web-application bundles (network/signature_checks.h). The
// standard base64 text of 32 bytes.
//
// One definition per executable, chosen when it is linked: the product's key
// (library vx_update_key) in VexaTimeline and VexaTimelineInstallLauncher,
// the test key (vx_update_key_for_tests) in tests. It is compiled in and
// never read from preferences, data folders or the environment: the install
// launcher runs elevated and must not trust anything a user can change.
#ifndef VX_NETWORK_UPDATE_VERIFICATION_KEY_H_
#define VX_NETWORK_UPDATE_VERIFICATION_KEY_H_

extern const char kUpdateVerificationPublicKey[];

#endif  // VX_NETWORK_UPDATE_VERIFICATION_KEY_H_
