// An update server on the loopback interface for tests of the version
// manager: the account server's check, bundles, release notes, appcasts and
// installers, all signed at run time with the test update key; plus fresh
// data folders with their own preferences, and a recorder of the update
// notifications.
#ifndef VX_NETWORK_UPDATE_SERVER_FOR_TESTS_H_
#define VX_NETWORK_UPDATE_SERVER_FOR_TESTS_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "network/installer_log_for_tests.h"
#include "network/shell_update_state.h"
#include "network/signature_checks.h"
#include "network/update_signing_for_tests.h"
#include "network/version_manager.h"
#include "network/web_app_bundles_for_tests.h"
#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/loopback_http_server.h"
#include "webapp/notification_delegate.h"

// The JSON value of the base64 text of a record sent to the web application.
inline Json::Value DecodedJson(const std::string& base64) {
  Json::Value value;
  ParseJsonText(Base64DecodeToString(base64), &value);
  return value;
}

// Every notification the update code posts, in order, as
// "name" or "name:errorMsg".
class UpdateNotificationRecorder {
 public:
  UpdateNotificationRecorder() : observerId_("update-recorder-" + std::to_string(++count_)) {
    for (const char* name : {SHOW_UPDATE_STATUS, JAVASCRIPT_UPDATED_NOTIFICATION,
                             SHOW_RELEASE_NOTES_NOTIFICATION, SHOW_MESSAGE_TO_USER_NOTIFICATION}) {
      g_notificationDelegate->AddObserver(name, observerId_, [this](const NotificationObject& n) {
        notifications.push_back(n.payload.isObject()
                                    ? n.name + ":" + JsonText(n.payload["errorMsg"])
                                    : n.name);
      });
    }
  }
  // Lets what was posted arrive first, so none of it reaches a later test.
  ~UpdateNotificationRecorder() {
    Drain();
    g_notificationDelegate->RemoveObserver(observerId_);
  }

  int Count(const std::string& name) const {
    int count = 0;
    for (const std::string& notification : notifications) count += notification == name;
    return count;
  }
  UpdateNotificationRecorder(const UpdateNotificationRecorder&) = delete;
  UpdateNotificationRecorder& operator=(const UpdateNotificationRecorder&) = delete;

  // Runs the UI thread until every notification posted so far has arrived.
  void Drain() {
    bool seen = false;
    g_notificationDelegate->AddObserver("drain", kDrainId, [&](const NotificationObject&) { seen = true; });
    g_notificationDelegate->PostNotification("drain");
    cefstandin::RunUntil([&] { return seen; });
    g_notificationDelegate->RemoveObserver(kDrainId);
  }

  std::vector<std::string> notifications;

 private:
  static inline int count_ = 0;
  const std::string observerId_;
  static constexpr const char* kDrainId = "update-notification-drain";
};

class UpdateServerForTests {
 public:
  UpdateServerForTests() {
    server_.Start();
    WriteRawFile(g_fileSystem->UserDataPath("Settings") + "/settings.json",
                 "{\"AccountServerBaseUrl\": \"" + server_.Url("") + "\"}");
    saved_ = *g_shellUpdateState;
    *g_shellUpdateState = ShellUpdateState();
  }
  ~UpdateServerForTests() { *g_shellUpdateState = saved_; }
  UpdateServerForTests(const UpdateServerForTests&) = delete;
  UpdateServerForTests& operator=(const UpdateServerForTests&) = delete;

  ScratchBundleFolder& folder() { return folder_; }
  cefstandin::LoopbackHttpServer& server() { return server_; }
  std::string Url(const std::string& path) const { return server_.Url(path); }

  // Serves body with status at path.
  void Serve(const std::string& path, int status, const std::string& body) {
    server_.SetRoute(path, [status, body](const cefstandin::LoopbackRequest&) {
      cefstandin::LoopbackResponse response;
      response.status = status;
      response.reason = status == 200 ? "OK" : "Error";
      response.body = body;
      return response;
    });
  }
  // The first check gets status and body; every later one "no versions",
  // with the analytics id "probe" (see CheckEnds).
  void AnswerCheck(int status, const std::string& body) {
    auto answered = std::make_shared<int>(0);
    server_.SetRoute("/update/checkForUpdate", [status, body, answered](
                                                   const cefstandin::LoopbackRequest&) {
      cefstandin::LoopbackResponse response;
      if ((*answered)++ == 0) {
        response.status = status;
        response.reason = status == 200 ? "OK" : "Error";
        response.body = body;
      } else {
        response.body = "{\"type\":\"NO_VERSIONS_RELEASED\",\"analyticsUserId\":\"probe\"}";
      }
      return response;
    });
  }

  // Runs the UI thread until the check under way has ended: a further
  // automatic check is then sent, and its answer handled. False on time-out.
  bool CheckEnds(VXVersionManager& manager) {
    return cefstandin::RunUntil([&] {
      if (PreferenceValueText(g_userPreferenceStore->GetPreferences()["analyticsUserId"]) == "probe") {
        return true;
      }
      manager.CheckForUpdate(false);
      return false;
    });
  }

  // The paths of the requests the server received, in order.
  std::vector<std::string> RequestPaths() const {
    std::vector<std::string> paths;
    for (const cefstandin::LoopbackRequest& request : server_.requests()) {
      paths.push_back(request.target);
    }
    return paths;
  }
  int CheckRequests() const {
    int count = 0;
    for (const std::string& path : RequestPaths()) count += path == "/update/checkForUpdate";
    return count;
  }

  // The bytes of a bundle archive whose "appVersion.json" names appVersion.
  std::string BundleBytes(const std::string& appVersion) {
    const std::string path = folder_.WriteBundle(
        "bundle-under-construction",
        {{"appVersion.json", "{\"appVersion\":\"" + appVersion + "\",\"fileVersion\":14}"},
         {"index.html", "<html>" + appVersion + "</html>"}});
    const std::string bytes = ReadRawFile(path);
    g_fileSystem->RemoveItem(path);
    return bytes;
  }

  // A bundle file name for bytes that carries their signature.
  static std::string SignedBundleName(const std::string& prefix, const std::string& bytes) {
    const std::string signature = SignWithTestUpdateKey(bytes);
    return prefix + "_" + Base64EncodeToString(signature.data(), signature.size()) + ".idxar";
  }

  // Serves a signed bundle of appVersion under /bundles/; gives its file
  // name.
  std::string ServeBundle(const std::string& prefix, const std::string& appVersion) {
    const std::string bytes = BundleBytes(appVersion);
    const std::string name = SignedBundleName(prefix, bytes);
    Serve("/bundles/" + name, 200, bytes);
    return name;
  }

  // A signed appcast offering version with the installer at installerPath
  // as its full installer (or its patch for the running version).
  static Json::Value SignedAppcast(const std::string& version, const std::string& installerUrl,
                                   const std::string& installerBytes, bool asPatch) {
    Json::Value entry(Json::objectValue);
    entry["downloadUrl"] = installerUrl;
    entry["updateSignature"] = SignWithTestUpdateKey(installerBytes);
    entry["fileSize"] = Json::Int64(installerBytes.size());
    Json::Value appcast(Json::objectValue);
    appcast["version"] = version;
    appcast["releaseNotesUrl"] = "http://127.0.0.1/notes.html";
    Json::Value other(Json::objectValue);
    other["downloadUrl"] = "http://127.0.0.1:1/not-this-one.exe";
    other["updateSignature"] = "";
    other["fileSize"] = 1;
    if (asPatch) {
      appcast["patchFromVersion"]["3.3.8"] = entry;
      appcast["fullInstaller"] = other;
    } else {
      appcast["patchFromVersion"]["3.3.7"] = other;
      appcast["fullInstaller"] = entry;
    }
    appcast["appcastSignature"] = SignWithTestUpdateKey(AppcastSignedText(appcast));
    return appcast;
  }

 private:
  ScratchBundleFolder folder_;
  cefstandin::LoopbackHttpServer server_;
  ShellUpdateState saved_;
};

#endif  // VX_NETWORK_UPDATE_SERVER_FOR_TESTS_H_
