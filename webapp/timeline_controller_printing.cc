// Pictures for printing: the page names every picture its printout shows and
// gets their bytes back in one answer. Attachments and local files are read
// at once; anything else is downloaded into the window's print folder first.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/download_service.h"
#include "platform/encoding_utilities.h"
#include "platform/identifiers.h"
#include "platform/text_utilities.h"
#include "webapp/styled_json_reply.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

// What the fetches of one request share until the last of them reports.
struct PrintImageGathering {
  size_t remaining = 0;
  // URL -> base64 of its bytes.
  std::map<std::string, std::string> results;
};

// The list of strings under "urls"; an element that is no string reads as
// "", anything but a list as no URLs.
std::vector<std::string> PrintImageUrls(CefRefPtr<CefDictionaryValue> message) {
  std::vector<std::string> urls;
  if (message->GetType("urls") != VTYPE_LIST) return urls;
  CefRefPtr<CefListValue> list = message->GetList("urls");
  for (size_t i = 0; i < list->GetSize(); ++i) {
    urls.push_back(list->GetType(i) == VTYPE_STRING ? list->GetString(i).ToString()
                                                    : std::string());
  }
  return urls;
}

}  // namespace

bool TimelineController::HandleRequestPrintImagesMessage(CefRefPtr<CefBrowser>,
                                                         CefRefPtr<CefDictionaryValue> message) {
  const std::vector<std::string> urls = PrintImageUrls(message);
  // The page waits for an answer even when it asked for nothing.
  if (urls.empty()) {
    SendPrintData(std::map<std::string, std::string>());
    return true;
  }
  std::shared_ptr<PrintImageGathering> gathering = std::make_shared<PrintImageGathering>();
  gathering->remaining = urls.size();
  CefRefPtr<TimelineController> self(this);
  const PrintImageCallback onImage = [self, gathering](const std::string& url,
                                                       const IndexedArchiveData& data) {
    if (data.size > 0) {
      gathering->results.emplace(url, Base64EncodeToString(data.Bytes(), data.size));
    }
    if (--gathering->remaining == 0) self->SendPrintData(gathering->results);
  };
  for (const std::string& url : urls) FetchPrintImage(url, onImage);
  return true;
}

void TimelineController::FetchPrintImage(const std::string& url, PrintImageCallback callback) {
  const std::string scheme = UrlScheme(url);
  if (scheme == "vexaembedded" || scheme == "local") {
    callback(url, ReadEmbeddedResource(url));
    return;
  }
  VXDownloadService* downloads = CurrentDownloadService();
  const std::string folder = PrintCacheFolder();
  if (!downloads || folder.empty()) {
    callback(url, IndexedArchiveData());
    return;
  }
  const std::string path = folder + "/" + GenerateUuidString();
  // The completion holds the controller, so it never reaches a freed one;
  // once the window has closed, its folder and its page are gone and the
  // late result is dropped.
  CefRefPtr<TimelineController> self(this);
  downloads->DownloadToFile(
      url, path,
      [self, url, path, callback](bool downloaded) {
        if (self->_closed) return;
        // A failed download leaves no picture, only perhaps an error page.
        callback(url, downloaded ? self->ReadEmbeddedResource("local://" + path)
                                 : IndexedArchiveData());
      },
      nullptr);
}

void TimelineController::SendPrintData(const std::map<std::string, std::string>& results) {
  Json::Value answer(Json::objectValue);
  for (const auto& result : results) {
    Json::Value& picture = answer[result.first];
    picture["data"] = result.second;
    picture["type"] = PathExtension(result.first);  // what the page shows as the type
  }
  SendToWebApp("nativeComms:PRINT_DATA_FROM_NATIVE", StyledJsonReply(answer));
}

}  // namespace vexatimeline
