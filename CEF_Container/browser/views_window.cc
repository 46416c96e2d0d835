/*
 * Builds and runs a CEF Views top-level window around one browser view, acting as delegate for the
 * window, the browser view, the toolbar controls and the menus. Create makes the browser view
 * first, with this object as its delegate, and then asks CEF for a window. The window arrives in
 * OnWindowCreated, which places it and either builds the toolbar and menus or adds the browser
 * view alone. window_, browser_view_ and with_controls_ gate most methods, so those do nothing
 * before OnWindowCreated and after OnWindowDestroyed. Extension icons load asynchronously through
 * the owner's image cache and come back on the UI thread to rebuild the extension buttons. A popup
 * gets a fresh ViewsWindow, which OnPopupBrowserViewCreated recovers from the popup view and gives
 * its own window.
 */
#include "CEF_Container/browser/views_window.h"

#include <algorithm>
#include <string>

#include "CEF_Container/browser/views_colors.h"
#include "CEF_Container/shared/browser/extension_util.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/cef_command_line.h"
#include "include/wrapper/cef_closure_task.h"
#include "include/wrapper/cef_helpers.h"
#include "platform/diagnostics.h"

namespace client {

namespace {

// Read once in the constructor: the first makes the window frameless, the second keeps the top
// menu bar from being created.
const char kHideFrame[] = "hide-frame";
const char kHideTopMenu[] = "hide-top-menu";

// Keys into the owner's image cache: the first is the fallback icon for extensions whose icon did
// not load, the second is the image on the toolbar's menu button.
const char kDefaultWindowIcon[] = "window_icon";
const char kMenuIcon[] = "menu_icon";

// Spare size of a window beyond its controls.
const int kMinimumSizeMargin = 100;
// Used by OnWindowCreated when the owner's bounds have a zero or negative width or height.
const int kDefaultWidth = 800;
const int kDefaultHeight = 600;

// Compared against CefKeyEvent::windows_key_code; X is also the key of the Alt+X Exit accelerator.
const int kWindowsKeyReturn = 13;
const int kWindowsKeyAlt = 18;  // VK_MENU
const int kWindowsKeyEscape = 27;
const int kWindowsKeyX = 0x58;

// Only `horizontal` is set; the toolbar and the extensions panel use this, while the window keeps
// the default vertical box layout.
CefBoxLayoutSettings HorizontalLayout() {
  CefBoxLayoutSettings settings;
  settings.horizontal = true;
  return settings;
}

}  // namespace

// The order matters: the browser view must be set before CreateTopLevelWindow, because
// OnWindowCreated DCHECKs browser_view_ and adds it to the window.
CefRefPtr<ViewsWindow> ViewsWindow::Create(Delegate* delegate, CefRefPtr<CefClient> client,
                                           const CefString& url,
                                           const CefBrowserSettings& settings,
                                           CefRefPtr<CefRequestContext> request_context) {
  CEF_REQUIRE_UI_THREAD();
  DCHECK(delegate);
  // Built without a browser view because the view can only be created once this object exists to
  // be its delegate.
  CefRefPtr<ViewsWindow> views_window = new ViewsWindow(delegate, nullptr);
  CefRefPtr<CefBrowserView> browser_view = CefBrowserView::CreateBrowserView(
      client, url, settings, nullptr, request_context, views_window.get());
  views_window->SetBrowserView(browser_view);
  // The window arrives through OnWindowCreated.
  CefWindow::CreateTopLevelWindow(views_window.get());
  return views_window;
}

// Extension popups are always frameless, switch or not; the top menu bar is created here, before
// any window exists, and its panel is attached later in BuildControls.
ViewsWindow::ViewsWindow(Delegate* delegate, CefRefPtr<CefBrowserView> browser_view)
    : delegate_(delegate) {
  DCHECK(delegate_);
  if (browser_view) SetBrowserView(browser_view);

  CefRefPtr<CefCommandLine> command_line = CefCommandLine::GetGlobalCommandLine();
  frameless_ = command_line->HasSwitch(kHideFrame) || delegate_->WithExtension();
  if (!command_line->HasSwitch(kHideTopMenu)) top_menu_bar_ = new ViewsMenuBar(this, kFirstTopMenu);
}

ViewsWindow::~ViewsWindow() = default;

void ViewsWindow::Show() {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->Show();
  // Focus goes to the browser view so that keys reach the page once the window is visible.
  if (browser_view_) browser_view_->RequestFocus();
}

void ViewsWindow::Hide() {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->Hide();
}

void ViewsWindow::Minimize() {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->Minimize();
}

void ViewsWindow::Maximize() {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->Maximize();
}

void ViewsWindow::SetBounds(const CefRect& bounds) {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->SetBounds(bounds);
}

void ViewsWindow::SetBrowserSize(const CefSize& size, bool has_position,
                                 const CefPoint& position) {
  CEF_REQUIRE_UI_THREAD();
  // Sizing the view first lets SizeToPreferredSize derive the window's size from it; with no
  // window yet, only the view is resized.
  if (browser_view_) browser_view_->SetSize(size);
  if (!window_) return;
  window_->SizeToPreferredSize();
  if (has_position) window_->SetPosition(position);
}

void ViewsWindow::Close(bool force) {
  CEF_REQUIRE_UI_THREAD();
  // With no browser view or no browser yet, nothing happens.
  CefRefPtr<CefBrowser> browser = browser_view_ ? browser_view_->GetBrowser() : nullptr;
  if (browser) browser->GetHost()->CloseBrowser(force);
}

void ViewsWindow::SetAddress(const std::string& url) {
  CEF_REQUIRE_UI_THREAD();
  // The location bar exists only when BuildControls ran.
  if (!window_ || !with_controls_) return;
  CefRefPtr<CefView> view = window_->GetViewForID(kLocationBar);
  if (view && view->AsTextfield()) view->AsTextfield()->SetText(url);
}

void ViewsWindow::SetTitle(const std::string& title) {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->SetTitle(title);
}

void ViewsWindow::SetFavicon(CefRefPtr<CefImage> image) {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->SetWindowIcon(image);
}

void ViewsWindow::SetFullscreen(bool fullscreen) {
  CEF_REQUIRE_UI_THREAD();
  if (!window_) return;
  // The toolbar hides before entering fullscreen and reappears on leaving it.
  if (with_controls_) ShowToolbar(!fullscreen);
  window_->SetFullscreen(fullscreen);
}

void ViewsWindow::SetAlwaysOnTop(bool on_top) {
  CEF_REQUIRE_UI_THREAD();
  if (window_) window_->SetAlwaysOnTop(on_top);
}

void ViewsWindow::SetLoadingState(bool is_loading, bool can_go_back, bool can_go_forward) {
  CEF_REQUIRE_UI_THREAD();
  if (!window_ || !with_controls_) return;
  // Reload and Stop are exclusive: while loading, Stop is enabled and Reload disabled. This also
  // first enables the location bar, which BuildControls disabled.
  window_->GetViewForID(kBackButton)->SetEnabled(can_go_back);
  window_->GetViewForID(kForwardButton)->SetEnabled(can_go_forward);
  window_->GetViewForID(kReloadButton)->SetEnabled(!is_loading);
  window_->GetViewForID(kStopButton)->SetEnabled(is_loading);
  window_->GetViewForID(kLocationBar)->SetEnabled(true);
}

void ViewsWindow::SetDraggableRegions(const std::vector<CefDraggableRegion>& regions) {
  CEF_REQUIRE_UI_THREAD();
  if (!window_ || !browser_view_) return;
  std::vector<CefDraggableRegion> window_regions;
  for (const CefDraggableRegion& region : regions) {
    // Only the origin is converted from browser-view to window coordinates; the size is kept. For
    // example, with the view 60 px below the window's top, (10, 20) becomes (10, 80).
    CefPoint origin(region.bounds.x, region.bounds.y);
    browser_view_->ConvertPointToWindow(origin);
    window_regions.push_back(CefDraggableRegion(
        CefRect(origin.x, origin.y, region.bounds.width, region.bounds.height),
        region.draggable != 0));
  }
  window_->SetDraggableRegions(window_regions);
}

// Whichever way the page gives up focus, the location bar takes it.
void ViewsWindow::TakeFocus(bool /*next*/) {
  CEF_REQUIRE_UI_THREAD();
  if (!window_ || !with_controls_) return;
  window_->GetViewForID(kLocationBar)->RequestFocus();
}

void ViewsWindow::OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) {
  CEF_REQUIRE_UI_THREAD();
  ViewsColors::StyleMenuModel(model);
}

// An empty set clears the buttons at once; otherwise the entries are replaced only after the icons
// load.
void ViewsWindow::OnExtensionsChanged(const ExtensionSet& extensions) {
  CEF_REQUIRE_UI_THREAD();
  if (extensions.empty()) {
    if (!extension_entries_.empty()) {
      extension_entries_.clear();
      UpdateExtensionButtons();
    }
    return;
  }

  // One ImageInfo per extension, with an empty placeholder when there is no icon path, so that
  // images stay paired with extensions by position in OnExtensionIconsLoaded.
  ImageCache::ImageInfoSet image_set;
  for (const CefRefPtr<CefExtension>& extension : extensions) {
    bool internal = false;
    const std::string icon_path = extension_util::ExtensionIconPath(extension, &internal);
    if (icon_path.empty())
      image_set.push_back(ImageCache::ImageInfo::Empty());
    else
      image_set.push_back(ImageCache::ImageInfo::Create1x(icon_path, icon_path, internal));
  }
  // The set is bound into the callback so the loaded images can be matched back to their
  // extensions.
  delegate_->GetImageCache()->LoadImages(
      image_set, base::Bind(&ViewsWindow::OnExtensionIconsLoaded, this, extensions));
}

// The id lets OnFocus, OnBlur and GetViewForID recognise the browser view.
void ViewsWindow::SetBrowserView(CefRefPtr<CefBrowserView> browser_view) {
  DCHECK(browser_view);
  browser_view_ = browser_view;
  browser_view_->SetID(kBrowserView);
}

// Only the window itself reports a minimum; every other view gets an empty size.
CefSize ViewsWindow::GetMinimumSize(CefRefPtr<CefView> view) {
  CEF_REQUIRE_UI_THREAD();
  if (view->GetID() == kWindow) return minimum_size_;
  return CefSize();
}

// Remembers the last focused view outside the top menu bar, so that Alt can later hand focus back
// to it.
void ViewsWindow::OnFocus(CefRefPtr<CefView> view) {
  CEF_REQUIRE_UI_THREAD();
  const int id = view->GetID();
  const bool menu_bar_view = top_menu_bar_ && top_menu_bar_->OwnsMenuId(id);
  if (id != last_focused_view_id_ && !menu_bar_view) last_focused_view_id_ = id;

  // The focus left the menus.
  if (menu_has_focus_ && (top_menu_bar_ ? !menu_bar_view : id != kMenuButton))
    SetMenuFocusable(false);

  // The owner hears of activation only through the browser view gaining focus.
  if (id == kBrowserView) delegate_->OnViewsWindowActivated(this);
}

void ViewsWindow::OnBlur(CefRefPtr<CefView> view) {
  CEF_REQUIRE_UI_THREAD();
  // An extension popup goes when its browser loses the focus.
  if (view->GetID() == kBrowserView && delegate_->WithExtension()) Close(false);
}

// The popup's ViewsWindow belongs to whichever owner the delegate picks for the popup's client; it
// has no browser view until OnPopupBrowserViewCreated.
CefRefPtr<CefBrowserViewDelegate> ViewsWindow::GetDelegateForPopupBrowserView(
    CefRefPtr<CefBrowserView> /*browser_view*/, const CefBrowserSettings& /*settings*/,
    CefRefPtr<CefClient> client, bool /*is_devtools*/) {
  CEF_REQUIRE_UI_THREAD();
  Delegate* popup_delegate = delegate_->GetDelegateForPopup(client);
  return new ViewsWindow(popup_delegate, nullptr);
}

bool ViewsWindow::OnPopupBrowserViewCreated(CefRefPtr<CefBrowserView> /*browser_view*/,
                                            CefRefPtr<CefBrowserView> popup_browser_view,
                                            bool /*is_devtools*/) {
  CEF_REQUIRE_UI_THREAD();
  // The popup view's delegate is the ViewsWindow made above.
  CefRefPtr<ViewsWindow> popup_window = static_cast<ViewsWindow*>(
      static_cast<CefBrowserViewDelegate*>(popup_browser_view->GetDelegate().get()));
  // This follows the same order as Create: the browser view first, then the window whose
  // OnWindowCreated needs it.
  popup_window->SetBrowserView(popup_browser_view);
  CefWindow::CreateTopLevelWindow(popup_window.get());
  return true;
}

// Only the four navigation buttons act, and only once a browser exists; other ids are ignored.
void ViewsWindow::OnButtonPressed(CefRefPtr<CefButton> button) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> browser = browser_view_ ? browser_view_->GetBrowser() : nullptr;
  if (!browser) return;
  switch (button->GetID()) {
    case kBackButton:
      browser->GoBack();
      break;
    case kForwardButton:
      browser->GoForward();
      break;
    case kStopButton:
      browser->StopLoad();
      break;
    case kReloadButton:
      browser->Reload();
      break;
    default:
      break;
  }
}

void ViewsWindow::OnMenuButtonPressed(CefRefPtr<CefMenuButton> menu_button,
                                      const CefPoint& screen_point,
                                      CefRefPtr<CefMenuButtonPressedLock> button_pressed_lock) {
  CEF_REQUIRE_UI_THREAD();
  // The button id minus kFirstExtensionButton gives the extension index. The menu button (id 8)
  // gives -12 and opens the toolbar menu, while id 22 gives index 2.
  const int index = menu_button->GetID() - kFirstExtensionButton;
  if (index < 0 || index > kLastExtensionButton - kFirstExtensionButton) {
    menu_button->ShowMenu(toolbar_menu_model_, screen_point, CEF_MENU_ANCHOR_TOPRIGHT);
    return;
  }
  // An id in range but past the loaded entries is logged and ignored.
  if (index >= static_cast<int>(extension_entries_.size())) {
    LogLine("Invalid extension index " + std::to_string(index));
    return;
  }
  // The button stays pressed while the popup lives.
  extension_button_lock_ = button_pressed_lock;
  // The popup is anchored to the button's screen bounds, with this window as its parent; the close
  // callback releases the held lock.
  delegate_->CreateExtensionWindow(extension_entries_[index].extension,
                                   menu_button->GetBoundsInScreen(), window_,
                                   base::Bind(&ViewsWindow::OnExtensionWindowClosed, this));
}

// Only Exit is handled; commands forwarded from the top menu bar by OnMenuBarCommand end here too.
void ViewsWindow::ExecuteCommand(CefRefPtr<CefMenuModel> /*menu_model*/, int command_id,
                                 cef_event_flags_t /*event_flags*/) {
  CEF_REQUIRE_UI_THREAD();
  if (command_id == kExitCommand) delegate_->OnExit();
}

// Acts only on a raw key-down of Return; any other key returns false and is left to the textfield.
bool ViewsWindow::OnKeyEvent(CefRefPtr<CefTextfield> textfield, const CefKeyEvent& event) {
  CEF_REQUIRE_UI_THREAD();
  DCHECK_EQ(kLocationBar, textfield->GetID());
  if (!window_ || !browser_view_ || event.type != KEYEVENT_RAWKEYDOWN ||
      event.windows_key_code != kWindowsKeyReturn) {
    return false;
  }
  CefRefPtr<CefBrowser> browser = browser_view_->GetBrowser();
  if (browser) {
    // An empty location bar loads nothing.
    const CefString url = window_->GetViewForID(kLocationBar)->AsTextfield()->GetText();
    if (!url.empty()) browser->GetMainFrame()->LoadURL(url);
  }
  // Return never reaches the page, with or without an address.
  return true;
}

// window_ is set before OnViewsWindowCreated so the owner can already use window(). with_controls_
// is read once here and gates later methods.
void ViewsWindow::OnWindowCreated(CefRefPtr<CefWindow> window) {
  CEF_REQUIRE_UI_THREAD();
  DCHECK(browser_view_);
  DCHECK(!window_);
  window_ = window;
  window_->SetID(kWindow);

  with_controls_ = delegate_->WithControls();
  delegate_->OnViewsWindowCreated(this);

  // For example, bounds (0, 0, 0, 0) become an 800x600 centred window, while (100, 50, 1024, 768)
  // is used as given. An origin of (0, 0) means centre.
  CefRect bounds = delegate_->GetWindowBounds();
  if (bounds.width <= 0 || bounds.height <= 0) {
    bounds.width = kDefaultWidth;
    bounds.height = kDefaultHeight;
  }
  if (bounds.x == 0 && bounds.y == 0)
    window_->CenterWindow(CefSize(bounds.width, bounds.height));
  else
    window_->SetBounds(bounds);

  ViewsColors::StylePanel(window_);

  if (with_controls_) {
    BuildControls();
    // The window's accelerators come before the page's handling of keys.
    browser_view_->SetPreferAccelerators(true);
    // The flags are shift, ctrl and alt in that order, so this is Alt+X.
    window_->SetAccelerator(kExitCommand, kWindowsKeyX, false, false, true);
  } else {
    window_->AddChildView(browser_view_);
    // Plain windows get a 100x100 minimum; extension popups keep an empty minimum.
    if (!delegate_->WithExtension())
      minimum_size_ = CefSize(kMinimumSizeMargin, kMinimumSizeMargin);
  }

  // A hidden window appears later through Show, which also focuses the browser view.
  if (!delegate_->InitiallyHidden()) {
    window_->Show();
    browser_view_->RequestFocus();
  }
}

// The owner is told first, while the fields are still set. Dropping the references then releases
// the views and menus, and the gated methods do nothing afterwards.
void ViewsWindow::OnWindowDestroyed(CefRefPtr<CefWindow> /*window*/) {
  CEF_REQUIRE_UI_THREAD();
  delegate_->OnViewsWindowDestroyed(this);
  browser_view_ = nullptr;
  toolbar_menu_model_ = nullptr;
  if (top_menu_bar_) {
    top_menu_bar_->Clear();
    top_menu_bar_ = nullptr;
  }
  extensions_panel_ = nullptr;
  window_ = nullptr;
}

// Both out-parameters are written only when the owner supplies a parent.
CefRefPtr<CefWindow> ViewsWindow::GetParentWindow(CefRefPtr<CefWindow> /*window*/, bool* is_menu,
                                                  bool* can_activate_menu) {
  CEF_REQUIRE_UI_THREAD();
  CefRefPtr<CefWindow> parent = delegate_->GetParentWindow();
  if (parent) {
    *is_menu = true;
    *can_activate_menu = true;
  }
  return parent;
}

// Fixed in the constructor.
bool ViewsWindow::IsFrameless(CefRefPtr<CefWindow> /*window*/) { return frameless_; }

// Extension popups keep a fixed size.
bool ViewsWindow::CanResize(CefRefPtr<CefWindow> /*window*/) {
  return !delegate_->WithExtension();
}

bool ViewsWindow::CanClose(CefRefPtr<CefWindow> /*window*/) {
  CEF_REQUIRE_UI_THREAD();
  // The browser decides, through its close protocol.
  CefRefPtr<CefBrowser> browser = browser_view_ ? browser_view_->GetBrowser() : nullptr;
  // With no browser, the window may close straight away.
  return browser ? browser->GetHost()->TryCloseBrowser() : true;
}

// Reached by the Alt+X accelerator registered in OnWindowCreated.
bool ViewsWindow::OnAccelerator(CefRefPtr<CefWindow> /*window*/, int command_id) {
  CEF_REQUIRE_UI_THREAD();
  if (command_id != kExitCommand) return false;
  delegate_->OnExit();
  return true;
}

// Checks run in order: Escape closes an extension popup, windows without controls stop there, Alt
// toggles the menus, and while the menus have focus any other key goes to the top menu bar's
// mnemonics.
bool ViewsWindow::OnKeyEvent(CefRefPtr<CefWindow> /*window*/, const CefKeyEvent& event) {
  CEF_REQUIRE_UI_THREAD();
  if (!window_) return false;
  if (delegate_->WithExtension() && event.type == KEYEVENT_RAWKEYDOWN &&
      event.windows_key_code == kWindowsKeyEscape) {
    Close(false);
    return true;
  }
  if (!with_controls_) return false;

  if (event.type == KEYEVENT_RAWKEYDOWN && event.windows_key_code == kWindowsKeyAlt) {
    // Alt gives the menus the keyboard, or gives it back to the view that
    // had it.
    const bool had_focus = menu_has_focus_;
    // Copied before SetMenuFocusable, which can move focus; OnFocus then overwrites
    // last_focused_view_id_, since the menu button is recorded when there is no top menu bar.
    const int last_focused_view = last_focused_view_id_;
    SetMenuFocusable(!had_focus);
    // 0 means no view has been focused yet.
    if (had_focus && last_focused_view != 0) {
      CefRefPtr<CefView> view = window_->GetViewForID(last_focused_view);
      if (view) view->RequestFocus();
    }
    return true;
  }

  if (menu_has_focus_ && top_menu_bar_) return top_menu_bar_->HandleMnemonicKey(event);
  return false;
}

// Menu bar commands share the handler of the toolbar menu.
void ViewsWindow::OnMenuBarCommand(CefRefPtr<CefMenuModel> menu_model, int command_id,
                                   cef_event_flags_t event_flags) {
  ExecuteCommand(menu_model, command_id, event_flags);
}

// Needs window_ and with_controls_ set, which OnWindowCreated does before calling this; the menu
// models come first so the top menu panel has its menus.
void ViewsWindow::BuildControls() {
  BuildMenuModel();

  CefRefPtr<CefPanel> top_menu_panel;
  if (top_menu_bar_) top_menu_panel = top_menu_bar_->GetMenuPanel();

  std::vector<CefRefPtr<CefLabelButton>> buttons;
  buttons.push_back(CreateToolbarButton("Back", kBackButton));
  buttons.push_back(CreateToolbarButton("Forward", kForwardButton));
  buttons.push_back(CreateToolbarButton("Reload", kReloadButton));
  buttons.push_back(CreateToolbarButton("Stop", kStopButton));

  CefRefPtr<CefTextfield> location_bar = CefTextfield::CreateTextfield(this);
  location_bar->SetID(kLocationBar);
  // Enabled by the first loading state.
  location_bar->SetEnabled(false);
  ViewsColors::StyleTextfield(location_bar);

  // An icon-only button with an empty label; the zero minimum lets it shrink to its image.
  CefRefPtr<CefMenuButton> menu_button = CefMenuButton::CreateMenuButton(this, CefString());
  menu_button->SetID(kMenuButton);
  menu_button->SetImage(CEF_BUTTON_STATE_NORMAL,
                        delegate_->GetImageCache()->GetCachedImage(kMenuIcon));
  ViewsColors::StyleLabelButton(menu_button);
  menu_button->SetInkDropEnabled(true);
  menu_button->SetMinimumSize(CefSize(0, 0));

  CefRefPtr<CefPanel> toolbar = CefPanel::CreatePanel(nullptr);
  CefRefPtr<CefBoxLayout> toolbar_layout = toolbar->SetToBoxLayout(HorizontalLayout());
  for (const CefRefPtr<CefLabelButton>& button : buttons) toolbar->AddChildView(button);
  toolbar->AddChildView(location_bar);
  // The first call creates extensions_panel_, so it must run before the panel is added.
  UpdateExtensionButtons();
  toolbar->AddChildView(extensions_panel_);
  toolbar->AddChildView(menu_button);
  ViewsColors::StylePanel(toolbar);
  // The location bar takes the spare width.
  toolbar_layout->SetFlexForView(location_bar, 1);

  // Vertical layout with 2 px between the menu bar, toolbar and browser.
  CefBoxLayoutSettings window_settings;
  window_settings.between_child_spacing = 2;
  CefRefPtr<CefBoxLayout> window_layout = window_->SetToBoxLayout(window_settings);
  if (top_menu_panel) window_->AddChildView(top_menu_panel);
  window_->AddChildView(toolbar);
  window_->AddChildView(browser_view_);
  // The browser takes the spare height.
  window_layout->SetFlexForView(browser_view_, 1);

  // All toolbar buttons get the size of the largest.
  window_->Layout();
  // The first Layout yields preferred sizes. For example, widths 40, 60, 55 and 42 give every
  // button a width of 60, and the second Layout applies it.
  CefSize button_size;
  for (const CefRefPtr<CefLabelButton>& button : buttons) {
    CefSize preferred = button->GetPreferredSize();
    button_size.width = std::max(button_size.width, preferred.width);
    button_size.height = std::max(button_size.height, preferred.height);
  }
  for (const CefRefPtr<CefLabelButton>& button : buttons) {
    button->SetMinimumSize(button_size);
    button->InvalidateLayout();
  }
  window_->Layout();

  // For example, buttons 60 wide and a menu button 30 wide give 4*60+30+100 = 370. The location
  // bar and extension buttons are not counted.
  minimum_size_.width = 4 * buttons[0]->GetBounds().width + menu_button->GetBounds().width +
                        kMinimumSizeMargin;
  minimum_size_.height = toolbar->GetBounds().height + kMinimumSizeMargin;
  if (top_menu_panel) minimum_size_.height += top_menu_panel->GetBounds().height;
}

// The toolbar menu holds an empty Tests submenu and Exit; the top menu bar, when present, gets a
// File menu with its own Exit.
void ViewsWindow::BuildMenuModel() {
  toolbar_menu_model_ = CefMenuModel::CreateMenuModel(this);
  // A submenu with nothing in it.
  toolbar_menu_model_->AddSubMenu(0, "&Tests");
  ViewsColors::StyleMenuModel(toolbar_menu_model_);
  AddExitItem(toolbar_menu_model_);
  if (top_menu_bar_) AddExitItem(top_menu_bar_->AddMenu("&File"));
}

// GetCount() - 1 is the item just added; after the Tests submenu, Exit is at index 1.
void ViewsWindow::AddExitItem(CefRefPtr<CefMenuModel> menu_model) {
  menu_model->AddItem(kExitCommand, "E&xit");
  // Shown as Alt+X beside the item.
  menu_model->SetAcceleratorAt(menu_model->GetCount() - 1, kWindowsKeyX, false, false, true);
}

// Not focusable, so clicks leave focus where it was; styling applies only when a background colour
// is configured.
CefRefPtr<CefLabelButton> ViewsWindow::CreateToolbarButton(const std::string& label,
                                                           ControlId id) {
  CefRefPtr<CefLabelButton> button = CefLabelButton::CreateLabelButton(this, label);
  button->SetID(id);
  // Disabled until the first loading state.
  button->SetEnabled(false);
  button->SetFocusable(false);
  if (ViewsColors::HasBackgroundColor()) {
    ViewsColors::StyleLabelButton(button);
    button->SetInkDropEnabled(true);
    button->SetHorizontalAlignment(CEF_HORIZONTAL_ALIGNMENT_CENTER);
  }
  return button;
}

// Rebuilds every button from extension_entries_ in order, with ids 20 to 30, so id minus 20
// matches the entry index used in OnMenuButtonPressed. With 13 entries, the first 11 show and a
// line is logged.
void ViewsWindow::UpdateExtensionButtons() {
  if (!window_ || !with_controls_) return;
  if (extensions_panel_) {
    extensions_panel_->RemoveAllChildViews();
  } else {
    extensions_panel_ = CefPanel::CreatePanel(nullptr);
    extensions_panel_->SetToBoxLayout(HorizontalLayout());
  }

  const size_t button_count = kLastExtensionButton - kFirstExtensionButton + 1;
  if (extension_entries_.size() > button_count)
    LogLine("Too many extensions loaded. Some will be ignored.");

  int id = kFirstExtensionButton;
  for (const ExtensionEntry& entry : extension_entries_) {
    if (id > kLastExtensionButton) break;
    CefRefPtr<CefMenuButton> button = CefMenuButton::CreateMenuButton(this, CefString());
    button->SetID(id++);
    button->SetImage(CEF_BUTTON_STATE_NORMAL, entry.image);
    ViewsColors::StyleLabelButton(button);
    button->SetInkDropEnabled(true);
    button->SetMinimumSize(CefSize(0, 0));
    extensions_panel_->AddChildView(button);
  }

  // During the first call from BuildControls the panel has no parent yet; afterwards the toolbar
  // is relaid out for the new button count.
  CefRefPtr<CefView> toolbar = extensions_panel_->GetParentView();
  if (toolbar) toolbar->InvalidateLayout();
}

// May arrive off the UI thread and reposts itself there. Extensions and images pair by position,
// stopping at the shorter list, and a null image takes the default icon.
void ViewsWindow::OnExtensionIconsLoaded(const ExtensionSet& extensions,
                                         const ImageCache::ImageSet& images) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, CefCreateClosureTask(base::Bind(&ViewsWindow::OnExtensionIconsLoaded,
                                                        this, extensions, images)));
    return;
  }
  extension_entries_.clear();
  ExtensionSet::const_iterator extension = extensions.begin();
  ImageCache::ImageSet::const_iterator image = images.begin();
  for (; extension != extensions.end() && image != images.end(); ++extension, ++image) {
    CefRefPtr<CefImage> icon = *image ? *image : DefaultWindowIcon();
    extension_entries_.push_back({*extension, icon});
  }
  UpdateExtensionButtons();
}

// May arrive off the UI thread, so it reposts itself there.
void ViewsWindow::OnExtensionWindowClosed() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                CefCreateClosureTask(base::Bind(&ViewsWindow::OnExtensionWindowClosed, this)));
    return;
  }
  // The extension's button pops up.
  extension_button_lock_ = nullptr;
}

// Uses the top menu bar's menus or, without one, the toolbar menu button, which also takes focus
// when made focusable. The flag changes only when controls exist.
void ViewsWindow::SetMenuFocusable(bool focusable) {
  if (!window_ || !with_controls_) return;
  if (top_menu_bar_) {
    top_menu_bar_->SetMenusFocusable(focusable);
  } else {
    CefRefPtr<CefView> menu_button = window_->GetViewForID(kMenuButton);
    if (menu_button) {
      menu_button->SetFocusable(focusable);
      if (focusable) menu_button->RequestFocus();
    }
  }
  menu_has_focus_ = focusable;
}

// The toolbar is found as the back button's parent, and is changed only when its visibility
// differs.
void ViewsWindow::ShowToolbar(bool show) {
  if (!window_ || !with_controls_) return;
  CefRefPtr<CefView> back_button = window_->GetViewForID(kBackButton);
  CefRefPtr<CefView> toolbar = back_button ? back_button->GetParentView() : nullptr;
  if (toolbar && toolbar->IsVisible() != show) {
    toolbar->SetVisible(show);
    toolbar->InvalidateLayout();
  }
}

// The result can be null when the cache lacks the image.
CefRefPtr<CefImage> ViewsWindow::DefaultWindowIcon() {
  return delegate_->GetImageCache()->GetCachedImage(kDefaultWindowIcon);
}

}  // namespace client
