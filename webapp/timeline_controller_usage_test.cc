/*
 * Tests the usage-event messages by replacing the HTTP sender in the update services with one that
 * records each request, then checking the URLs, bodies and headers sent to Amplitude and the
 * Measurement Protocol. A batch message yields two requests, Amplitude first; a single-event
 * message yields one. The fixture restores the earlier services on teardown and saves empty
 * preferences at setup, so no user id is sent unless a test sets one.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "network/http_records.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "platform/user_preference_store.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"
#include "webapp/update_services.h"

namespace vexatimeline {
namespace {

// Installs the window runtime at static initialization, before any test here runs.
const bool kRuntime = InstallTimelineWindowRuntime();

// The second event has empty parameters; the Measurement Protocol body reproduces this compact
// text exactly.
const char kBatchOfTwo[] =
    R"([{"name":"open","parameters":{"kind":"file"}},{"name":"save","parameters":{}}])";

class TimelineControllerUsageTest : public TimelineWindowTest {
 protected:
  // A copy of the current services is kept so that only the sender is swapped, and the destructor
  // can put everything back.
  TimelineControllerUsageTest() : previous_services_(GetTimelineUpdateServices()) {
    TimelineUpdateServices services = previous_services_;
    services.sendHttpRequest = [this](const VXHttpRequest& request,
                                      HttpResponseCallback onResponse) {
      requests_.push_back(request);
      // The usage sender passes an empty callback; a non-empty one would mean the request waits
      // for an answer.
      EXPECT_FALSE(onResponse) << "usage requests wait for no answer";
      // The returned string is the request's ordinal in requests_, for example "1" for the first.
      return std::to_string(requests_.size());
    };
    SetTimelineUpdateServices(services);
    // No "analyticsUserId" until a test sets it.
    g_userPreferenceStore->Save(Json::Value(Json::objectValue));
  }

  // Restores the services captured at construction, so later tests use the real sender again.
  ~TimelineControllerUsageTest() override { SetTimelineUpdateServices(previous_services_); }

  // A window whose analytics client id is `client_id`.
  void Open(const std::string& client_id) {
    // user.txt is written before the window opens, so the window reads this id.
    WriteRawFile(m_folders.UserDataPath("Settings") + "/user.txt", client_id);
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    // Requires the id to come back unchanged, so test ids must not start or end with spaces or
    // line breaks, which would be trimmed.
    ASSERT_EQ(client_id, TimelineControllerTestPeer(controller_.get()).AnalyticsClientId());
  }

  void WriteSettings(const std::string& text) {
    WriteRawFile(m_folders.UserDataPath("Settings") + "/settings.json", text);
  }

  // The requests the page's message makes; `message` is a script object.
  std::vector<VXHttpRequest> RequestsFor(const std::string& message) {
    // Cleared first, so only requests made for this message are returned.
    requests_.clear();
    RunInPage(controller_->GetBrowser(), "post(" + message + ")");
    return requests_;
  }

  static std::string BatchMessage(const std::string& events) {
    // The events text sits inside a single-quoted script string, so it must not contain an
    // unescaped single quote.
    return "{msg: 'nativeBroadcast:TRACK_EVENTS_GA4', events: '" + events + "'}";
  }

  static Json::Value Parsed(const std::string& body) {
    Json::Value value;
    // EXPECT rather than ASSERT, since the helper returns a value; a body that does not parse is
    // printed and yields a null value.
    EXPECT_TRUE(ParseJsonText(body, &value)) << body;
    return value;
  }

  CefRefPtr<TimelineController> controller_;

 private:
  const TimelineUpdateServices previous_services_;
  std::vector<VXHttpRequest> requests_;
};

// settings.json overrides all five service settings. The Amplitude body is styled JSON with sorted
// keys, three-space indents and a trailing newline, one event per batch element. Content-Length
// always equals the body's byte count.
TEST_F(TimelineControllerUsageTest, ABatchGoesToAmplitudeStyledThenToGa4WithTheSameEvents) {
  WriteSettings(R"({"AnalyticsMeasurementId": "G-TEST000001", "AnalyticsApiSecret": "s-1",
                    "AnalyticsMeasurementBaseUrl": "http://127.0.0.1:9001",
                    "AmplitudeApiKey": "k-1", "AmplitudeBaseUrl": "http://127.0.0.1:9002"})");
  Open("client-1");
  const std::vector<VXHttpRequest> requests = RequestsFor(BatchMessage(kBatchOfTwo));
  ASSERT_EQ(2u, requests.size());

  const std::string amplitude =
      "{\n"
      "   \"api_key\" : \"k-1\",\n"
      "   \"events\" : [\n"
      "      {\n"
      "         \"device_id\" : \"client-1\",\n"
      "         \"event_properties\" : {\n"
      "            \"kind\" : \"file\"\n"
      "         },\n"
      "         \"event_type\" : \"open\"\n"
      "      },\n"
      "      {\n"
      "         \"device_id\" : \"client-1\",\n"
      "         \"event_properties\" : {},\n"
      "         \"event_type\" : \"save\"\n"
      "      }\n"
      "   ]\n"
      "}\n";
  EXPECT_EQ("http://127.0.0.1:9002/2/httpapi", requests[0].url);
  EXPECT_EQ("POST", requests[0].method);
  EXPECT_EQ(amplitude, requests[0].body);
  EXPECT_EQ((std::map<std::string, std::string>{
                {"Content-Length", std::to_string(amplitude.size())}}),
            requests[0].headers);

  // Parsing the batch and writing it back compactly gives the same text, so the GA4 body embeds
  // kBatchOfTwo unchanged.
  const std::string ga4 = std::string(R"({"client_id":"client-1","events":)") + kBatchOfTwo + "}";
  EXPECT_EQ("http://127.0.0.1:9001/mp/collect?measurement_id=G-TEST000001&api_secret=s-1",
            requests[1].url);
  EXPECT_EQ("POST", requests[1].method);
  EXPECT_EQ(ga4, requests[1].body);
  EXPECT_EQ((std::map<std::string, std::string>{{"Content-Length", std::to_string(ga4.size())}}),
            requests[1].headers);

  // One event goes to the Measurement Protocol alone, its parameters as "params".
  const std::vector<VXHttpRequest> single = RequestsFor(
      R"({msg: 'nativeBroadcast:TRACK_EVENT_GA4', name: 'open', parameters: '{"kind":"file"}'})");
  // A single event is not sent to Amplitude, only to the Measurement Protocol.
  ASSERT_EQ(1u, single.size());
  EXPECT_EQ(requests[1].url, single[0].url);
  EXPECT_EQ(R"({"client_id":"client-1","events":[{"name":"open","params":{"kind":"file"}}]})",
            single[0].body);
}

// With no settings.json, the built-in defaults supply both URLs and both keys; an empty batch is
// still sent to both services.
TEST_F(TimelineControllerUsageTest, AnEmptyBatchIsSentToTheServicesTheProgramKnowsByDefault) {
  Open("client-1");
  const std::vector<VXHttpRequest> requests = RequestsFor(BatchMessage("[]"));
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("https://api2.amplitude.com/2/httpapi", requests[0].url);
  EXPECT_EQ(
      "{\n   \"api_key\" : \"7d4983c35218ad03f5c34377131a3404\",\n   \"events\" : []\n}\n",
      requests[0].body);
  EXPECT_EQ(
      "https://www.google-analytics.com/mp/collect?measurement_id=G-K7TW4PMB9X"
      "&api_secret=Zk3mTr8wQpLx2nVc-eHsJy",
      requests[1].url);
  EXPECT_EQ(R"({"client_id":"client-1","events":[]})", requests[1].body);
  // Neither default key may appear in anything the window logged.
  const std::string output = TakeOutput();
  for (const char* key : {"7d4983c35218ad03f5c34377131a3404", "Zk3mTr8wQpLx2nVc-eHsJy"})
    EXPECT_EQ(std::string::npos, output.find(key)) << key;
}

TEST_F(TimelineControllerUsageTest, TheUserIdIsSentOnceTheUpdateServerHasSetIt) {
  Open("client-1");
  // Before the update server sets analyticsUserId, no body mentions user_id.
  for (const VXHttpRequest& request : RequestsFor(BatchMessage(kBatchOfTwo)))
    EXPECT_EQ(std::string::npos, request.body.find("user_id")) << request.body;

  g_userPreferenceStore->SetString(kAnalyticsUserIdKey, "user-7");
  const std::vector<VXHttpRequest> batch = RequestsFor(BatchMessage(kBatchOfTwo));
  ASSERT_EQ(2u, batch.size());
  const Json::Value amplitude = Parsed(batch[0].body);
  ASSERT_EQ(2u, amplitude["events"].size());
  // Each Amplitude event carries the user id once it is set.
  for (const Json::Value& event : amplitude["events"]) EXPECT_EQ("user-7", event["user_id"].asString());
  // Keys are written in sorted order, so user_id follows events in the compact body.
  EXPECT_EQ(std::string(R"({"client_id":"client-1","events":)") + kBatchOfTwo +
                R"(,"user_id":"user-7"})",
            batch[1].body);

  const std::vector<VXHttpRequest> single = RequestsFor(
      "{msg: 'nativeBroadcast:TRACK_EVENT_GA4', name: 'open', parameters: '{}'}");
  ASSERT_EQ(1u, single.size());
  EXPECT_EQ(R"({"client_id":"client-1","events":[{"name":"open","params":{}}],"user_id":"user-7"})",
            single[0].body);
}

// Elements that are not objects, or that lack name or parameters, still produce an event whose
// missing fields are null. In this batch, three elements give three events.
TEST_F(TimelineControllerUsageTest, AmplitudeElementsWithoutNameOrParametersGetNull) {
  Open("client-1");
  const std::vector<VXHttpRequest> requests =
      RequestsFor(BatchMessage(R"([{"parameters":{"a":1}},{"name":"close"},5])"));
  ASSERT_EQ(2u, requests.size());
  const Json::Value events = Parsed(requests[0].body)["events"];
  ASSERT_EQ(3u, events.size());
  EXPECT_TRUE(events[0]["event_type"].isNull());
  EXPECT_EQ(1, events[0]["event_properties"]["a"].asInt());
  EXPECT_EQ("close", events[1]["event_type"].asString());
  EXPECT_TRUE(events[1]["event_properties"].isNull());
  EXPECT_TRUE(events[2]["event_type"].isNull());
  EXPECT_TRUE(events[2]["event_properties"].isNull());
  for (const Json::Value& event : events) {
    // The member is present even when null, because the event always assigns it.
    EXPECT_TRUE(event.isMember("event_type"));
    EXPECT_EQ("client-1", event["device_id"].asString());
  }
}

TEST_F(TimelineControllerUsageTest, IdsWithQuotesAndBackslashesKeepTheBodiesValid) {
  // The id holds a quote and a backslash, which the JSON writers must escape.
  const std::string client_id = "a\"b\\c";
  Open(client_id);
  g_userPreferenceStore->SetString(kAnalyticsUserIdKey, "u\"1");
  std::vector<VXHttpRequest> requests = RequestsFor(BatchMessage(kBatchOfTwo));
  const std::vector<VXHttpRequest> single = RequestsFor(
      "{msg: 'nativeBroadcast:TRACK_EVENT_GA4', name: 'n\"1', parameters: '{}'}");
  requests.insert(requests.end(), single.begin(), single.end());
  ASSERT_EQ(3u, requests.size());
  EXPECT_EQ(client_id, Parsed(requests[0].body)["events"][0]["device_id"].asString());
  EXPECT_EQ("u\"1", Parsed(requests[0].body)["events"][0]["user_id"].asString());
  // Requests 1 and 2 are the two Measurement Protocol bodies, from the batch and the single event.
  for (size_t i = 1; i < requests.size(); ++i) {
    const Json::Value body = Parsed(requests[i].body);
    EXPECT_EQ(client_id, body["client_id"].asString());
    EXPECT_EQ("u\"1", body["user_id"].asString());
  }
  // The quoted event name survives being passed from the script string into the JSON body.
  EXPECT_EQ("n\"1", Parsed(requests[2].body)["events"][0]["name"].asString());
}

TEST_F(TimelineControllerUsageTest, EventsThatAreNotJsonSendNothing) {
  Open("client-1");
  const char* messages[] = {
      "{msg: 'nativeBroadcast:TRACK_EVENTS_GA4', events: 'not json'}",
      "{msg: 'nativeBroadcast:TRACK_EVENTS_GA4', events: '[{\"name\":'}",
      "{msg: 'nativeBroadcast:TRACK_EVENTS_GA4', events: ''}",
      "{msg: 'nativeBroadcast:TRACK_EVENTS_GA4', events: 7}",
      "{msg: 'nativeBroadcast:TRACK_EVENTS_GA4'}",
      "{msg: 'nativeBroadcast:TRACK_EVENT_GA4', name: 'open', parameters: '{kind'}",
      "{msg: 'nativeBroadcast:TRACK_EVENT_GA4', name: 'open'}",
      "{msg: 'nativeBroadcast:TRACK_EVENT_GA4', parameters: '{}'}",
      "{msg: 'nativeBroadcast:TRACK_EVENT', name: 'open', parameters: '{}'}",
  };
  // Each message sends nothing. The causes are events that do not parse, are empty, are a number
  // or are missing; parameters that do not parse or are missing; a missing name; or TRACK_EVENT,
  // which maps to no handler.
  for (const char* message : messages) EXPECT_TRUE(RequestsFor(message).empty()) << message;
}

}  // namespace
}  // namespace vexatimeline
