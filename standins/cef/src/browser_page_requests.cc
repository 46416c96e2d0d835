/*
 * Carries out two renderer commands for a browser: a page's JavaScript dialog and a page's HTTP
 * request. RunJSDialog offers the dialog to the client's dialog handler with a one-shot
 * DialogCallback. RunHttpRequest builds a CefRequest from the command, loads it and tracks the
 * load as a page load. Both answer the renderer with the command's reply id through a task posted
 * to the UI thread.
 */
#include "standins/cef/src/browser_page_requests.h"

#include <atomic>
#include <memory>
#include <string>

#include "include/cef_jsdialog_handler.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/header_names.h"
#include "standins/cef/src/page_document.h"
#include "standins/cef/src/resource_loader.h"

namespace cefstandin {
namespace {

// Answers a page's alert, confirm or prompt once; a callback dropped
// unanswered gives the default so the page never waits forever.
class DialogCallback : public CefJSDialogCallback {
 public:
  DialogCallback(CefRefPtr<BrowserImpl> browser, int reply_id)
      : browser_(browser), reply_id_(reply_id) {}
  // Dropped unanswered, the dialog is answered false with empty input; after Continue this call
  // does nothing.
  ~DialogCallback() override { Answer(false, CefString()); }

  void Continue(bool success, const CefString& user_input) override {
    Answer(success, user_input);
  }

 private:
  void Answer(bool success, const CefString& user_input) {
    // The exchange lets only the first answer through, even when Continue and the destructor race
    // on different threads.
    if (answered_.exchange(true)) return;
    command::DialogReply reply{reply_id_, success, user_input.ToString()};
    CefRefPtr<BrowserImpl> browser = browser_;
    // Posted because Continue may run on any thread, while the renderer is reached from the UI
    // thread.
    PostFunction(TID_UI, [browser, reply] { browser->SendToRenderer(reply); });
  }

  const CefRefPtr<BrowserImpl> browser_;
  const int reply_id_;
  std::atomic<bool> answered_{false};

  IMPLEMENT_REFCOUNTING(DialogCallback);
};

}  // namespace

void RunJSDialog(CefRefPtr<BrowserImpl> browser, const command::JSDialog& dialog) {
  CefRefPtr<DialogCallback> callback(new DialogCallback(browser, dialog.reply_id));
  CefRefPtr<CefClient> client = browser->client();
  CefRefPtr<CefJSDialogHandler> handler = client ? client->GetJSDialogHandler() : nullptr;
  bool suppress = false;
  // The dialog stays open only when the handler takes it and does not ask to suppress it; in every
  // other case it is answered false at once.
  if (handler &&
      handler->OnJSDialog(browser.get(), dialog.url, static_cast<cef_jsdialog_type_t>(dialog.type),
                          dialog.message, dialog.default_prompt, callback.get(), suppress) &&
      !suppress) {
    return;
  }
  callback->Continue(false, CefString());
}

void RunHttpRequest(CefRefPtr<BrowserImpl> browser, const command::HttpRequest& page_request) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  // A relative URL is resolved against the committed document's URL.
  request->SetURL(ResolveUrl(browser->url(), page_request.url));
  request->SetMethod(page_request.method);
  CefRequest::HeaderMap headers;
  const CefRefPtr<CefListValue>& names = page_request.header_names;
  const CefRefPtr<CefListValue>& values = page_request.header_values;
  // Names and values pair by index; a HeaderMap is a multimap, so repeated names are all kept.
  for (size_t i = 0; names && values && i < names->GetSize(); ++i) {
    headers.emplace(names->GetString(i), values->GetString(i));
  }
  request->SetHeaderMap(headers);
  if (page_request.has_body) {
    CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
    element->SetToBytes(page_request.body.size(), page_request.body.data());
    CefRefPtr<CefPostData> post_data = CefPostData::Create();
    post_data->AddElement(element);
    request->SetPostData(post_data);
  }
  ResourceOrigin origin;
  origin.browser = browser.get();
  origin.frame = browser->GetMainFrame();
  origin.client = browser->client();
  const int reply_id = page_request.reply_id;
  // Set before the answer can reach the UI thread, which this is.
  auto load = std::make_shared<CefRefPtr<ResourceLoad>>();
  *load = LoadResource(origin, request, [browser, reply_id, load](const ResourceResult& result) {
    command::HttpReply reply;
    reply.reply_id = reply_id;
    reply.error = result.error;
    reply.status = result.response->GetStatus();
    reply.status_text = result.response->GetStatusText().ToString();
    reply.body = result.body;
    CefResponse::HeaderMap headers;
    result.response->GetHeaderMap(headers);
    bool has_content_type = false;
    for (const auto& header : headers) {
      // Each header becomes one "Name: value\r\n" line, such as "Content-Type: text/html\r\n".
      reply.raw_headers += header.first.ToString() + ": " + header.second.ToString() + "\r\n";
      has_content_type |= SameHeaderName(header.first, "Content-Type");
    }
    // As a browser does, the page sees the handler's MIME type as the type.
    const std::string mime_type = result.response->GetMimeType().ToString();
    // A handler giving MIME type "application/json" and no Content-Type header adds "Content-Type:
    // application/json".
    if (!has_content_type && !mime_type.empty())
      reply.raw_headers += "Content-Type: " + mime_type + "\r\n";
    PostFunction(TID_UI, [browser, reply, load] {
      // The load leaves the page's set before the renderer sees the reply.
      browser->RemovePageLoad(*load);
      browser->SendToRenderer(reply);
    });
  });
  // Tracking the load lets a new document or a close cancel it.
  if (*load) browser->AddPageLoad(*load);
}

}  // namespace cefstandin
