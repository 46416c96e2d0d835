// The Views model. Every view is a node of a tree with an id, bounds
// relative to its parent, states and a delegate; panels hold children and
// place them with a fill or box layout. A window is a real top-level Win32
// window whose client area is the tree's root; a browser view's browser is
// a child window of it. Nothing else is drawn: buttons, text fields and
// panels exist only in the model, with preferred sizes measured from their
// text. UI thread only.

#ifndef STANDINS_CEF_SRC_VIEWS_IMPL_H_
#define STANDINS_CEF_SRC_VIEWS_IMPL_H_

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "include/views/cef_box_layout.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_fill_layout.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_menu_button.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_textfield.h"
#include "include/views/cef_window.h"

namespace cefstandin {

class LayoutImpl;
class WindowImpl;

// What every view has, whatever its interface.
class ViewNode {
 public:
  virtual ~ViewNode();

  // The same object as its CefView.
  virtual CefView* AsView() = 0;
  virtual const char* TypeName() const = 0;
  virtual WindowImpl* AsWindowImpl() { return nullptr; }
  // Sizes without the delegate's say.
  virtual CefSize IntrinsicPreferredSize();
  virtual CefSize IntrinsicMinimumSize() { return CefSize(); }
  // The size its layout fills: its bounds' size (a window's client area).
  virtual CefSize ContentSize() { return CefSize(bounds_.width, bounds_.height); }
  // The tree now hangs in a window with a native window.
  virtual void OnAttached() {}
  // Bounds or visibility of this view or an ancestor changed.
  virtual void OnPlaced() {}

  // The delegate's size when it gives one, else the view's own.
  CefSize PreferredSize();
  CefSize MinimumSize();
  CefSize MaximumSize();
  void SetNodeBounds(const CefRect& bounds);
  // Places the children by the layout, then theirs, all the way down.
  void LayoutTree();
  // The window this hangs in; null when none or its native window is gone.
  WindowImpl* Window();
  // The origin of this view in its window's client area.
  CefPoint OriginInWindow();
  // Visible itself and every ancestor up to its window.
  bool IsDrawnInWindow();
  CefRefPtr<CefView> FindById(int id);
  void AddChild(CefRefPtr<CefView> view, int index);
  void RemoveChild(CefRefPtr<CefView> view);
  void RequestNodeFocus();
  void InvalidateNodeLayout();
  // The window is gone: drops children, layout and delegate, down the tree.
  void ReleaseTree();

  ViewNode* parent_ = nullptr;
  std::vector<CefRefPtr<CefView>> children_;
  CefRefPtr<CefViewDelegate> delegate_;
  CefRefPtr<LayoutImpl> layout_;
  int id_ = 0;
  int group_id_ = -1;
  CefRect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  bool focusable_ = false;
  bool valid_ = true;
  cef_color_t background_color_ = 0;
};

ViewNode* NodeOf(CefRefPtr<CefView> view);

// The extent of `text` in the default GUI font, in pixels; 0 x 0 when empty.
CefSize MeasureText(const std::wstring& text);
// A label's text as shown: "&" marks dropped, "&&" shown as "&".
std::wstring StripMnemonics(const CefString& label);

// CefView for each interface.
template <class Interface>
class ViewImpl : public Interface, public ViewNode {
 public:
  CefView* AsView() override { return this; }
  CefRefPtr<CefBrowserView> AsBrowserView() override { return nullptr; }
  CefRefPtr<CefButton> AsButton() override { return nullptr; }
  CefRefPtr<CefPanel> AsPanel() override { return nullptr; }
  CefRefPtr<CefTextfield> AsTextfield() override { return nullptr; }
  CefString GetTypeString() override { return TypeName(); }
  bool IsValid() override { return valid_; }
  bool IsAttached() override { return Window() != nullptr; }
  bool IsSame(CefRefPtr<CefView> that) override { return that.get() == AsView(); }
  CefRefPtr<CefViewDelegate> GetDelegate() override { return delegate_; }
  CefRefPtr<CefWindow> GetWindow() override;
  int GetID() override { return id_; }
  void SetID(int id) override { id_ = id; }
  int GetGroupID() override { return group_id_; }
  void SetGroupID(int group_id) override { group_id_ = group_id; }
  CefRefPtr<CefView> GetParentView() override { return parent_ ? parent_->AsView() : nullptr; }
  CefRefPtr<CefView> GetViewForID(int id) override { return FindById(id); }
  void SetBounds(const CefRect& bounds) override { SetNodeBounds(bounds); }
  CefRect GetBounds() override { return bounds_; }
  CefRect GetBoundsInScreen() override {
    CefPoint origin;
    ConvertPointToScreen(origin);
    return CefRect(origin.x, origin.y, bounds_.width, bounds_.height);
  }
  void SetSize(const CefSize& size) override {
    SetNodeBounds(CefRect(bounds_.x, bounds_.y, size.width, size.height));
  }
  CefSize GetSize() override { return CefSize(bounds_.width, bounds_.height); }
  void SetPosition(const CefPoint& position) override {
    SetNodeBounds(CefRect(position.x, position.y, bounds_.width, bounds_.height));
  }
  CefPoint GetPosition() override { return CefPoint(bounds_.x, bounds_.y); }
  CefSize GetPreferredSize() override { return PreferredSize(); }
  void SizeToPreferredSize() override { SetSize(PreferredSize()); }
  CefSize GetMinimumSize() override { return MinimumSize(); }
  CefSize GetMaximumSize() override { return MaximumSize(); }
  int GetHeightForWidth(int width) override {
    int height = delegate_ ? delegate_->GetHeightForWidth(AsView(), width) : 0;
    return height > 0 ? height : PreferredSize().height;
  }
  void InvalidateLayout() override { InvalidateNodeLayout(); }
  void SetVisible(bool visible) override;
  bool IsVisible() override { return visible_; }
  bool IsDrawn() override { return IsDrawnInWindow(); }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsEnabled() override { return enabled_; }
  void SetFocusable(bool focusable) override { focusable_ = focusable; }
  bool IsFocusable() override { return focusable_; }
  bool IsAccessibilityFocusable() override { return focusable_; }
  void RequestFocus() override { RequestNodeFocus(); }
  void SetBackgroundColor(cef_color_t color) override { background_color_ = color; }
  cef_color_t GetBackgroundColor() override { return background_color_; }
  bool ConvertPointToScreen(CefPoint& point) override;
  bool ConvertPointFromScreen(CefPoint& point) override;
  bool ConvertPointToWindow(CefPoint& point) override;
  bool ConvertPointFromWindow(CefPoint& point) override;
  bool ConvertPointToView(CefRefPtr<CefView> view, CefPoint& point) override;
  bool ConvertPointFromView(CefRefPtr<CefView> view, CefPoint& point) override;
};

// Fill and box layouts: Apply places the panel's visible children. The
// reference count is the layout's own CefLayout one: this interface only
// names it, so that a layout holds a single counted base.
class LayoutImpl {
 public:
  virtual void AddRef() const = 0;
  virtual bool Release() const = 0;
  virtual void Apply(ViewNode* panel) = 0;
  virtual CefSize PreferredSizeOf(ViewNode* panel) = 0;
  // `child` left the panel.
  virtual void Forget(ViewNode* /*child*/) {}
  bool valid_ = true;
};

class FillLayoutImpl : public CefFillLayout, public LayoutImpl {
 public:
  CefRefPtr<CefBoxLayout> AsBoxLayout() override { return nullptr; }
  CefRefPtr<CefFillLayout> AsFillLayout() override { return this; }
  bool IsValid() override { return valid_; }
  void Apply(ViewNode* panel) override;
  CefSize PreferredSizeOf(ViewNode* panel) override;

  IMPLEMENT_REFCOUNTING(FillLayoutImpl);
};

class BoxLayoutImpl : public CefBoxLayout, public LayoutImpl {
 public:
  explicit BoxLayoutImpl(const CefBoxLayoutSettings& settings) : settings_(settings) {}

  CefRefPtr<CefBoxLayout> AsBoxLayout() override { return this; }
  CefRefPtr<CefFillLayout> AsFillLayout() override { return nullptr; }
  bool IsValid() override { return valid_; }
  void SetFlexForView(CefRefPtr<CefView> view, int flex) override;
  void ClearFlexForView(CefRefPtr<CefView> view) override;
  void Forget(ViewNode* child) override { flex_.erase(child); }
  void Apply(ViewNode* panel) override;
  CefSize PreferredSizeOf(ViewNode* panel) override;

 private:
  CefInsets Insets() const;
  int FlexOf(ViewNode* child) const;

  const CefBoxLayoutSettings settings_;
  std::map<ViewNode*, int> flex_;

  IMPLEMENT_REFCOUNTING(BoxLayoutImpl);
};

// CefPanel for panels and windows.
template <class Interface>
class PanelImpl : public ViewImpl<Interface> {
 public:
  CefRefPtr<CefPanel> AsPanel() override { return this; }
  CefRefPtr<CefWindow> AsWindow() override { return nullptr; }
  CefRefPtr<CefFillLayout> SetToFillLayout() override {
    CefRefPtr<FillLayoutImpl> layout(new FillLayoutImpl());
    ReplaceLayout(layout.get());
    return layout.get();
  }
  CefRefPtr<CefBoxLayout> SetToBoxLayout(const CefBoxLayoutSettings& settings) override {
    CefRefPtr<BoxLayoutImpl> layout(new BoxLayoutImpl(settings));
    ReplaceLayout(layout.get());
    return layout.get();
  }
  CefRefPtr<CefLayout> GetLayout() override {
    return this->layout_ ? dynamic_cast<CefLayout*>(this->layout_.get()) : nullptr;
  }
  void Layout() override { this->LayoutTree(); }
  void AddChildView(CefRefPtr<CefView> view) override {
    this->AddChild(view, static_cast<int>(this->children_.size()));
  }
  void AddChildViewAt(CefRefPtr<CefView> view, int index) override { this->AddChild(view, index); }
  void ReorderChildView(CefRefPtr<CefView> view, int index) override;
  void RemoveChildView(CefRefPtr<CefView> view) override { this->RemoveChild(view); }
  void RemoveAllChildViews() override {
    while (!this->children_.empty()) this->RemoveChild(this->children_.back());
  }
  size_t GetChildViewCount() override { return this->children_.size(); }
  CefRefPtr<CefView> GetChildViewAt(int index) override {
    if (index < 0 || index >= static_cast<int>(this->children_.size())) return nullptr;
    return this->children_[index];
  }
  CefSize IntrinsicPreferredSize() override {
    return this->layout_ ? this->layout_->PreferredSizeOf(this) : CefSize();
  }

 protected:
  PanelImpl() { this->layout_ = new FillLayoutImpl(); }

 private:
  void ReplaceLayout(CefRefPtr<LayoutImpl> layout) {
    if (this->layout_) this->layout_->valid_ = false;
    this->layout_ = layout;
    this->InvalidateNodeLayout();
  }
};

class PlainPanelImpl : public PanelImpl<CefPanel> {
 public:
  explicit PlainPanelImpl(CefRefPtr<CefPanelDelegate> delegate) { delegate_ = delegate; }
  const char* TypeName() const override { return "Panel"; }

  IMPLEMENT_REFCOUNTING(PlainPanelImpl);
};

// A menu on screen: at most one in the process, as with a real menu loop.
struct OpenMenu {
  CefRefPtr<CefMenuModel> model;
  CefPoint screen_point;
  cef_menu_anchor_position_t anchor = CEF_MENU_ANCHOR_TOPLEFT;
  WindowImpl* window = nullptr;
  // Keeps the menu button that shows the menu pressed; null for a window's.
  CefRefPtr<CefMenuButtonPressedLock> lock;
  int button_id = 0;
};

// Closes the open menu (its delegate hears MenuClosed), then shows `menu`.
void ShowMenuModel(const OpenMenu& menu);
// Closes the open menu when `window` shows it (any window when null).
void CloseOpenMenu(WindowImpl* window);
const OpenMenu* CurrentOpenMenu();
// The menus shown since the last call, oldest first (without their locks).
std::vector<OpenMenu> TakeShownMenus();

class WindowImpl : public PanelImpl<CefWindow> {
 public:
  explicit WindowImpl(CefRefPtr<CefWindowDelegate> delegate);

  // Makes the native window, then tells the delegate OnWindowCreated.
  void Create();
  // Accelerators, the focused text field, then the delegate; true when
  // something handled the key.
  bool HandleKeyEvent(const CefKeyEvent& event);
  // Null clears the focus. The old view hears OnBlur, the new OnFocus.
  void SetFocusedView(ViewNode* view);
  CefRefPtr<CefView> focused_view() const { return focused_view_; }
  HWND hwnd() const { return hwnd_; }
  const std::vector<CefDraggableRegion>& draggable_regions() const { return draggable_regions_; }
  // A layout is due before the window's next messages are done.
  void ScheduleLayout();

  const char* TypeName() const override { return "Window"; }
  WindowImpl* AsWindowImpl() override { return this; }
  CefSize ContentSize() override;

  // CefView: a window's bounds are its native window's, on the screen.
  CefRefPtr<CefWindow> AsWindow() override { return this; }
  void SetBounds(const CefRect& bounds) override;
  CefRect GetBounds() override;
  CefRect GetBoundsInScreen() override { return GetBounds(); }
  void SetSize(const CefSize& size) override;
  CefSize GetSize() override;
  void SetPosition(const CefPoint& position) override;
  CefPoint GetPosition() override;
  // The window's client area takes the root's preferred size.
  void SizeToPreferredSize() override;
  void SetVisible(bool visible) override;
  bool IsVisible() override;
  bool ConvertPointToScreen(CefPoint& point) override;
  bool ConvertPointFromScreen(CefPoint& point) override;
  bool ConvertPointToWindow(CefPoint& /*point*/) override { return hwnd_ != nullptr; }
  bool ConvertPointFromWindow(CefPoint& /*point*/) override { return hwnd_ != nullptr; }

  // CefWindow
  void Show() override;
  void Hide() override;
  void CenterWindow(const CefSize& size) override;
  void Close() override;
  bool IsClosed() override { return closed_; }
  void Activate() override;
  void Deactivate() override;
  bool IsActive() override;
  void BringToTop() override;
  void SetAlwaysOnTop(bool on_top) override;
  bool IsAlwaysOnTop() override;
  void Maximize() override;
  void Minimize() override;
  void Restore() override;
  void SetFullscreen(bool fullscreen) override;
  bool IsMaximized() override { return hwnd_ && IsZoomed(hwnd_); }
  bool IsMinimized() override { return hwnd_ && IsIconic(hwnd_); }
  bool IsFullscreen() override { return fullscreen_; }
  void SetTitle(const CefString& title) override;
  CefString GetTitle() override;
  void SetWindowIcon(CefRefPtr<CefImage> image) override { window_icon_ = image; }
  CefRefPtr<CefImage> GetWindowIcon() override { return window_icon_; }
  void SetWindowAppIcon(CefRefPtr<CefImage> image) override { app_icon_ = image; }
  CefRefPtr<CefImage> GetWindowAppIcon() override { return app_icon_; }
  void ShowMenu(CefRefPtr<CefMenuModel> menu_model, const CefPoint& screen_point,
                cef_menu_anchor_position_t anchor_position) override;
  void CancelMenu() override { CloseOpenMenu(this); }
  CefRect GetClientAreaBoundsInScreen() override;
  void SetDraggableRegions(const std::vector<CefDraggableRegion>& regions) override {
    draggable_regions_ = regions;
  }
  HWND GetWindowHandle() override { return hwnd_; }
  void SetAccelerator(int command_id, int key_code, bool shift_pressed, bool ctrl_pressed,
                      bool alt_pressed) override;
  void RemoveAccelerator(int command_id) override { accelerators_.erase(command_id); }
  void RemoveAllAccelerators() override { accelerators_.clear(); }

 private:
  struct Accelerator {
    int key_code;
    uint32 modifiers;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnActivate(bool active);
  void OnDestroyed();
  CefRefPtr<CefWindowDelegate> window_delegate();
  // The whole window's size for a client area of `client`.
  CefSize WindowSizeForClient(const CefSize& client);

  HWND hwnd_ = nullptr;
  DWORD style_ = 0;
  bool closed_ = false;
  bool fullscreen_ = false;
  DWORD style_before_fullscreen_ = 0;
  RECT rect_before_fullscreen_ = {};
  bool layout_scheduled_ = false;
  CefRefPtr<CefView> focused_view_;
  // Focus kept while the window is inactive.
  CefRefPtr<CefView> stored_focus_;
  CefRefPtr<CefImage> window_icon_;
  CefRefPtr<CefImage> app_icon_;
  std::vector<CefDraggableRegion> draggable_regions_;
  std::map<int, Accelerator> accelerators_;

  IMPLEMENT_REFCOUNTING(WindowImpl);
};

// Label and menu buttons.
template <class Interface>
class LabelButtonImplBase : public ViewImpl<Interface> {
 public:
  CefRefPtr<CefButton> AsButton() override { return this; }
  CefRefPtr<CefLabelButton> AsLabelButton() override { return this; }
  CefRefPtr<CefMenuButton> AsMenuButton() override { return nullptr; }
  void SetState(cef_button_state_t state) override;
  cef_button_state_t GetState() override;
  void SetInkDropEnabled(bool enabled) override { ink_drop_ = enabled; }
  void SetTooltipText(const CefString& text) override { tooltip_ = text; }
  void SetAccessibleName(const CefString& name) override { accessible_name_ = name; }
  void SetText(const CefString& text) override { text_ = text; }
  CefString GetText() override { return text_; }
  void SetImage(cef_button_state_t state, CefRefPtr<CefImage> image) override {
    images_[state] = image;
  }
  CefRefPtr<CefImage> GetImage(cef_button_state_t state) override {
    auto found = images_.find(state);
    return found == images_.end() ? nullptr : found->second;
  }
  void SetTextColor(cef_button_state_t state, cef_color_t color) override {
    text_colors_[state] = color;
  }
  void SetEnabledTextColors(cef_color_t color) override {
    text_colors_[CEF_BUTTON_STATE_NORMAL] = color;
    text_colors_[CEF_BUTTON_STATE_HOVERED] = color;
    text_colors_[CEF_BUTTON_STATE_PRESSED] = color;
  }
  void SetFontList(const CefString& font_list) override { font_list_ = font_list; }
  void SetHorizontalAlignment(cef_horizontal_alignment_t alignment) override {
    alignment_ = alignment;
  }
  void SetMinimumSize(const CefSize& size) override { minimum_size_ = size; }
  void SetMaximumSize(const CefSize& size) override { maximum_size_ = size; }
  CefSize IntrinsicPreferredSize() override;
  CefSize IntrinsicMinimumSize() override { return minimum_size_; }

  // A model-only press: the delegate hears it.
  virtual void Press();
  // Pressed locks held (menu shown, delegate's lock): the state is pressed.
  void AddPressedLock();
  void RemovePressedLock();
  cef_color_t text_color(cef_button_state_t state) const {
    auto found = text_colors_.find(state);
    return found == text_colors_.end() ? 0 : found->second;
  }
  bool ink_drop_enabled() const { return ink_drop_; }
  cef_horizontal_alignment_t alignment() const { return alignment_; }

 protected:
  LabelButtonImplBase(CefRefPtr<CefButtonDelegate> delegate, const CefString& text) : text_(text) {
    this->delegate_ = delegate;
    this->focusable_ = true;
  }
  void NotifyStateChanged();

  CefString text_;
  cef_button_state_t state_ = CEF_BUTTON_STATE_NORMAL;
  int pressed_locks_ = 0;
  bool ink_drop_ = false;
  CefString tooltip_;
  CefString accessible_name_;
  CefString font_list_;
  cef_horizontal_alignment_t alignment_ = CEF_HORIZONTAL_ALIGNMENT_LEFT;
  CefSize minimum_size_;
  CefSize maximum_size_;
  std::map<cef_button_state_t, CefRefPtr<CefImage>> images_;
  std::map<cef_button_state_t, cef_color_t> text_colors_;
};

class LabelButtonImpl : public LabelButtonImplBase<CefLabelButton> {
 public:
  LabelButtonImpl(CefRefPtr<CefButtonDelegate> delegate, const CefString& text)
      : LabelButtonImplBase(delegate, text) {}
  const char* TypeName() const override { return "LabelButton"; }

  IMPLEMENT_REFCOUNTING(LabelButtonImpl);
};

class MenuButtonImpl : public LabelButtonImplBase<CefMenuButton> {
 public:
  MenuButtonImpl(CefRefPtr<CefMenuButtonDelegate> delegate, const CefString& text)
      : LabelButtonImplBase(delegate, text) {}
  const char* TypeName() const override { return "MenuButton"; }
  CefRefPtr<CefMenuButton> AsMenuButton() override { return this; }
  void ShowMenu(CefRefPtr<CefMenuModel> menu_model, const CefPoint& screen_point,
                cef_menu_anchor_position_t anchor_position) override;
  void TriggerMenu() override { Press(); }
  // The delegate's OnMenuButtonPressed with the bottom-right corner and a
  // lock that keeps the button pressed while the delegate holds it.
  void Press() override;

  IMPLEMENT_REFCOUNTING(MenuButtonImpl);
};

class TextfieldImpl : public ViewImpl<CefTextfield> {
 public:
  explicit TextfieldImpl(CefRefPtr<CefTextfieldDelegate> delegate);
  const char* TypeName() const override { return "Textfield"; }
  CefRefPtr<CefTextfield> AsTextfield() override { return this; }
  void SetPasswordInput(bool password_input) override { password_ = password_input; }
  bool IsPasswordInput() override { return password_; }
  void SetReadOnly(bool read_only) override { read_only_ = read_only; }
  bool IsReadOnly() override { return read_only_; }
  CefString GetText() override { return text_; }
  void SetText(const CefString& text) override { text_ = text; }
  void AppendText(const CefString& text) override;
  void SetTextColor(cef_color_t color) override { text_color_ = color; }
  cef_color_t GetTextColor() override { return text_color_; }
  void SetPlaceholderText(const CefString& text) override { placeholder_ = text; }
  CefString GetPlaceholderText() override { return placeholder_; }
  CefSize IntrinsicPreferredSize() override;

  // The delegate first; else a character is typed in.
  bool HandleKeyEvent(const CefKeyEvent& event);

 private:
  CefString text_;
  CefString placeholder_;
  cef_color_t text_color_ = 0;
  bool password_ = false;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(TextfieldImpl);
};

class BrowserViewImpl : public ViewImpl<CefBrowserView> {
 public:
  BrowserViewImpl(CefRefPtr<CefClient> client, const std::string& url,
                  const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> request_context,
                  CefRefPtr<CefBrowserViewDelegate> delegate);
  ~BrowserViewImpl() override;

  // The view that shows the browser with `browser_id`; null when none.
  static BrowserViewImpl* ForBrowserId(int browser_id);

  const char* TypeName() const override { return "BrowserView"; }
  CefRefPtr<CefBrowserView> AsBrowserView() override { return this; }
  CefRefPtr<CefBrowser> GetBrowser() override { return browser_; }
  void SetPreferAccelerators(bool prefer) override { prefer_accelerators_ = prefer; }
  // A browser view wants the size it was given.
  CefSize IntrinsicPreferredSize() override { return CefSize(bounds_.width, bounds_.height); }
  void OnAttached() override;
  void OnPlaced() override;

  // Null once the window is gone.
  CefRefPtr<CefBrowserViewDelegate> browser_view_delegate() const;
  bool prefer_accelerators() const { return prefer_accelerators_; }

 private:
  void OnBrowserMade(CefRefPtr<CefBrowser> browser);

  const CefRefPtr<CefClient> client_;
  const std::string url_;
  const CefBrowserSettings settings_;
  const CefRefPtr<CefRequestContext> request_context_;
  CefRefPtr<CefBrowser> browser_;
  bool creating_ = false;
  bool prefer_accelerators_ = false;

  IMPLEMENT_REFCOUNTING(BrowserViewImpl);
};

extern template class ViewImpl<CefPanel>;
extern template class ViewImpl<CefWindow>;
extern template class ViewImpl<CefLabelButton>;
extern template class ViewImpl<CefMenuButton>;
extern template class ViewImpl<CefTextfield>;
extern template class ViewImpl<CefBrowserView>;
extern template class PanelImpl<CefPanel>;
extern template class PanelImpl<CefWindow>;
extern template class LabelButtonImplBase<CefLabelButton>;
extern template class LabelButtonImplBase<CefMenuButton>;

class BrowserImpl;
// For a page popup of a browser that a browser view shows: asks the view's
// delegate for the popup's view and whether the application made a window
// for it. True when it did (the popup's browser comes with that window).
bool OpenPopupInBrowserView(CefRefPtr<BrowserImpl> opener, CefRefPtr<CefClient> client,
                            const std::string& url, const CefBrowserSettings& settings);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_VIEWS_IMPL_H_
