// Signed requests to the account and update server, and the website's news
// feed.
//
// A request body sent to the server carries an Ed25519 signature (RFC 8032,
// SHA-512) in the header "x-vexa-signature", so the server can tell that the
// body comes from this program unchanged. Any copy of the program holds the
// signing seed, so the signature says "sent by the program", nothing about
// the user. The server's address and the seed are native settings
// (platform/native_settings.h): "AccountServerBaseUrl" and
// "RequestSigningSeed".
//
// Both kinds of exchange answer in one shape: the body as the server sent
// it, and an error text for the user, empty on success.
#ifndef VX_NETWORK_SERVER_REQUESTS_H_
#define VX_NETWORK_SERVER_REQUESTS_H_

#include <functional>
#include <string>

// body: the response body, in every case. errorMessage: empty for status 200,
// else a sentence meant for the user.
using ServerResponseCallback =
    std::function<void(const std::string& body, const std::string& errorMessage)>;

// "https://" and the server's host, no path and no trailing "/".
std::string AccountServerBaseUrl();

// POSTs body, unchanged, to AccountServerBaseUrl() + path (path begins with
// "/") with the headers "User-Agent", "x-vexa-signature" = SignRequestBody(body)
// and "Content-Length", and no content type. Any thread; onResponse (not
// empty) runs on the UI thread. Status 503 gives the maintenance text, any
// other status but 200 the trouble text with the status as its error code.
// The request cannot be cancelled.
void PostSignedServerRequest(const std::string& path, const std::string& body,
                             ServerResponseCallback onResponse);

// Base64 of the 64-byte Ed25519 signature of exactly body's bytes under the
// seed, derived anew for each call; empty when the seed setting does not
// decode to 32 bytes.
std::string SignRequestBody(const std::string& body);

// GETs the feed at url with only the "User-Agent" header. Every status but
// 200, 503 included, gives the trouble text.
void FetchWebsiteUpdates(const std::string& url, ServerResponseCallback onResponse);

// The news feed's answer handler: posts the body, whatever the status, with
// PostWebsiteUpdatesNotification.
void OnWebsiteUpdatesResponse(const std::string& body, const std::string& errorMessage);

// Posts {"response": body} to the notification hub as
// SHOW_WEBSITE_UPDATES_NOTIFICATION, for the windows' web applications.
void PostWebsiteUpdatesNotification(const std::string& body);

#endif  // VX_NETWORK_SERVER_REQUESTS_H_
