// The fixed policies every browser handler applies to requests, loads,
// display and input.

#include <cstdio>

#include "CEF_Container/browser/browser_utilities.h"
#include "CEF_Container/browser/client_handler.h"
#include "CEF_Container/browser/external_protocol.h"
#include "CEF_Container/browser/main_context.h"
#include "CEF_Container/browser/proxy_credentials.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/root_window_manager.h"
#include "CEF_Container/shared/common/client_switches.h"
#include "include/cef_command_line.h"
#include "include/wrapper/cef_helpers.h"
#include "platform/encoding_utilities.h"
#include "platform/native_settings.h"
#include "platform/text_utilities.h"

namespace client {

namespace {

// 20 * 1024 * 1024 = 20,971,520 bytes; OnQuotaRequest grants any request up to and including this
// size.
const int64 kMaxQuotaBytes = 20 * 1024 * 1024;
// The Windows virtual-key code of the space bar, compared against windows_key_code in
// OnPreKeyEvent.
const int kSpaceKeyCode = 32;
// The native setting naming the one HTTPS origin whose unknown-authority
// certificate errors are accepted; none by default.
const char kCertificateErrorOriginSetting[] = "CertificateErrorOrigin";


}  // namespace

void ClientHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/,
                                        CefRefPtr<CefContextMenuParams> /*params*/,
                                        CefRefPtr<CefMenuModel> model) {
  CEF_REQUIRE_UI_THREAD();
  // Only the menu model goes to the delegate; with no delegate the menu is shown as CEF built it.
  if (delegate_) delegate_->OnBeforeContextMenu(model);
}

bool ClientHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> /*browser*/,
                                         CefRefPtr<CefFrame> /*frame*/,
                                         CefRefPtr<CefContextMenuParams> /*params*/,
                                         int /*command_id*/, EventFlags /*event_flags*/) {
  // false leaves every command to CEF's default handling.
  return false;
}

void ClientHandler::OnAddressChange(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame,
                                    const CefString& url) {
  CEF_REQUIRE_UI_THREAD();
  // Without this check, subframe navigations would report their own URLs as the browser's address.
  if (frame->IsMain()) NotifyAddress(url);
}

void ClientHandler::OnTitleChange(CefRefPtr<CefBrowser> /*browser*/, const CefString& title) {
  CEF_REQUIRE_UI_THREAD();
  NotifyTitle(title);
}

namespace {

// Holds a reference to the handler, which keeps it alive until the image download finishes, then
// passes a downloaded image on as the favicon.
class ClientDownloadImageCallback : public CefDownloadImageCallback {
 public:
  explicit ClientDownloadImageCallback(CefRefPtr<ClientHandler> client_handler)
      : client_handler_(client_handler) {}

  void OnDownloadImageFinished(const CefString& /*image_url*/, int /*http_status_code*/,
                               CefRefPtr<CefImage> image) override {
    // A null image, as a failed download gives, is ignored.
    if (image) client_handler_->NotifyFavicon(image);
  }

 private:
  CefRefPtr<ClientHandler> client_handler_;

  IMPLEMENT_REFCOUNTING(ClientDownloadImageCallback);
  DISALLOW_COPY_AND_ASSIGN(ClientDownloadImageCallback);
};

}  // namespace

void ClientHandler::OnFaviconURLChange(CefRefPtr<CefBrowser> browser,
                                       const std::vector<CefString>& icon_urls) {
  CEF_REQUIRE_UI_THREAD();
  // Only the first icon URL is fetched; with favicon downloads off, or an empty list, nothing
  // happens.
  if (!icon_urls.empty() && download_favicon_images_) {
    // The arguments request a favicon of at most 16 pixels without bypassing the cache.
    browser->GetHost()->DownloadImage(icon_urls[0], true, 16, false,
                                      new ClientDownloadImageCallback(this));
  }
}

void ClientHandler::OnFullscreenModeChange(CefRefPtr<CefBrowser> /*browser*/, bool fullscreen) {
  CEF_REQUIRE_UI_THREAD();
  NotifyFullscreen(fullscreen);
}

bool ClientHandler::OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/, cef_log_severity_t level,
                                     const CefString& message, const CefString& source,
                                     int line) {
  // Each message reopens the log file for appending and closes it again, so no file stays open
  // between messages.
  CEF_REQUIRE_UI_THREAD();
  // Binary mode: the record's "\r\n" line ends reach the file unchanged.
  FILE* file = _wfopen(Utf8ToWide(console_log_file_).c_str(), L"ab");
  // If the file cannot be opened, the message is not logged.
  if (!file) return false;
  const std::string record = vexatimeline::utilities::ConsoleLogRecord(
      static_cast<int>(level), message.ToString(), source.ToString(), line);
  std::fwrite(record.data(), 1, record.size(), file);
  std::fclose(file);
  // Returns false in both cases, so CEF still outputs the message to its console.
  return false;
}

bool ClientHandler::OnAutoResize(CefRefPtr<CefBrowser> /*browser*/, const CefSize& new_size) {
  CEF_REQUIRE_UI_THREAD();
  NotifyAutoResize(new_size);
  // true tells CEF the new size has been handled here.
  return true;
}

void ClientHandler::OnBeforeDownload(CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefDownloadItem> /*download_item*/,
                                     const CefString& suggested_name,
                                     CefRefPtr<CefBeforeDownloadCallback> callback) {
  CEF_REQUIRE_UI_THREAD();
  // The true asks CEF to show the save dialog, starting from the path that MainContext derives
  // from the suggested name.
  callback->Continue(MainContext::Get()->GetDownloadPath(suggested_name.ToString()), true);
}

// Progress is not watched; downloads are never paused or cancelled from here.
void ClientHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefDownloadItem> /*download_item*/,
                                      CefRefPtr<CefDownloadItemCallback> /*callback*/) {}

bool ClientHandler::OnDragEnter(CefRefPtr<CefBrowser> /*browser*/,
                                CefRefPtr<CefDragData> dragData,
                                CefDragHandler::DragOperationsMask mask) {
  // Returning true cancels the drag. Any drag that allows a link operation and is not a page
  // fragment, such as a dragged file or URL, is refused, while dragged selections still drop.
  CEF_REQUIRE_UI_THREAD();
  // Files and links dropped on a window would navigate it away.
  return (mask & DRAG_OPERATION_LINK) && !dragData->IsFragment();
}

void ClientHandler::OnDraggableRegionsChanged(CefRefPtr<CefBrowser> /*browser*/,
                                              CefRefPtr<CefFrame> /*frame*/,
                                              const std::vector<CefDraggableRegion>& regions) {
  CEF_REQUIRE_UI_THREAD();
  NotifyDraggableRegions(regions);
}

void ClientHandler::OnTakeFocus(CefRefPtr<CefBrowser> /*browser*/, bool next) {
  CEF_REQUIRE_UI_THREAD();
  NotifyTakeFocus(next);
}

bool ClientHandler::OnSetFocus(CefRefPtr<CefBrowser> /*browser*/, FocusSource /*source*/) {
  CEF_REQUIRE_UI_THREAD();
  // true refuses focus. With the no-activate switch, the browser takes no focus until its first
  // load finishes, when OnLoadingStateChange clears initial_navigation_.
  return initial_navigation_ && HasGlobalSwitch(switches::kNoActivate);
}

bool ClientHandler::OnPreKeyEvent(CefRefPtr<CefBrowser> /*browser*/, const CefKeyEvent& event,
                                  CefEventHandle /*os_event*/, bool* /*is_keyboard_shortcut*/) {
  // true consumes the key before the page sees it; a space in an editable field, where
  // focus_on_editable_field is non-zero, still types.
  CEF_REQUIRE_UI_THREAD();
  // The space bar outside a text field would scroll the page or press a button.
  return event.windows_key_code == kSpaceKeyCode && event.focus_on_editable_field == 0;
}

void ClientHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> /*browser*/, bool isLoading,
                                         bool canGoBack, bool canGoForward) {
  CEF_REQUIRE_UI_THREAD();
  // The first time loading stops, the initial navigation is over, and from then on OnSetFocus
  // stops refusing focus.
  if (!isLoading && initial_navigation_) initial_navigation_ = false;
  NotifyLoadingState(isLoading, canGoBack, canGoForward);
}

void ClientHandler::OnLoadError(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode, const CefString& errorText,
                                const CefString& failedUrl) {
  CEF_REQUIRE_UI_THREAD();
  // Aborted loads get no error page.
  if (errorCode == ERR_ABORTED) return;
  // The user is asked whether the operating system may open these instead.
  if (errorCode == ERR_UNKNOWN_URL_SCHEME &&
      (IsExternalProtocolUrl(frame->GetURL().ToString()) ||
       IsExternalProtocolUrl(failedUrl.ToString()))) {
    return;
  }
  // Every other failure replaces the frame's content with an error page built from the failed URL,
  // the error code and the error text.
  LoadErrorPage(frame, failedUrl.ToString(), errorCode, errorText.ToString());
}

void ClientHandler::LoadErrorPage(CefRefPtr<CefFrame> frame, const std::string& failed_url,
                                  cef_errorcode_t error_code, const std::string& other_info) {
  // The page is loaded as a text/html data URI, so showing it sends no request to any server.
  frame->LoadURL(vexatimeline::utilities::GetDataURI(
      vexatimeline::utilities::GetErrorPage(failed_url, error_code, other_info, false),
      "text/html"));
}

bool ClientHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> /*request*/, bool /*user_gesture*/,
                                   bool /*is_redirect*/) {
  CEF_REQUIRE_UI_THREAD();
  // The router hears of every navigation, and returning false never blocks one.
  if (message_router_) message_router_->OnBeforeBrowse(browser, frame);
  return false;
}

bool ClientHandler::OnOpenURLFromTab(CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefFrame> /*frame*/, const CefString& target_url,
                                     CefRequestHandler::WindowOpenDisposition target_disposition,
                                     bool /*user_gesture*/) {
  // Only new-tab dispositions are taken over; returning false lets every other disposition go
  // ahead as CEF would handle it.
  if (target_disposition != WOD_NEW_BACKGROUND_TAB &&
      target_disposition != WOD_NEW_FOREGROUND_TAB) {
    return false;
  }
  RootWindowManager* manager = CurrentRootWindowManager();
  // The method returns true even here, so the link is not followed in this browser.
  if (!manager) return true;
  RootWindowConfig config;
  config.with_controls = true;
  // The new window is off-screen exactly when this handler is.
  config.with_osr = is_osr_;
  config.url = target_url.ToString();
  manager->CreateRootWindow(config);
  return true;
}

CefRefPtr<CefResourceRequestHandler> ClientHandler::GetResourceRequestHandler(
    CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
    CefRefPtr<CefRequest> /*request*/, bool /*is_navigation*/, bool /*is_download*/,
    const CefString& /*request_initiator*/, bool& /*disable_default_handling*/) {
  // This handler serves every request itself, so its OnBeforeResourceLoad, GetResourceHandler and
  // OnProtocolExecution below see all of them.
  return this;
}

bool ClientHandler::GetAuthCredentials(CefRefPtr<CefBrowser> /*browser*/,
                                       const CefString& /*origin_url*/, bool isProxy,
                                       const CefString& /*host*/, int /*port*/,
                                       const CefString& /*realm*/, const CefString& /*scheme*/,
                                       CefRefPtr<CefAuthCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  // Servers get nothing: no password of the user's goes to a site unasked.
  if (!isProxy) return false;
  // The credentials are read again for each challenge; Continue followed by true answers the proxy
  // with them.
  const ProxyCredentials credentials = ReadProxyCredentials();
  callback->Continue(credentials.user_name, credentials.password);
  return true;
}

bool ClientHandler::OnQuotaRequest(CefRefPtr<CefBrowser> /*browser*/,
                                   const CefString& /*origin_url*/, int64 new_size,
                                   CefRefPtr<CefRequestCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  // Always returns true, so the request is answered and granted up to kMaxQuotaBytes: 20,971,520
  // bytes is granted, 20,971,521 is refused.
  callback->Continue(new_size <= kMaxQuotaBytes);
  return true;
}

bool ClientHandler::OnCertificateError(CefRefPtr<CefBrowser> browser, ErrorCode cert_error,
                                       const CefString& request_url,
                                       CefRefPtr<CefSSLInfo> ssl_info,
                                       CefRefPtr<CefRequestCallback> callback) {
  CEF_REQUIRE_UI_THREAD();
  const std::string url = request_url.ToString();
  // Only an unknown-authority error on the origin named by the native setting is accepted; any
  // other error, or any other origin, fails.
  if (cert_error == ERR_CERT_AUTHORITY_INVALID &&
      vexatimeline::utilities::UrlHasOrigin(
          url, NativeSettingString(kCertificateErrorOriginSetting, std::string()))) {
    callback->Continue(true);
    return true;
  }

  // Without SSL info or a certificate, no page is loaded, but the request still fails.
  CefRefPtr<CefX509Certificate> certificate = ssl_info ? ssl_info->GetX509Certificate() : nullptr;
  if (certificate) {
    const std::string report = vexatimeline::utilities::GetCertificateInformation(
        certificate, ssl_info->GetCertStatus());
    // The certificate report is shown in the main frame as a data URI.
    browser->GetMainFrame()->LoadURL(vexatimeline::utilities::GetDataURI(
        vexatimeline::utilities::GetErrorPage(url, cert_error, report, true), "text/html"));
  }
  // false cancels the request that the error belongs to.
  return false;
}

bool ClientHandler::OnSelectClientCertificate(
    CefRefPtr<CefBrowser> /*browser*/, bool /*isProxy*/, const CefString& /*host*/,
    int /*port*/, const X509CertificateList& certificates,
    CefRefPtr<CefSelectClientCertificateCallback> callback) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  // Without the switch, CEF's default certificate selection applies.
  if (!command_line || !command_line->HasSwitch("ssl-client-certificate")) return false;
  const std::string wanted = command_line->GetSwitchValue("ssl-client-certificate").ToString();
  // An empty switch value continues without any certificate.
  if (wanted.empty()) {
    callback->Select(nullptr);
    return true;
  }
  // The first certificate whose subject display name equals the switch value exactly is selected:
  // with the value Test Client, a subject named Test Client matches but test client does not.
  for (const CefRefPtr<CefX509Certificate>& certificate : certificates) {
    CefRefPtr<CefX509CertPrincipal> subject = certificate->GetSubject();
    if (subject && subject->GetDisplayName().ToString() == wanted) {
      callback->Select(certificate);
      return true;
    }
  }
  return true;
}

void ClientHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                              TerminationStatus /*status*/) {
  CEF_REQUIRE_UI_THREAD();
  // The router is told first, whether or not a reload follows.
  if (message_router_) message_router_->OnRenderProcessTerminated(browser);
  // There is no automatic reload without a startup URL, or when the startup URL is the crash page
  // itself.
  if (startup_url_.empty() || startup_url_ == "chrome://crash") return;

  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  const std::string url = frame->GetURL().ToString();
  // A frame with no URL is left as it is.
  if (url.empty()) return;
  // The crashed page itself is not loaded again.
  if (StartsWithIgnoreCase(url, startup_url_)) return;
  // Otherwise the browser returns to the startup URL. With startup URL X, a crash at X/page, in
  // any letter case, is left alone, and a crash on another site reloads X.
  frame->LoadURL(startup_url_);
}

cef_return_value_t ClientHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                       CefRefPtr<CefFrame> frame,
                                                       CefRefPtr<CefRequest> request,
                                                       CefRefPtr<CefRequestCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  // Both resource hooks pass straight to resource_manager_ on the IO thread, and its answer
  // decides how the load proceeds.
  return resource_manager_->OnBeforeResourceLoad(browser, frame, request, callback);
}

CefRefPtr<CefResourceHandler> ClientHandler::GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                                CefRefPtr<CefFrame> frame,
                                                                CefRefPtr<CefRequest> request) {
  CEF_REQUIRE_IO_THREAD();
  return resource_manager_->GetResourceHandler(browser, frame, request);
}

void ClientHandler::OnProtocolExecution(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/,
                                        CefRefPtr<CefRequest> request,
                                        bool& /*allow_os_execution*/) {
  // allow_os_execution is never set here, so CEF does not hand the URL to the operating system
  // itself; OfferExternalProtocolUrl takes over instead.
  CEF_REQUIRE_IO_THREAD();
  // Never handed over silently: the user is asked first.
  OfferExternalProtocolUrl(request->GetURL().ToString());
}

}  // namespace client
