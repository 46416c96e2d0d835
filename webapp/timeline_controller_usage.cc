// Usage events from the page, forwarded to Google Analytics 4 (Measurement
// Protocol) and Amplitude (HTTP API v2). The keys and the services'
// addresses are native settings: the page never sees them and nothing here
// writes them out. Answers are not awaited.

#include <string>

#include <json/value.h>
#include <json/writer.h>

#include "network/http_records.h"
#include "platform/json_text.h"
#include "platform/native_settings.h"
#include "platform/user_preference_store.h"
#include "webapp/timeline_controller.h"
#include "webapp/update_services.h"

namespace vexatimeline {

namespace {

// Settings keys, with the values used when settings.json lacks them.
const char kMeasurementIdSetting[] = "AnalyticsMeasurementId";
const char kDefaultMeasurementId[] = "G-K7TW4PMB9X";
const char kApiSecretSetting[] = "AnalyticsApiSecret";
const char kDefaultApiSecret[] = "Zk3mTr8wQpLx2nVc-eHsJy";
const char kMeasurementBaseUrlSetting[] = "AnalyticsMeasurementBaseUrl";
const char kDefaultMeasurementBaseUrl[] = "https://www.google-analytics.com";
const char kAmplitudeApiKeySetting[] = "AmplitudeApiKey";
const char kDefaultAmplitudeApiKey[] = "7d2e0a1f4c8b3e9d6a5f0c2b8e4d1a7f";
const char kAmplitudeBaseUrlSetting[] = "AmplitudeBaseUrl";
const char kDefaultAmplitudeBaseUrl[] = "https://api2.amplitude.com";

std::string MeasurementProtocolUrl() {
  return NativeSettingString(kMeasurementBaseUrlSetting, kDefaultMeasurementBaseUrl) +
         "/mp/collect?measurement_id=" +
         NativeSettingString(kMeasurementIdSetting, kDefaultMeasurementId) +
         "&api_secret=" + NativeSettingString(kApiSecretSetting, kDefaultApiSecret);
}

std::string AmplitudeUrl() {
  return NativeSettingString(kAmplitudeBaseUrlSetting, kDefaultAmplitudeBaseUrl) + "/2/httpapi";
}

// The preference "analyticsUserId"; empty until the update server has set it.
std::string AnalyticsUserId() {
  return JsonText(g_userPreferenceStore->GetPreferences()[kAnalyticsUserIdKey]);
}

// JSON on one line without any white space, as the Measurement Protocol
// examples have it.
std::string OneLineJsonText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

// A POST that carries only its length; the services need no content type.
void PostUsageRequest(const std::string& url, const std::string& body) {
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  if (!services.sendHttpRequest) return;
  VXHttpRequest request;
  request.url = url;
  request.method = "POST";
  request.body = body;
  request.headers = {{"Content-Length", std::to_string(body.size())}};
  services.sendHttpRequest(request, HttpResponseCallback());
}

// {"client_id", "events"[, "user_id"]} to the Measurement Protocol.
void PostMeasurementProtocolEvents(const std::string& clientId, const Json::Value& events) {
  Json::Value body(Json::objectValue);
  body["client_id"] = clientId;
  body["events"] = events;
  const std::string userId = AnalyticsUserId();
  if (!userId.empty()) body["user_id"] = userId;
  PostUsageRequest(MeasurementProtocolUrl(), OneLineJsonText(body));
}

}  // namespace

bool TimelineController::HandleTrackEventGa4Message(CefRefPtr<CefBrowser>,
                                                    CefRefPtr<CefDictionaryValue> message) {
  if (!message->HasKey("name")) return true;
  // An event whose parameters are not JSON would make the whole body invalid.
  Json::Value parameters;
  if (!ParseJsonText(StringMember(message, "parameters"), &parameters)) return true;
  Json::Value event(Json::objectValue);
  event["name"] = StringMember(message, "name");
  event["params"] = parameters;
  Json::Value events(Json::arrayValue);
  events.append(event);
  PostMeasurementProtocolEvents(_analyticsClientId, events);
  return true;
}

bool TimelineController::HandleTrackEventsGa4Message(CefRefPtr<CefBrowser>,
                                                     CefRefPtr<CefDictionaryValue> message) {
  if (!message->HasKey("events")) return true;
  Json::Value events;
  if (!ParseJsonText(StringMember(message, "events"), &events)) return true;
  PostMeasurementProtocolEvents(_analyticsClientId, events);
  return true;
}

bool TimelineController::SendAmplitudeEvents(CefRefPtr<CefBrowser>,
                                             CefRefPtr<CefDictionaryValue> message) {
  Json::Value parsed;
  if (!ParseJsonText(StringMember(message, "events"), &parsed)) return false;
  const std::string userId = AnalyticsUserId();
  Json::Value events(Json::arrayValue);
  // An object's member values count as its elements; a lone value has none.
  if (parsed.isArray() || parsed.isObject()) {
    for (const Json::Value& element : parsed) {
      Json::Value event(Json::objectValue);
      event["device_id"] = _analyticsClientId;
      const bool isObject = element.isObject();
      event["event_type"] = isObject ? element.get("name", Json::Value()) : Json::Value();
      event["event_properties"] =
          isObject ? element.get("parameters", Json::Value()) : Json::Value();
      if (!userId.empty()) event["user_id"] = userId;
      events.append(event);
    }
  }
  Json::Value body(Json::objectValue);
  body["api_key"] = NativeSettingString(kAmplitudeApiKeySetting, kDefaultAmplitudeApiKey);
  body["events"] = events;
  PostUsageRequest(AmplitudeUrl(), StyledJsonText(body));
  return true;
}

bool TimelineController::HandleTrackEventsMessage(CefRefPtr<CefBrowser> browser,
                                                  CefRefPtr<CefDictionaryValue> message) {
  SendAmplitudeEvents(browser, message);
  return HandleTrackEventsGa4Message(browser, message);
}

}  // namespace vexatimeline
