// A top-level window built from CEF Views: a CefWindow holding a
// CefBrowserView and, when its owner asks for controls, a toolbar (Back,
// Forward, Reload, Stop, a location bar, one button per browser extension
// and a menu button) under a top menu bar. It is the delegate of everything
// it creates, makes the windows of its browser's popups, and reports to its
// owner through ViewsWindow::Delegate. CEF's UI thread only.
//
// Switches of the global command line: "hide-frame" (no frame) and
// "hide-top-menu" (no top menu bar).

#ifndef CEF_CONTAINER_BROWSER_VIEWS_WINDOW_H_
#define CEF_CONTAINER_BROWSER_VIEWS_WINDOW_H_

#include <string>
#include <vector>

#include "CEF_Container/browser/image_cache.h"
#include "CEF_Container/browser/root_window.h"
#include "CEF_Container/browser/views_menu_bar.h"
#include "include/cef_menu_model_delegate.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_browser_view_delegate.h"
#include "include/views/cef_button_delegate.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_menu_button.h"
#include "include/views/cef_menu_button_delegate.h"
#include "include/views/cef_textfield.h"
#include "include/views/cef_textfield_delegate.h"
#include "include/views/cef_window.h"
#include "include/views/cef_window_delegate.h"

namespace client {

class ViewsWindow : public CefBrowserViewDelegate,
                    public CefMenuButtonDelegate,
                    public CefMenuModelDelegate,
                    public CefTextfieldDelegate,
                    public CefWindowDelegate,
                    public ViewsMenuBar::Delegate {
 public:
  // What the window asks of and tells its owner.
  class Delegate {
   public:
    // Build the toolbar and menus.
    virtual bool WithControls() = 0;
    // An extension popup: frameless, fixed size, closes on Escape and when
    // its browser loses the focus.
    virtual bool WithExtension() = 0;
    // Not shown at creation.
    virtual bool InitiallyHidden() = 0;
    virtual CefRefPtr<CefWindow> GetParentWindow() = 0;
    virtual CefRect GetWindowBounds() = 0;
    virtual scoped_refptr<ImageCache> GetImageCache() = 0;
    virtual void OnViewsWindowCreated(CefRefPtr<ViewsWindow> window) = 0;
    virtual void OnViewsWindowDestroyed(CefRefPtr<ViewsWindow> window) = 0;
    // The browser view got the focus.
    virtual void OnViewsWindowActivated(CefRefPtr<ViewsWindow> window) = 0;
    // The owner of the window of a popup whose client is `client`.
    virtual Delegate* GetDelegateForPopup(CefRefPtr<CefClient> client) = 0;
    // Main thread.
    virtual void CreateExtensionWindow(CefRefPtr<CefExtension> extension,
                                       const CefRect& source_bounds,
                                       CefRefPtr<CefWindow> parent_window,
                                       const base::Closure& close_callback) = 0;
    // Main thread: the Exit command.
    virtual void OnExit() = 0;

   protected:
    virtual ~Delegate() {}
  };

  // View ids, and the commands of the menus.
  enum ControlId {
    kWindow = 1,
    kBrowserView = 2,
    kBackButton = 3,
    kForwardButton = 4,
    kStopButton = 5,
    kReloadButton = 6,
    kLocationBar = 7,
    kMenuButton = 8,
    kFirstTopMenu = 9,
    kFirstExtensionButton = 20,
    kLastExtensionButton = 30,
    kExitCommand = 32500,
  };

  struct ExtensionEntry {
    CefRefPtr<CefExtension> extension;
    // The extension's icon, else the cached "window_icon" (may be null).
    CefRefPtr<CefImage> image;
  };

  // A window with a browser view for `url`; CEF keeps it alive as the
  // delegate of its views.
  static CefRefPtr<ViewsWindow> Create(Delegate* delegate, CefRefPtr<CefClient> client,
                                       const CefString& url, const CefBrowserSettings& settings,
                                       CefRefPtr<CefRequestContext> request_context);

  // For the owner. Each does nothing without the element it needs.
  void Show();
  void Hide();
  void Minimize();
  void Maximize();
  void SetBounds(const CefRect& bounds);
  // The browser view takes `size`, the window its preferred size, placed at
  // `position` when `has_position`.
  void SetBrowserSize(const CefSize& size, bool has_position, const CefPoint& position);
  // Asks the browser to close; the window follows it.
  void Close(bool force);
  void SetAddress(const std::string& url);
  void SetTitle(const std::string& title);
  void SetFavicon(CefRefPtr<CefImage> image);
  // The toolbar hides in fullscreen; the top menu bar stays.
  void SetFullscreen(bool fullscreen);
  void SetAlwaysOnTop(bool on_top);
  void SetLoadingState(bool is_loading, bool can_go_back, bool can_go_forward);
  // Regions in browser-view coordinates.
  void SetDraggableRegions(const std::vector<CefDraggableRegion>& regions);
  void TakeFocus(bool next);
  void OnBeforeContextMenu(CefRefPtr<CefMenuModel> model);
  void OnExtensionsChanged(const ExtensionSet& extensions);
  void SetBrowserView(CefRefPtr<CefBrowserView> browser_view);

  // CefViewDelegate
  CefSize GetMinimumSize(CefRefPtr<CefView> view) override;
  void OnFocus(CefRefPtr<CefView> view) override;
  void OnBlur(CefRefPtr<CefView> view) override;

  // CefBrowserViewDelegate
  CefRefPtr<CefBrowserViewDelegate> GetDelegateForPopupBrowserView(
      CefRefPtr<CefBrowserView> browser_view, const CefBrowserSettings& settings,
      CefRefPtr<CefClient> client, bool is_devtools) override;
  bool OnPopupBrowserViewCreated(CefRefPtr<CefBrowserView> browser_view,
                                 CefRefPtr<CefBrowserView> popup_browser_view,
                                 bool is_devtools) override;

  // CefButtonDelegate
  void OnButtonPressed(CefRefPtr<CefButton> button) override;

  // CefMenuButtonDelegate
  void OnMenuButtonPressed(CefRefPtr<CefMenuButton> menu_button, const CefPoint& screen_point,
                           CefRefPtr<CefMenuButtonPressedLock> button_pressed_lock) override;

  // CefMenuModelDelegate
  void ExecuteCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                      cef_event_flags_t event_flags) override;

  // CefTextfieldDelegate
  bool OnKeyEvent(CefRefPtr<CefTextfield> textfield, const CefKeyEvent& event) override;

  // CefWindowDelegate
  void OnWindowCreated(CefRefPtr<CefWindow> window) override;
  void OnWindowDestroyed(CefRefPtr<CefWindow> window) override;
  CefRefPtr<CefWindow> GetParentWindow(CefRefPtr<CefWindow> window, bool* is_menu,
                                       bool* can_activate_menu) override;
  bool IsFrameless(CefRefPtr<CefWindow> window) override;
  bool CanResize(CefRefPtr<CefWindow> window) override;
  bool CanClose(CefRefPtr<CefWindow> window) override;
  bool OnAccelerator(CefRefPtr<CefWindow> window, int command_id) override;
  bool OnKeyEvent(CefRefPtr<CefWindow> window, const CefKeyEvent& event) override;

  // ViewsMenuBar::Delegate
  void OnMenuBarCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                        cef_event_flags_t event_flags) override;

  // What the window shows, for the owner's tests.
  CefRefPtr<CefWindow> window() const { return window_; }
  CefRefPtr<CefBrowserView> browser_view() const { return browser_view_; }
  CefRefPtr<ViewsMenuBar> top_menu_bar() const { return top_menu_bar_; }
  CefRefPtr<CefMenuModel> toolbar_menu_model() const { return toolbar_menu_model_; }
  const std::vector<ExtensionEntry>& extension_entries() const { return extension_entries_; }

 private:
  ViewsWindow(Delegate* delegate, CefRefPtr<CefBrowserView> browser_view);
  ~ViewsWindow() override;

  void BuildControls();
  void BuildMenuModel();
  static void AddExitItem(CefRefPtr<CefMenuModel> menu_model);
  CefRefPtr<CefLabelButton> CreateToolbarButton(const std::string& label, ControlId id);
  void UpdateExtensionButtons();
  void OnExtensionIconsLoaded(const ExtensionSet& extensions, const ImageCache::ImageSet& images);
  void OnExtensionWindowClosed();
  void SetMenuFocusable(bool focusable);
  void ShowToolbar(bool show);
  // The owner's cached default picture "window_icon"; null when missing.
  CefRefPtr<CefImage> DefaultWindowIcon();

  Delegate* const delegate_;
  CefRefPtr<CefBrowserView> browser_view_;
  bool frameless_ = false;
  bool with_controls_ = false;
  CefRefPtr<CefWindow> window_;
  CefRefPtr<CefMenuModel> toolbar_menu_model_;
  CefRefPtr<ViewsMenuBar> top_menu_bar_;
  bool menu_has_focus_ = false;
  int last_focused_view_id_ = 0;
  CefSize minimum_size_;
  std::vector<ExtensionEntry> extension_entries_;
  CefRefPtr<CefPanel> extensions_panel_;
  CefRefPtr<CefMenuButtonPressedLock> extension_button_lock_;

  IMPLEMENT_REFCOUNTING(ViewsWindow);
  DISALLOW_COPY_AND_ASSIGN(ViewsWindow);
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_VIEWS_WINDOW_H_
