#include "webapp/timeline_scheme_handler_factory.h"

#include <algorithm>
#include <utility>

#include "CEF_Container/browser/resource_setup.h"
#include "CEF_Container/browser/timeline_browser_handler.h"
#include "CEF_Container/browser/timeline_window_registry.h"
#include "CEF_Container/shared/browser/resource_util.h"
#include "include/cef_parser.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/mime_types.h"
#include "platform/text_utilities.h"
#include "webapp/render_delegate.h"
#include "webapp/timeline_controller.h"
#include "webapp/web_app_archive.h"

namespace vexatimeline {
namespace scheme {

namespace {

// The controller of the main window that shows `browser`; null for any
// other browser. UI thread, so that the last reference never goes on IO.
CefRefPtr<TimelineController> ControllerOf(CefRefPtr<CefBrowser> browser) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<TimelineWindowController> found = TimelineWindowRegistry::FindByBrowser(browser);
  return dynamic_cast<TimelineController*>(found.get());
}

// True when the request comes from one of the program's own pages; only
// those may post messages or read the user's files.
bool IsFromOwnPage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  return browser && frame && renderer::IsWebAppUrl(frame->GetURL().ToString());
}

// UI thread: a posted message reaches the window's dispatcher.
void DispatchPostedMessage(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message) {
  if (CefRefPtr<TimelineController> controller = ControllerOf(browser))
    controller->HandlePostedMessage(browser, message);
}

// The message object in the first element of the request's body; null
// when there is none.
CefRefPtr<CefDictionaryValue> PostedMessage(CefRefPtr<CefRequest> request) {
  CefRefPtr<CefPostData> post_data = request->GetPostData();
  if (!post_data) return nullptr;
  CefPostData::ElementVector elements;
  post_data->GetElements(elements);
  if (elements.empty() || !elements[0] || elements[0]->GetBytesCount() == 0) return nullptr;
  std::string body(elements[0]->GetBytesCount(), '\0');
  body.resize(elements[0]->GetBytes(body.size(), &body[0]));
  CefRefPtr<CefValue> value = CefParseJSON(body, JSON_PARSER_RFC);
  if (!value || value->GetType() != VTYPE_DICTIONARY) return nullptr;
  return value->GetDictionary();
}

// Serves a file on the user's drives to a main window's page. The path is
// settled in a UI task, where the window's controller lives (a relative
// path is resolved against its document's folder); the file is then opened
// on the IO thread. A path that is not on a drive, or a file that cannot be
// opened, fails the request. The IO thread never waits for the UI thread.
class UserFileResourceHandler : public CefResourceHandler {
 public:
  // `location`: the absolute path, or with `document_relative` the path
  // relative to the document.
  UserFileResourceHandler(CefRefPtr<CefBrowser> browser, std::string url, std::string location,
                          bool document_relative)
      : _browser(browser),
        _url(std::move(url)),
        _location(std::move(location)),
        _documentRelative(document_relative) {}

  bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64& response_length,
                          CefString& redirectUrl) override {
    CEF_REQUIRE_IO_THREAD();
    _stream->GetResponseHeaders(response, response_length, redirectUrl);
  }
  bool ReadResponse(void* data_out, int bytes_to_read, int& bytes_read,
                    CefRefPtr<CefCallback> callback) override {
    CEF_REQUIRE_IO_THREAD();
    return _stream->ReadResponse(data_out, bytes_to_read, bytes_read, callback);
  }
  void Cancel() override {
    CEF_REQUIRE_IO_THREAD();
    _cancelled = true;
  }

  // IO thread: the path to serve; empty when there is none.
  void OnPathSettled(const std::string& path, CefRefPtr<CefCallback> callback) {
    CEF_REQUIRE_IO_THREAD();
    if (_cancelled) return;
    CefRefPtr<CefStreamReader> reader =
        path.empty() ? nullptr : CefStreamReader::CreateForFile(path);
    if (!reader) {
      LogLine("Failed to Load: " + _url);
      callback->Cancel();
      return;
    }
    _stream = new CefStreamResourceHandler(MimeTypeOfName(_url), reader);
    _stream->ProcessRequest(_request, callback);
  }

 private:
  CefRefPtr<CefBrowser> _browser;
  const std::string _url;
  const std::string _location;
  const bool _documentRelative;
  CefRefPtr<CefRequest> _request;
  CefRefPtr<CefResourceHandler> _stream;
  bool _cancelled = false;

  IMPLEMENT_REFCOUNTING(UserFileResourceHandler);
  DISALLOW_COPY_AND_ASSIGN(UserFileResourceHandler);
};

// UI thread: the path of the file, for a browser that has a controller,
// handed back to the handler on the IO thread.
void SettlePath(CefRefPtr<CefBrowser> browser, const std::string& location, bool document_relative,
                CefRefPtr<UserFileResourceHandler> handler, CefRefPtr<CefCallback> callback) {
  std::string path;
  if (CefRefPtr<TimelineController> controller = ControllerOf(browser))
    path = document_relative ? controller->ResolveDocumentRelativePath(location) : location;
  // Never a device, and never a share: opening one authenticates the user
  // to whatever host a document names.
  if (!utilities::IsLocalDrivePath(path)) path.clear();
  CefPostTask(TID_IO, base::Bind(&UserFileResourceHandler::OnPathSettled, handler, path, callback));
}

bool UserFileResourceHandler::ProcessRequest(CefRefPtr<CefRequest> request,
                                             CefRefPtr<CefCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  _request = request;
  CefRefPtr<CefBrowser> browser = _browser;
  _browser = nullptr;
  return CefPostTask(TID_UI, base::Bind(&SettlePath, browser, _location, _documentRelative,
                                        CefRefPtr<UserFileResourceHandler>(this), callback));
}

// The reader of a web-app file or a font; null when there is none.
CefRefPtr<CefStreamReader> ProgramFileReader(const std::string& url) {
  if (ContainsIgnoreCase(url, "NotoSans"))
    return client::GetBinaryResourceReader(PathFileName(url));
  const std::string host = UrlHost(url);
  std::string entry = url.substr(std::min(url.size(), std::string("http://" + host + "/").size()));
  ReplaceAll(entry, "/", "_");
  IndexedArchiveData data = ReadWebAppEntry(host == "reader", entry);
  if (!data.Bytes() || data.Empty()) return nullptr;
  return CefStreamReader::CreateForData(data.Bytes(), static_cast<size_t>(data.size));
}

class TimelineSchemeHandlerFactory : public CefSchemeHandlerFactory {
 public:
  TimelineSchemeHandlerFactory() = default;

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                       const CefString& /*scheme_name*/,
                                       CefRefPtr<CefRequest> request) override {
    CEF_REQUIRE_IO_THREAD();
    const std::string url = request->GetURL().ToString();
    if (EqualsIgnoreCase(request->GetMethod().ToString(), "post")) {
      // A message is never answered with content.
      if (!IsFromOwnPage(browser, frame)) return nullptr;
      if (CefRefPtr<CefDictionaryValue> message = PostedMessage(request))
        CefPostTask(TID_UI, base::Bind(&DispatchPostedMessage, browser, message));
      return nullptr;
    }

    const bool local = StartsWithIgnoreCase(url, "local");
    if (local || StartsWithIgnoreCase(url, "relative")) {
      if (!IsFromOwnPage(browser, frame)) {
        LogLine("Failed to Load: " + url);
        return nullptr;
      }
      const std::string location = StripUrlScheme(url);
      return new UserFileResourceHandler(
          browser, url, local ? PercentDecode(location) : Base64DecodeToString(location), !local);
    }

    CefRefPtr<CefStreamReader> reader;
    if (StartsWithIgnoreCase(url, "http")) {
      reader = ProgramFileReader(url);
    } else {
      LogLine("Received unknown request protocol:" + url);
    }
    if (!reader) {
      LogLine("Failed to Load: " + url);
      return nullptr;
    }
    return new CefStreamResourceHandler(MimeTypeOfName(url), reader);
  }

 private:
  IMPLEMENT_REFCOUNTING(TimelineSchemeHandlerFactory);
  DISALLOW_COPY_AND_ASSIGN(TimelineSchemeHandlerFactory);
};

}  // namespace

CefRefPtr<CefSchemeHandlerFactory> CreateTimelineSchemeHandlerFactory() {
  return new TimelineSchemeHandlerFactory();
}

}  // namespace scheme

void RegisterSchemeHandlerFactories() {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefSchemeHandlerFactory> factory = scheme::CreateTimelineSchemeHandlerFactory();
  CefRegisterSchemeHandlerFactory("local", "", factory);
  CefRegisterSchemeHandlerFactory("relative", "", factory);
  CefRegisterSchemeHandlerFactory("http", "editor", factory);
  CefRegisterSchemeHandlerFactory("http", "reader", factory);
}

}  // namespace vexatimeline
