// The browser-process browser: a CefBrowser that is also its own
// CefBrowserHost, with one main frame for its whole life, a window
// (browser_window.h), the navigation pipeline and the close protocol. UI
// thread only, except where CEF allows other threads (GetIdentifier, IsSame,
// GetMainFrame, and the host calls that are posted to the UI thread).
//
// A windowless browser (window info's windowless_rendering_enabled) has no
// window: its client's render handler gets the page text as frames
// (browser_windowless_paint.cc), and it closes as soon as DoClose lets it.

#ifndef STANDINS_CEF_SRC_BROWSER_IMPL_H_
#define STANDINS_CEF_SRC_BROWSER_IMPL_H_

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_frame.h"
#include "include/cef_render_handler.h"
#include "include/cef_values.h"
#include "standins/cef/src/page_document.h"
#include "standins/cef/src/page_text.h"
#include "standins/cef/src/renderer_commands.h"
#include "standins/cef/src/resource_loader.h"

namespace cefstandin {

class FrameImpl;
class RendererLink;

class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  BrowserImpl(int id, const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
              const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> request_context,
              CefRefPtr<BrowserImpl> opener);

  // Makes the window and tells the renderer; false when the window cannot be made.
  bool Open();
  void Navigate(const std::string& url, bool user_gesture);
  // The browser ends: its window is gone, or a windowless browser closes.
  void OnWindowDestroyed();
  void OnRendererCommand(const std::string& name, CefRefPtr<CefListValue> args);
  void OnRendererGone();
  void OnGotFocus();
  // Runs `code` in the page's current context; `done` gets String(result),
  // or false and the error text.
  void Evaluate(const std::string& code, std::function<void(bool, const std::string&)> done);
  // Requests of the current page (XMLHttpRequest): cancelled when another
  // document commits or the browser closes.
  void AddPageLoad(CefRefPtr<ResourceLoad> load);
  void RemovePageLoad(CefRefPtr<ResourceLoad> load);
  // Sends a renderer command (renderer_commands.h); false without a renderer.
  template <typename Command>
  bool SendToRenderer(const Command& command);
  bool SendToRenderer(const std::string& name, CefRefPtr<CefListValue> args);
  // The process id of this browser's renderer child; 0 when none runs.
  DWORD RendererProcessId() const;
  const RendererLink* renderer_link() const { return renderer_.get(); }

  CefRefPtr<CefClient> client() const { return client_; }
  const CefWindowInfo& window_info() const { return window_info_; }
  const CefBrowserSettings& settings() const { return settings_; }
  std::string url() const;
  bool closed() const { return closed_; }
  bool windowless() const { return window_info_.windowless_rendering_enabled != 0; }
  // What the window paints of the page.
  PageText& page_text() { return page_text_; }

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return loading_; }
  void Reload() override;
  void StopLoad() override;
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that && that->GetIdentifier() == id_;
  }
  bool IsPopup() override { return opener_window_ != nullptr || is_popup_; }
  bool HasDocument() override { return has_document_; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  FrameImpl* main_frame() const { return main_frame_.get(); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override { identifiers = {id_}; }

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  // A windowless browser answers its window info's parent, as CEF does.
  HWND GetWindowHandle() override { return windowless() ? window_info_.parent_window : hwnd_; }
  HWND GetOpenerWindowHandle() override { return opener_window_; }
  CefRefPtr<CefClient> GetClient() override { return client_; }
  CefRefPtr<CefRequestContext> GetRequestContext() override { return request_context_; }
  void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                    const CefBrowserSettings& settings, const CefPoint& inspect_element_at) override;
  void CloseDevTools() override;
  bool HasDevTools() override { return devtools_ != nullptr; }
  void SetMouseCursorChangeDisabled(bool disabled) override { cursor_change_disabled_ = disabled; }
  bool IsMouseCursorChangeDisabled() override { return cursor_change_disabled_; }
  void SetWindowlessFrameRate(int frame_rate) override { settings_.windowless_frame_rate = frame_rate; }
  int GetWindowlessFrameRate() override { return settings_.windowless_frame_rate; }
  void NotifyMoveOrResizeStarted() override {}
  void SetAutoResizeEnabled(bool, const CefSize&, const CefSize&) override {}
  CefRefPtr<CefExtension> GetExtension() override { return nullptr; }
  void DownloadImage(const CefString& image_url, bool is_favicon, uint32 max_image_size,
                     bool bypass_cache, CefRefPtr<CefDownloadImageCallback> callback) override;
  bool IsWindowRenderingDisabled() override { return window_info_.windowless_rendering_enabled != 0; }
  // Windowless calls: recorded in order (browser_windowless_calls.cc);
  // those that change what is shown also repaint a windowless browser.
  void WasResized() override;
  void WasHidden(bool hidden) override;
  void NotifyScreenInfoChanged() override;
  void SetAccessibilityState(cef_state_t state) override;
  void Invalidate(PaintElementType type) override;
  void SendExternalBeginFrame() override;
  void SendKeyEvent(const CefKeyEvent& event) override;
  void SendMouseClickEvent(const CefMouseEvent& event, MouseButtonType type, bool mouseUp,
                           int clickCount) override;
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) override;
  void SendMouseWheelEvent(const CefMouseEvent& event, int deltaX, int deltaY) override;
  void SendTouchEvent(const CefTouchEvent& event) override;
  void SendFocusEvent(bool setFocus) override;
  void SendCaptureLostEvent() override;
  void ImeSetComposition(const CefString& text,
                         const std::vector<CefCompositionUnderline>& underlines,
                         const CefRange& replacement_range,
                         const CefRange& selection_range) override;
  void ImeCommitText(const CefString& text, const CefRange& replacement_range,
                     int relative_cursor_pos) override;
  void ImeFinishComposingText(bool keep_selection) override;
  void ImeCancelComposition() override;
  void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data, const CefMouseEvent& event,
                           DragOperationsMask allowed_ops) override;
  void DragTargetDragOver(const CefMouseEvent& event, DragOperationsMask allowed_ops) override;
  void DragTargetDragLeave() override;
  void DragTargetDrop(const CefMouseEvent& event) override;
  void DragSourceEndedAt(int x, int y, DragOperationsMask op) override;
  void DragSourceSystemDragEnded() override;
  std::vector<std::string> TakeWindowlessCalls();

  // What a page does in a windowless browser, for the test hooks
  // (testing/windowless_test_hooks.h). UI thread.
  bool StartPageDrag(CefRefPtr<CefDragData> drag_data, DragOperationsMask allowed_ops, int x,
                     int y);
  void SetDragOverOperation(DragOperationsMask operation) { drag_over_operation_ = operation; }
  // The drag data of the latest DragTargetDragEnter (null before any).
  CefRefPtr<CefDragData> drag_target_data() const { return drag_target_data_; }
  void ShowPopupWidget(const CefRect& rect);
  void HidePopupWidget();
  void ChangeCursor(CefCursorHandle cursor, cef_cursor_type_t type);
  void ChangeImeCompositionRange(const CefRange& range, const std::vector<CefRect>& bounds);
  bool SendAccessibilityValue(bool location_change, const std::string& json);

 private:
  ~BrowserImpl() override;

  void OnDocumentLoaded(int navigation, const std::string& url, const ResourceResult& result);
  void RunScripts(int navigation, PageDocument document, size_t next,
                  std::vector<std::string> codes, std::string document_url);
  void FinishLoad(int navigation, const std::string& title, int status);
  // The navigation under way ends without committing.
  void FailLoad(int error, const std::string& url);
  void ReportLoadError(int error, const std::string& url);
  // The navigation under way is given up (replaced, stopped): its request is
  // cancelled and it ends with ERR_ABORTED; the loading state is left alone.
  void AbortNavigation();
  static void CancelLoad(CefRefPtr<ResourceLoad>* load);
  void CancelPageLoads();
  // Reports a change of the loading state; none when it stays.
  void SetLoading(bool loading);
  // Has the window paint the page text again; a windowless browser paints
  // a new view frame.
  void RepaintPageText();
  CefRefPtr<CefRenderHandler> RenderHandler() const;
  // Posts one view paint (several requests before it runs give one); with
  // external begin frames the next SendExternalBeginFrame paints it.
  void ScheduleViewPaint();
  // Draws the view or the popup widget and hands it to the render handler.
  void PaintWindowless(PaintElementType type);
  // True when the call was posted to the UI thread (it then runs there).
  bool PostedToUi(std::function<void(BrowserImpl*)> call);
  void RecordWindowlessCall(const std::string& call);

  const int id_;
  CefWindowInfo window_info_;
  const CefRefPtr<CefClient> client_;
  CefBrowserSettings settings_;
  const CefRefPtr<CefRequestContext> request_context_;
  const HWND opener_window_;
  const bool is_popup_;
  CefRefPtr<FrameImpl> main_frame_;
  std::shared_ptr<RendererLink> renderer_;
  HWND hwnd_ = nullptr;
  std::mutex windowless_calls_lock_;
  std::vector<std::string> windowless_calls_;
  PageText page_text_;
  mutable std::mutex url_lock_;
  std::string url_;  // of the committed document
  std::string loading_url_;  // of the navigation under way
  CefRefPtr<ResourceLoad> navigation_load_;  // its document or script request
  std::set<CefRefPtr<ResourceLoad>> page_loads_;
  bool loading_ = false;
  bool has_document_ = false;
  int navigation_ = 0;
  int status_ = 0;  // HTTP status of the page being loaded
  bool close_requested_ = false;
  bool closed_ = false;
  bool cursor_change_disabled_ = false;
  // Windowless frames.
  bool view_paint_posted_ = false;
  bool view_paint_awaits_begin_frame_ = false;
  bool painting_ = false;
  bool popup_shown_ = false;
  CefRect popup_rect_;  // logical units
  DragOperationsMask drag_over_operation_ = DRAG_OPERATION_NONE;
  CefRefPtr<CefDragData> drag_target_data_;
  CefRefPtr<BrowserImpl> devtools_;
  CefRefPtr<BrowserImpl> devtools_owner_;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

template <typename Command>
bool BrowserImpl::SendToRenderer(const Command& command) {
  return SendToRenderer(Command::kName, Encode(command));
}

// The browser's main frame. Any thread; it stops answering once its browser
// has gone. Without a document model the editing commands have no selection
// to act on: they only leave a record for tests.
class FrameImpl : public CefFrame {
 public:
  explicit FrameImpl(BrowserImpl* browser) : browser_(browser), id_(browser->GetIdentifier()) {}

  void Detach();
  // The editing commands the frame got, in order ("Cut", "Copy" ...).
  std::vector<std::string> editing_commands();

  void Undo() override { RecordEditingCommand("Undo"); }
  void Redo() override { RecordEditingCommand("Redo"); }
  void Cut() override { RecordEditingCommand("Cut"); }
  void Copy() override { RecordEditingCommand("Copy"); }
  void Paste() override { RecordEditingCommand("Paste"); }
  void Delete() override { RecordEditingCommand("Delete"); }
  void SelectAll() override { RecordEditingCommand("SelectAll"); }

  bool IsValid() override { return Browser() != nullptr; }
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                         int start_line) override;
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return id_; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override { return Browser().get(); }
  CefRefPtr<CefV8Context> GetV8Context() override;
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  CefRefPtr<BrowserImpl> Browser();
  void RecordEditingCommand(const char* command);

  std::mutex lock_;
  BrowserImpl* browser_;
  const int id_;
  std::vector<std::string> editing_commands_;

  IMPLEMENT_REFCOUNTING(FrameImpl);
};

// Browsers between creation and their window's end, in creation order. UI
// thread. A browser is kept alive while its window exists, as its window
// procedure refers to it.
std::vector<CefRefPtr<BrowserImpl>>& LiveBrowsers();
BrowserImpl* FindBrowser(int id);

// Creates a browser on the UI thread (posted when called elsewhere).
// `opener` is the browser a popup or developer tools belong to.
bool CreateBrowserAsync(const CefWindowInfo& window_info, CefRefPtr<CefClient> client,
                        const std::string& url, const CefBrowserSettings& settings,
                        CefRefPtr<CefRequestContext> request_context,
                        CefRefPtr<BrowserImpl> opener,
                        std::function<void(CefRefPtr<BrowserImpl>)> created);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_BROWSER_IMPL_H_
