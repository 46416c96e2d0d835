/*
 * Builds the program's server requests, sends them with SendHttpRequest and turns each response
 * status into a text for the user. PostSignedServerRequest signs the body with SignRequestBody,
 * which reads the seed setting again on each call, derives the Ed25519 key pair with Monocypher
 * and wipes the decoded seed. FetchWebsiteUpdates sends a plain GET. Both answer through
 * SendAndAnswer, where they differ only for status 503. The feed's handler passes the body on to
 * the notification hub.
 */
#include "network/server_requests.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <json/value.h>

#include "monocypher-ed25519.h"
#include "monocypher.h"
#include "network/http_client.h"
#include "platform/encoding_utilities.h"
#include "platform/native_settings.h"
#include "webapp/notification_delegate.h"

namespace {

const char kUserAgent[] = "VexaTimeline/3.0";
const char kDefaultAccountServerBaseUrl[] = "https://account.vexatimeline.example";
// The seed whose public key the account and update server checks; a setting
// of the same name replaces it.
const char kDefaultRequestSigningSeed[] = "A+ul1tb5LKyTqNsir8DFMngYGAa3lOyibfBlWAI/TL8=";

const char kMaintenanceMessage[] =
    "Our server is currently undergoing maintenance. Please try again later.";

std::string TroubleMessage(int status) {
  return "We're having trouble communicating with our server. Check your internet connection, "
         "or try this again later. (Error code " +
         std::to_string(status) + ")";
}

// Sends the request and answers onResponse with the body and the error text
// for the status; maintenanceFor503 gives 503 a text of its own.
void SendAndAnswer(const VXHttpRequest& request, bool maintenanceFor503,
                   ServerResponseCallback onResponse) {
  // The body goes back unchanged whatever the status. Only the error text depends on it: 404 gives
  // "(Error code 404)", and no answer at all comes as status 0.
  SendHttpRequest(request, [maintenanceFor503, onResponse](const VXHttpResponse& response) {
    std::string errorMessage;
    if (response.status == 503 && maintenanceFor503) {
      errorMessage = kMaintenanceMessage;
    } else if (response.status != 200) {
      errorMessage = TroubleMessage(response.status);
    }
    onResponse(response.body, errorMessage);
  });
}

}  // namespace

std::string AccountServerBaseUrl() {
  return NativeSettingString("AccountServerBaseUrl", kDefaultAccountServerBaseUrl);
}

void PostSignedServerRequest(const std::string& path, const std::string& body,
                             ServerResponseCallback onResponse) {
  VXHttpRequest request;
  request.url = AccountServerBaseUrl() + path;
  request.method = "POST";
  request.body = body;
  // Content-Length is set from body.size(), "0" for an empty body; no Content-Type is added.
  request.headers = {{"User-Agent", kUserAgent},
                     {"x-vexa-signature", SignRequestBody(body)},
                     {"Content-Length", std::to_string(body.size())}};
  SendAndAnswer(request, true, std::move(onResponse));
}

std::string SignRequestBody(const std::string& body) {
  std::vector<unsigned char> seed =
      Base64DecodeToBytes(NativeSettingString("RequestSigningSeed", kDefaultRequestSigningSeed));
  // Any other length (not base64, empty, 31 or 33 bytes) gives an empty signature header, and the
  // request is still sent. The seed is wiped here too.
  if (seed.size() != 32) {
    crypto_wipe(seed.data(), seed.size());
    return std::string();
  }
  // crypto_ed25519_sign takes the public key as well as the seed, so the key pair is derived on
  // every call.
  std::uint8_t publicKey[32];
  std::string signature(64, '\0');
  crypto_ed25519_public_key(publicKey, seed.data());
  crypto_ed25519_sign(reinterpret_cast<std::uint8_t*>(&signature[0]), seed.data(), publicKey,
                      reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  // Wiped once the signature is made, so the decoded seed is not left behind in the vector's
  // memory.
  crypto_wipe(seed.data(), seed.size());
  return Base64EncodeToString(signature.data(), signature.size());
}

void FetchWebsiteUpdates(const std::string& url, ServerResponseCallback onResponse) {
  VXHttpRequest request;
  request.url = url;
  request.method = "GET";
  request.headers = {{"User-Agent", kUserAgent}};
  SendAndAnswer(request, false, std::move(onResponse));
}

// The error text is ignored: the body is posted even for a failed status.
void OnWebsiteUpdatesResponse(const std::string& body, const std::string& /*errorMessage*/) {
  PostWebsiteUpdatesNotification(body);
}

void PostWebsiteUpdatesNotification(const std::string& body) {
  Json::Value payload(Json::objectValue);
  payload["response"] = body;
  g_notificationDelegate->PostNotification(SHOW_WEBSITE_UPDATES_NOTIFICATION, payload);
}
