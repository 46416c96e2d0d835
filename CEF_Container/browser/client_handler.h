// The CEF client of every browser the program creates. It applies the
// shell's policies for requests, loads, display and input, owns the
// browser's message router and resource manager, counts the browsers that
// use it and reports what a window must show to its delegate, always on the
// main thread. Reference counting is left to the concrete classes.

#ifndef CEF_CONTAINER_BROWSER_CLIENT_HANDLER_H_
#define CEF_CONTAINER_BROWSER_CLIENT_HANDLER_H_

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "include/cef_client.h"
#include "include/cef_image.h"
#include "include/wrapper/cef_message_router.h"
#include "include/wrapper/cef_resource_manager.h"

namespace client {

// One object serves every handler role, since each Get...Handler getter returns this, so the
// router, resource manager, browser count and delegate are shared by all callbacks of every
// browser that uses this client.
class ClientHandler : public CefClient,
                      public CefContextMenuHandler,
                      public CefDisplayHandler,
                      public CefDownloadHandler,
                      public CefDragHandler,
                      public CefFocusHandler,
                      public CefKeyboardHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRequestHandler,
                      public CefResourceRequestHandler,
                      public CefJSDialogHandler {
 public:
  // What the handler reports to its window. Called on the main thread.
  class Delegate {
   public:
    // Order for one browser: OnBrowserCreated once the router is ready, OnBrowserClosing when CEF
    // asks to close it, OnBrowserClosed after the router teardown if it was the last.
    virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBrowserClosing(CefRefPtr<CefBrowser> browser) = 0;
    virtual void OnBrowserClosed(CefRefPtr<CefBrowser> browser) = 0;
    // Address and title arrive already converted from CefString to std::string.
    virtual void OnSetAddress(const std::string& url) = 0;
    virtual void OnSetTitle(const std::string& title) = 0;
    // Optional: the base version ignores the image.
    virtual void OnSetFavicon(CefRefPtr<CefImage> /*image*/) {}
    virtual void OnSetFullscreen(bool fullscreen) = 0;
    // Sizes arrive through NotifyAutoResize; OnAfterCreated enables auto-resize only for extension
    // browsers, bounded to 20x20 through 1000x1000.
    virtual void OnAutoResize(const CefSize& new_size) = 0;
    // Reached through NotifyLoadingState, which forwards the three flags unchanged.
    virtual void OnSetLoadingState(bool isLoading, bool canGoBack, bool canGoForward) = 0;
    // The base version returns false and leaves suppress_message and the callback untouched.
    virtual bool OnJSDialog(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*origin_url*/,
                            CefJSDialogHandler::JSDialogType /*dialog_type*/,
                            const CefString& /*message_text*/,
                            const CefString& /*default_prompt_text*/,
                            CefRefPtr<CefJSDialogCallback> /*callback*/,
                            bool& /*suppress_message*/) {
      return false;
    }
    virtual void OnSetDraggableRegions(const std::vector<CefDraggableRegion>& regions) = 0;
    // Optional, like OnBeforeContextMenu below; both base versions do nothing.
    virtual void OnTakeFocus(bool /*next*/) {}
    virtual void OnBeforeContextMenu(CefRefPtr<CefMenuModel> /*model*/) {}

   protected:
    // Protected, so a delegate cannot be deleted through this interface; the handler never deletes
    // the one it is given.
    virtual ~Delegate() {}
  };

  // `serves_local_files`: the browser shows the program's own pages, so
  // "local://local/" addresses may read the user's files.
  ClientHandler(Delegate* delegate, bool is_osr, const std::string& startup_url,
                bool serves_local_files = false);

  // CefClient
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefDragHandler> GetDragHandler() override { return this; }
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  // True when the router took the message or when it is the renderer's focused-node notice, which
  // is claimed with no further action.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefContextMenuHandler
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            EventFlags event_flags) override;

  // CefDisplayHandler
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                       const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnFaviconURLChange(CefRefPtr<CefBrowser> browser,
                          const std::vector<CefString>& icon_urls) override;
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, cef_log_severity_t level,
                        const CefString& message, const CefString& source, int line) override;
  bool OnAutoResize(CefRefPtr<CefBrowser> browser, const CefSize& new_size) override;

  // CefDownloadHandler
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefDragHandler
  bool OnDragEnter(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDragData> dragData,
                   CefDragHandler::DragOperationsMask mask) override;
  void OnDraggableRegionsChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 const std::vector<CefDraggableRegion>& regions) override;

  // CefFocusHandler
  void OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) override;
  bool OnSetFocus(CefRefPtr<CefBrowser> browser, FocusSource source) override;

  // CefKeyboardHandler
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                     CefEventHandle os_event, bool* is_keyboard_shortcut) override;

  // CefLifeSpanHandler
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                     const CefString& target_url, const CefString& target_frame_name,
                     CefLifeSpanHandler::WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures,
                     CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings, CefRefPtr<CefDictionaryValue>& extra_info,
                     bool* no_javascript_access) override;
  // Counts the browser, builds the router and its handlers for the first one, and applies the
  // cursor and extension settings.
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  // Never vetoes a close: it only notifies and returns false.
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  // Counterpart of OnAfterCreated; the last browser out deletes the handlers and drops the router.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   ErrorCode errorCode, const CefString& errorText,
                   const CefString& failedUrl) override;

  // CefRequestHandler
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request, bool user_gesture,
                      bool is_redirect) override;
  bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        const CefString& target_url,
                        CefRequestHandler::WindowOpenDisposition target_disposition,
                        bool user_gesture) override;
  CefRefPtr<CefResourceRequestHandler> GetResourceRequestHandler(
      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
      bool is_navigation, bool is_download, const CefString& request_initiator,
      bool& disable_default_handling) override;
  bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                          bool isProxy, const CefString& host, int port, const CefString& realm,
                          const CefString& scheme, CefRefPtr<CefAuthCallback> callback) override;
  bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                      int64 new_size, CefRefPtr<CefRequestCallback> callback) override;
  bool OnCertificateError(CefRefPtr<CefBrowser> browser, ErrorCode cert_error,
                          const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                          CefRefPtr<CefRequestCallback> callback) override;
  bool OnSelectClientCertificate(
      CefRefPtr<CefBrowser> browser, bool isProxy, const CefString& host, int port,
      const X509CertificateList& certificates,
      CefRefPtr<CefSelectClientCertificateCallback> callback) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 TerminationStatus status) override;

  // CefResourceRequestHandler
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback) override;
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                   CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefRequest> request, bool& allow_os_execution) override;

  // Opens a popup root window for a page popup or developer tools; fills
  // the window info, client and settings for CEF. Always true.
  bool CreatePopupWindow(CefRefPtr<CefBrowser> browser, bool is_devtools,
                         const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                         CefRefPtr<CefClient>& client, CefBrowserSettings& settings);
  // Opens the developer tools, or focuses them and inspects the element at
  // `inspect_element_at`. Any thread.
  void ShowDevTools(CefRefPtr<CefBrowser> browser, const CefPoint& inspect_element_at);
  // Unlike ShowDevTools, this does not move to the UI thread first.
  void CloseDevTools(CefRefPtr<CefBrowser> browser);

  // Notifications already on their way still arrive; later ones are
  // dropped. Any thread: takes effect on the main thread.
  void DetachDelegate();

  // The current delegate; null once detached. Main thread.
  Delegate* delegate() const { return delegate_; }
  // Returned by value, so callers hold their own copy.
  std::string startup_url() const { return startup_url_; }
  bool is_osr() const { return is_osr_; }
  bool serves_local_files() const { return serves_local_files_; }
  // Starts false; the constructor does not change it.
  void set_download_favicon_images(bool allow) { download_favicon_images_ = allow; }
  bool download_favicon_images() const { return download_favicon_images_; }
  // Updated on the UI thread by OnAfterCreated and OnBeforeClose; zero before the first browser
  // and again after the last has closed.
  int browser_count() const { return browser_count_; }
  // Null before the first browser is created and again after the last closes.
  CefRefPtr<CefMessageRouterBrowserSide> message_router() const { return message_router_; }
  // Created in the constructor and kept for the handler's life, so never null.
  scoped_refptr<CefResourceManager> resource_manager() const { return resource_manager_; }

  // Report to the delegate on the main thread. Any thread.
  void NotifyBrowserCreated(CefRefPtr<CefBrowser> browser);
  // Sent from DoClose, before the browser is actually closed.
  void NotifyBrowserClosing(CefRefPtr<CefBrowser> browser);
  // Sent from OnBeforeClose after any router teardown, so the delegate may find message_router()
  // null.
  void NotifyBrowserClosed(CefRefPtr<CefBrowser> browser);
  void NotifyAddress(const CefString& url);
  void NotifyTitle(const CefString& title);
  void NotifyFavicon(CefRefPtr<CefImage> image);
  void NotifyFullscreen(bool fullscreen);
  // Each Notify method binds its arguments and, off the main thread, posts a call to itself
  // instead of reaching the delegate directly.
  void NotifyAutoResize(const CefSize& new_size);
  void NotifyLoadingState(bool isLoading, bool canGoBack, bool canGoForward);
  void NotifyDraggableRegions(const std::vector<CefDraggableRegion>& regions);
  // The delegate's default OnTakeFocus ignores it.
  void NotifyTakeFocus(bool next);

 protected:
  // Protected: reference counting comes from the concrete subclass, so outside code cannot delete
  // the handler directly and destruction comes through its release.
  ~ClientHandler() override;

 private:
  // Raw pointers owned through the set; OnBeforeClose deletes each one.
  typedef std::set<CefMessageRouterBrowserSide::Handler*> MessageHandlerSet;

  // Re-posts the bound call to the main thread; true when it had to.
  bool PostedToMainThread(const base::Closure& call);
  void LoadErrorPage(CefRefPtr<CefFrame> frame, const std::string& failed_url,
                     cef_errorcode_t error_code, const std::string& other_info);

  // Passed on to every popup and developer-tools window this handler creates.
  const bool is_osr_;
  const std::string startup_url_;
  // Fixed at construction and handed to SetupResourceManager together with the resource manager.
  const bool serves_local_files_;
  // Read once from the mouse-cursor-change-disabled switch; each new browser receives it in
  // OnAfterCreated.
  bool mouse_cursor_change_disabled_;
  bool download_favicon_images_ = false;
  // Null until the first browser is created; reset to null when the count returns to zero, then
  // rebuilt by the next creation.
  CefRefPtr<CefMessageRouterBrowserSide> message_router_;
  scoped_refptr<CefResourceManager> resource_manager_;
  // Not owned. Read and cleared only on the main thread, by the Notify methods and DetachDelegate;
  // once null, notifications are dropped.
  Delegate* delegate_;
  // Rises in OnAfterCreated and falls in OnBeforeClose, both on the UI thread; reaching zero
  // triggers the teardown. Example: two browsers open, one closes, the count is 1 and the router
  // stays; the second closes, the count is 0 and the handlers are deleted.
  int browser_count_ = 0;
  // Copied from the main context when the handler is built, so later changes there do not reach
  // it.
  std::string console_log_file_;
  bool initial_navigation_ = true;
  // Filled once, with one prompt handler, when the router is built; each entry is deleted and the
  // set emptied when the last browser closes.
  MessageHandlerSet message_handler_set_;

  // A copy would share the same owned handler pointers and delete them a second time.
  DISALLOW_COPY_AND_ASSIGN(ClientHandler);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_CLIENT_HANDLER_H_
