// Views: the tree, layouts, buttons, text fields and the open menu.

#include <algorithm>

#include "standins/cef/src/menu_model_impl.h"
#include "standins/cef/src/views_impl.h"

namespace cefstandin {

namespace {

// Room around a button's text and picture, and between the two.
const int kButtonHorizontalPadding = 8;
// Each padding is added on both sides: a button grows by 16 in width and 10 in height over its
// content, and a text field grows by 8 in each dimension.
const int kButtonVerticalPadding = 5;
const int kButtonImageSpacing = 4;
const int kTextfieldPadding = 4;

// A size counts as unset only when both dimensions are zero or negative, so a delegate answer such
// as (0, 30) is used as it stands.
bool IsEmpty(const CefSize& size) { return size.width <= 0 && size.height <= 0; }

// Notifies the node before its children, recursively through the whole subtree.
void AttachSubtree(ViewNode* node) {
  node->OnAttached();
  for (const CefRefPtr<CefView>& child : node->children_) AttachSubtree(NodeOf(child));
}

// Walks up from node through its parents, so a node contains itself. AddChild uses this to reject
// making an ancestor into a child.
bool Contains(ViewNode* ancestor, ViewNode* node) {
  for (; node; node = node->parent_) {
    if (node == ancestor) return true;
  }
  return false;
}

// Keeps the children in their stored order and skips any child whose own visible_ flag is off.
std::vector<ViewNode*> VisibleChildren(ViewNode* panel) {
  std::vector<ViewNode*> visible;
  for (const CefRefPtr<CefView>& child : panel->children_) {
    ViewNode* node = NodeOf(child);
    if (node->visible_) visible.push_back(node);
  }
  return visible;
}

// The menu on screen, and every menu shown for the test hooks.
OpenMenu g_open_menu;
// g_open_menu means something only while g_menu_open is set. g_shown_menus collects every shown
// menu until TakeShownMenus drains it.
bool g_menu_open = false;
std::vector<OpenMenu> g_shown_menus;

// Returns null for a model whose implementation is not MenuModelImpl, as well as for a model with
// no delegate.
CefRefPtr<CefMenuModelDelegate> DelegateOf(CefRefPtr<CefMenuModel> model) {
  MenuModelImpl* impl = dynamic_cast<MenuModelImpl*>(model.get());
  return impl ? impl->delegate() : nullptr;
}

// Keeps a menu button pressed for as long as it lives.
class PressedLockImpl : public CefMenuButtonPressedLock {
 public:
  // While any lock is alive, GetState reports the pressed state. The destructor runs when the last
  // reference is dropped and undoes the increment.
  explicit PressedLockImpl(CefRefPtr<MenuButtonImpl> button) : button_(button) {
    button_->AddPressedLock();
  }
  ~PressedLockImpl() override { button_->RemovePressedLock(); }

 private:
  // Holding a reference keeps the button alive for as long as the lock exists.
  const CefRefPtr<MenuButtonImpl> button_;

  IMPLEMENT_REFCOUNTING(PressedLockImpl);
};

}  // namespace

ViewNode::~ViewNode() = default;

// Returns null for any view that is not built on ViewNode, so callers check the result.
ViewNode* NodeOf(CefRefPtr<CefView> view) { return dynamic_cast<ViewNode*>(view.get()); }

CefSize ViewNode::IntrinsicPreferredSize() { return CefSize(); }

// The delegate's size wins unless it is empty; otherwise the subclass's intrinsic size is used,
// which is 0x0 for a plain node.
CefSize ViewNode::PreferredSize() {
  if (delegate_) {
    CefSize size = delegate_->GetPreferredSize(AsView());
    if (!IsEmpty(size)) return size;
  }
  return IntrinsicPreferredSize();
}

CefSize ViewNode::MinimumSize() {
  if (delegate_) {
    CefSize size = delegate_->GetMinimumSize(AsView());
    if (!IsEmpty(size)) return size;
  }
  return IntrinsicMinimumSize();
}

// Unlike the preferred and minimum sizes, there is no intrinsic fallback here: without a delegate
// the maximum is 0x0.
CefSize ViewNode::MaximumSize() {
  return delegate_ ? delegate_->GetMaximumSize(AsView()) : CefSize();
}

// Setting bounds lays out the whole subtree immediately rather than scheduling the layout.
void ViewNode::SetNodeBounds(const CefRect& bounds) {
  bounds_ = bounds;
  LayoutTree();
}

// The parent's layout assigns the children's bounds before each child lays out its own children,
// so nested layouts see the sizes just given to them. OnPlaced runs after the whole subtree has
// been placed.
void ViewNode::LayoutTree() {
  if (layout_) layout_->Apply(this);
  for (const CefRefPtr<CefView>& child : children_) NodeOf(child)->LayoutTree();
  OnPlaced();
}

// Returns null when the root is not a window or its handle is gone, for example after the window
// has closed. Callers use this as the "is attached" test.
WindowImpl* ViewNode::Window() {
  ViewNode* root = this;
  while (root->parent_) root = root->parent_;
  WindowImpl* window = root->AsWindowImpl();
  return window && window->hwnd() ? window : nullptr;
}

// Sums the offsets of this node and each ancestor but not the root, whose bounds are its position
// on screen. A view at (3,2) inside a panel at (10,20) gets (13,22).
CefPoint ViewNode::OriginInWindow() {
  CefPoint origin;
  for (ViewNode* node = this; node->parent_; node = node->parent_) {
    origin.x += node->bounds_.x;
    origin.y += node->bounds_.y;
  }
  return origin;
}

// The node must be attached to a live window, and it and every ancestor up to the root must be
// visible.
bool ViewNode::IsDrawnInWindow() {
  if (!Window()) return false;
  for (ViewNode* node = this; node; node = node->parent_) {
    if (!node->visible_) return false;
  }
  return true;
}

// A depth-first search that checks the node itself first and returns the first match in child
// order.
CefRefPtr<CefView> ViewNode::FindById(int id) {
  if (id_ == id) return AsView();
  for (const CefRefPtr<CefView>& child : children_) {
    CefRefPtr<CefView> found = NodeOf(child)->FindById(id);
    if (found) return found;
  }
  return nullptr;
}

// Rejects a null or foreign view, the node itself, and any ancestor, since adding one would make a
// cycle. A view that already has a parent is first removed from it, with the removal
// notifications. The index is clamped into 0..size.
void ViewNode::AddChild(CefRefPtr<CefView> view, int index) {
  ViewNode* node = NodeOf(view);
  if (!node || node == this || Contains(node, this)) return;
  if (node->parent_) node->parent_->RemoveChild(view);
  index = std::max(0, std::min(index, static_cast<int>(children_.size())));
  children_.insert(children_.begin() + index, view);
  node->parent_ = this;
  // The child's delegate hears of the new parent before the parent's delegate hears of the new
  // child. The subtree is attached only when this node is already in a live window.
  if (node->delegate_) node->delegate_->OnParentViewChanged(view, true, AsView());
  if (delegate_) delegate_->OnChildViewChanged(AsView(), true, view);
  if (Window()) AttachSubtree(node);
  InvalidateNodeLayout();
}

// Focus is cleared before the parent link is cut, because Contains needs the focused view's parent
// chain to reach the removed node.
void ViewNode::RemoveChild(CefRefPtr<CefView> view) {
  auto found = std::find(children_.begin(), children_.end(), view);
  if (found == children_.end()) return;
  ViewNode* node = NodeOf(view);
  WindowImpl* window = Window();
  if (window && window->focused_view() && Contains(node, NodeOf(window->focused_view())))
    window->SetFocusedView(nullptr);
  children_.erase(found);
  node->parent_ = nullptr;
  // The layout drops its per-child data, such as the flex, so a later reuse of the node does not
  // inherit it.
  if (layout_) layout_->Forget(node);
  if (node->delegate_) node->delegate_->OnParentViewChanged(view, false, AsView());
  if (delegate_) delegate_->OnChildViewChanged(AsView(), false, view);
  InvalidateNodeLayout();
}

// Requests that fail the checks are ignored silently, with no callback, which the focus test
// relies on for unfocusable panels.
void ViewNode::RequestNodeFocus() {
  WindowImpl* window = Window();
  if (!window || !focusable_ || !enabled_ || !IsDrawnInWindow()) return;
  window->SetFocusedView(this);
}

// Only schedules a layout on the window; nothing is laid out now, and nothing happens outside a
// window.
void ViewNode::InvalidateNodeLayout() {
  if (WindowImpl* window = Window()) window->ScheduleLayout();
}

// Tears the tree down recursively without any delegate notifications, and drops the layout and
// delegate references so nothing more reaches them.
void ViewNode::ReleaseTree() {
  valid_ = false;
  for (const CefRefPtr<CefView>& child : children_) {
    ViewNode* node = NodeOf(child);
    node->parent_ = nullptr;
    node->ReleaseTree();
  }
  children_.clear();
  layout_ = nullptr;
  delegate_ = nullptr;
}

// Measures with the default GUI font on a screen device context. Empty text returns 0x0 without
// touching GDI, and the old font is selected back before the context is released.
CefSize MeasureText(const std::wstring& text) {
  if (text.empty()) return CefSize();
  HDC dc = GetDC(nullptr);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old_font);
  ReleaseDC(nullptr, dc);
  return CefSize(size.cx, size.cy);
}

// "&&" becomes one "&", while a lone or trailing "&" is dropped. For example "A&&B&c" becomes
// "A&Bc", which is the text that gets measured.
std::wstring StripMnemonics(const CefString& label) {
  std::wstring text = label.ToWString();
  std::wstring shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'&') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == L'&') {
      shown += L'&';
      ++i;
    }
  }
  return shown;
}

// ViewImpl

template <class Interface>
CefRefPtr<CefWindow> ViewImpl<Interface>::GetWindow() {
  return Window();
}

// Does nothing if the value is unchanged. Otherwise it lays out its own subtree now and schedules
// the parent's layout, since the parent's layout skips hidden children.
template <class Interface>
void ViewImpl<Interface>::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  LayoutTree();
  if (parent_) parent_->InvalidateNodeLayout();
}

// Goes from view coordinates to window client coordinates by adding the summed ancestor offsets,
// then to the screen. It fails and leaves point untouched when the view is detached.
template <class Interface>
bool ViewImpl<Interface>::ConvertPointToScreen(CefPoint& point) {
  WindowImpl* window = Window();
  if (!window) return false;
  CefPoint origin = OriginInWindow();
  POINT screen = {point.x + origin.x, point.y + origin.y};
  ClientToScreen(window->hwnd(), &screen);
  point = CefPoint(screen.x, screen.y);
  return true;
}

// The exact reverse of ConvertPointToScreen: the point is converted from screen to client first,
// then the view's offset is subtracted.
template <class Interface>
bool ViewImpl<Interface>::ConvertPointFromScreen(CefPoint& point) {
  WindowImpl* window = Window();
  if (!window) return false;
  POINT client = {point.x, point.y};
  ScreenToClient(window->hwnd(), &client);
  CefPoint origin = OriginInWindow();
  point = CefPoint(client.x - origin.x, client.y - origin.y);
  return true;
}

template <class Interface>
bool ViewImpl<Interface>::ConvertPointToWindow(CefPoint& point) {
  if (!Window()) return false;
  CefPoint origin = OriginInWindow();
  point = CefPoint(point.x + origin.x, point.y + origin.y);
  return true;
}

template <class Interface>
bool ViewImpl<Interface>::ConvertPointFromWindow(CefPoint& point) {
  if (!Window()) return false;
  CefPoint origin = OriginInWindow();
  point = CefPoint(point.x - origin.x, point.y - origin.y);
  return true;
}

// Both views must sit in the same live window. The point passes through window coordinates, so the
// two offsets cancel into a relative one.
template <class Interface>
bool ViewImpl<Interface>::ConvertPointToView(CefRefPtr<CefView> view, CefPoint& point) {
  ViewNode* other = NodeOf(view);
  if (!other || !Window() || other->Window() != Window()) return false;
  return ConvertPointToWindow(point) && view->ConvertPointFromWindow(point);
}

template <class Interface>
bool ViewImpl<Interface>::ConvertPointFromView(CefRefPtr<CefView> view, CefPoint& point) {
  ViewNode* other = NodeOf(view);
  if (!other || !Window() || other->Window() != Window()) return false;
  return view->ConvertPointToWindow(point) && ConvertPointFromWindow(point);
}

// The view is removed before the index is clamped, so the index counts positions among the
// remaining children. Reordering sends no delegate notifications.
template <class Interface>
void PanelImpl<Interface>::ReorderChildView(CefRefPtr<CefView> view, int index) {
  auto found = std::find(this->children_.begin(), this->children_.end(), view);
  if (found == this->children_.end()) return;
  this->children_.erase(found);
  index = std::max(0, std::min(index, static_cast<int>(this->children_.size())));
  this->children_.insert(this->children_.begin() + index, view);
  this->InvalidateNodeLayout();
}

// Layouts

void FillLayoutImpl::Apply(ViewNode* panel) {
  CefSize size = panel->ContentSize();
  for (ViewNode* child : VisibleChildren(panel)) child->bounds_ = CefRect(0, 0, size.width, size.height);
}

// Takes the largest preferred width and height among visible children, with no insets or spacing
// added.
CefSize FillLayoutImpl::PreferredSizeOf(ViewNode* panel) {
  CefSize preferred;
  for (ViewNode* child : VisibleChildren(panel)) {
    CefSize size = child->PreferredSize();
    preferred.width = std::max(preferred.width, size.width);
    preferred.height = std::max(preferred.height, size.height);
  }
  return preferred;
}

// Negative flex is stored as 0, and a view that is not a node is ignored. Entries are keyed by
// node pointer until ClearFlexForView or Forget removes them.
void BoxLayoutImpl::SetFlexForView(CefRefPtr<CefView> view, int flex) {
  ViewNode* node = NodeOf(view);
  if (node) flex_[node] = std::max(0, flex);
}

void BoxLayoutImpl::ClearFlexForView(CefRefPtr<CefView> view) { flex_.erase(NodeOf(view)); }

// Explicit insets win if any side is non-zero; otherwise the two spacing values give symmetric
// insets.
CefInsets BoxLayoutImpl::Insets() const {
  const CefInsets& insets = settings_.inside_border_insets;
  if (insets.top || insets.left || insets.bottom || insets.right) return insets;
  return CefInsets(settings_.inside_border_vertical_spacing,
                   settings_.inside_border_horizontal_spacing,
                   settings_.inside_border_vertical_spacing,
                   settings_.inside_border_horizontal_spacing);
}

int BoxLayoutImpl::FlexOf(ViewNode* child) const {
  auto found = flex_.find(child);
  return found == flex_.end() ? settings_.default_flex : found->second;
}

// Lays children out in order along the main axis, starting from their preferred sizes. Spare room
// or shortfall goes to children with flex, or else to alignment, and then each child is placed on
// the cross axis.
void BoxLayoutImpl::Apply(ViewNode* panel) {
  const bool horizontal = settings_.horizontal != 0;
  const CefSize size = panel->ContentSize();
  const CefInsets insets = Insets();
  const int available_main =
      std::max(0, horizontal ? size.width - insets.left - insets.right
                             : size.height - insets.top - insets.bottom);
  const int available_cross =
      std::max(0, horizontal ? size.height - insets.top - insets.bottom
                             : size.width - insets.left - insets.right);
  const std::vector<ViewNode*> children = VisibleChildren(panel);
  if (children.empty()) return;

  std::vector<int> main(children.size());
  std::vector<int> cross(children.size());
  // There are n-1 gaps, one between each pair of neighbouring visible children.
  int total = settings_.between_child_spacing * static_cast<int>(children.size() - 1);
  int total_flex = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    CefSize preferred = children[i]->PreferredSize();
    main[i] = horizontal ? preferred.width : preferred.height;
    cross[i] = horizontal ? preferred.height : preferred.width;
    total += main[i];
    total_flex += FlexOf(children[i]);
  }

  // Spare room (or the shortfall) goes to the flexible children by weight.
  int extra = available_main - total;
  int offset = 0;
  if (total_flex > 0 && extra != 0) {
    int flex_left = total_flex;
    for (size_t i = 0; i < children.size(); ++i) {
      int flex = FlexOf(children[i]);
      if (flex == 0) continue;
      int share = extra * flex / flex_left;
      extra -= share;
      flex_left -= flex;
      CefSize minimum = children[i]->MinimumSize();
      main[i] = std::max(main[i] + share, std::max(0, horizontal ? minimum.width : minimum.height));
    }
  } else if (extra > 0) {
    if (settings_.main_axis_alignment == CEF_MAIN_AXIS_ALIGNMENT_CENTER) offset = extra / 2;
    if (settings_.main_axis_alignment == CEF_MAIN_AXIS_ALIGNMENT_END) offset = extra;
  }

  int position = (horizontal ? insets.left : insets.top) + offset;
  for (size_t i = 0; i < children.size(); ++i) {
    int cross_size = available_cross;
    int cross_position = 0;
    // Stretch fills the whole cross extent. Otherwise the preferred cross size is capped at the
    // available extent and placed at the start, centre or end.
    if (settings_.cross_axis_alignment != CEF_CROSS_AXIS_ALIGNMENT_STRETCH) {
      cross_size = std::min(cross[i], available_cross);
      if (settings_.cross_axis_alignment == CEF_CROSS_AXIS_ALIGNMENT_CENTER)
        cross_position = (available_cross - cross_size) / 2;
      if (settings_.cross_axis_alignment == CEF_CROSS_AXIS_ALIGNMENT_END)
        cross_position = available_cross - cross_size;
    }
    cross_position += horizontal ? insets.top : insets.left;
    children[i]->bounds_ = horizontal ? CefRect(position, cross_position, main[i], cross_size)
                                      : CefRect(cross_position, position, cross_size, main[i]);
    position += main[i] + settings_.between_child_spacing;
  }
}

// The main size is the sum of preferred sizes plus n-1 gaps. The cross size is the largest
// preferred size, but at least minimum_cross_axis_size. Insets are added to both.
CefSize BoxLayoutImpl::PreferredSizeOf(ViewNode* panel) {
  const bool horizontal = settings_.horizontal != 0;
  const std::vector<ViewNode*> children = VisibleChildren(panel);
  int main = 0;
  int cross = settings_.minimum_cross_axis_size;
  for (ViewNode* child : children) {
    CefSize preferred = child->PreferredSize();
    main += horizontal ? preferred.width : preferred.height;
    cross = std::max(cross, horizontal ? preferred.height : preferred.width);
  }
  if (!children.empty())
    main += settings_.between_child_spacing * static_cast<int>(children.size() - 1);
  const CefInsets insets = Insets();
  const int inset_width = insets.left + insets.right;
  const int inset_height = insets.top + insets.bottom;
  return horizontal ? CefSize(main + inset_width, cross + inset_height)
                    : CefSize(cross + inset_width, main + inset_height);
}

// Buttons

template <class Interface>
void LabelButtonImplBase<Interface>::SetState(cef_button_state_t state) {
  if (state_ == state) return;
  state_ = state;
  NotifyStateChanged();
}

// Disabled overrides everything, then any pressed lock, then the stored state. SetState can
// therefore change the stored state without changing what is reported.
template <class Interface>
cef_button_state_t LabelButtonImplBase<Interface>::GetState() {
  if (!this->enabled_) return CEF_BUTTON_STATE_DISABLED;
  return pressed_locks_ > 0 ? CEF_BUTTON_STATE_PRESSED : state_;
}

// Only a delegate that is a CefButtonDelegate is told; any other delegate type gets nothing.
template <class Interface>
void LabelButtonImplBase<Interface>::NotifyStateChanged() {
  CefButtonDelegate* delegate = dynamic_cast<CefButtonDelegate*>(this->delegate_.get());
  if (delegate) delegate->OnButtonStateChanged(this);
}

// For example, a 20x13 text with no image gives 36x23. Image spacing is added only when there is
// text. Minimums are applied before maximums, so a positive maximum caps even a larger minimum.
template <class Interface>
CefSize LabelButtonImplBase<Interface>::IntrinsicPreferredSize() {
  CefSize text = MeasureText(StripMnemonics(text_));
  CefRefPtr<CefImage> image = GetImage(CEF_BUTTON_STATE_NORMAL);
  int width = text.width;
  int height = text.height;
  if (image && !image->IsEmpty()) {
    width += static_cast<int>(image->GetWidth()) + (text.width > 0 ? kButtonImageSpacing : 0);
    height = std::max(height, static_cast<int>(image->GetHeight()));
  }
  width = std::max(width + 2 * kButtonHorizontalPadding, minimum_size_.width);
  height = std::max(height + 2 * kButtonVerticalPadding, minimum_size_.height);
  if (maximum_size_.width > 0) width = std::min(width, maximum_size_.width);
  if (maximum_size_.height > 0) height = std::min(height, maximum_size_.height);
  return CefSize(width, height);
}

template <class Interface>
void LabelButtonImplBase<Interface>::Press() {
  CefButtonDelegate* delegate = dynamic_cast<CefButtonDelegate*>(this->delegate_.get());
  if (delegate) delegate->OnButtonPressed(this);
}

// Notifies only on the 0-to-1 and 1-to-0 transitions, so nested locks report a single press and a
// single release.
template <class Interface>
void LabelButtonImplBase<Interface>::AddPressedLock() {
  ++pressed_locks_;
  if (pressed_locks_ == 1) NotifyStateChanged();
}

template <class Interface>
void LabelButtonImplBase<Interface>::RemovePressedLock() {
  --pressed_locks_;
  if (pressed_locks_ == 0) NotifyStateChanged();
}

// The lock keeps the button pressed until the delegate and this frame drop it. The corner is the
// button's bottom-right in screen coordinates, and it stays in local coordinates if the button is
// detached.
void MenuButtonImpl::Press() {
  CefMenuButtonDelegate* delegate = dynamic_cast<CefMenuButtonDelegate*>(delegate_.get());
  if (!delegate) return;
  CefRefPtr<CefMenuButtonPressedLock> lock(new PressedLockImpl(this));
  CefPoint corner(bounds_.width, bounds_.height);
  ConvertPointToScreen(corner);
  delegate->OnMenuButtonPressed(this, corner, lock);
}

// The open-menu record holds its own lock, so the button stays pressed while the menu is open. A
// null model shows nothing.
void MenuButtonImpl::ShowMenu(CefRefPtr<CefMenuModel> menu_model, const CefPoint& screen_point,
                              cef_menu_anchor_position_t anchor_position) {
  if (!menu_model) return;
  OpenMenu menu;
  menu.model = menu_model;
  menu.screen_point = screen_point;
  menu.anchor = anchor_position;
  menu.window = Window();
  menu.lock = new PressedLockImpl(this);
  menu.button_id = id_;
  ShowMenuModel(menu);
}

// Text fields

TextfieldImpl::TextfieldImpl(CefRefPtr<CefTextfieldDelegate> delegate) {
  delegate_ = delegate;
  focusable_ = true;
}

void TextfieldImpl::AppendText(const CefString& text) {
  text_ = text_.ToWString() + text.ToWString();
}

// Empty text is measured as "W", so an empty field still has a non-zero preferred size.
CefSize TextfieldImpl::IntrinsicPreferredSize() {
  CefSize text = MeasureText(text_.empty() ? std::wstring(L"W") : text_.ToWString());
  return CefSize(text.width + 2 * kTextfieldPadding, text.height + 2 * kTextfieldPadding);
}

// The delegate gets the first chance at every key. Only character events at or above 0x20 in an
// editable field are appended to the end of the text, followed by OnAfterUserAction.
bool TextfieldImpl::HandleKeyEvent(const CefKeyEvent& event) {
  CefTextfieldDelegate* delegate = dynamic_cast<CefTextfieldDelegate*>(delegate_.get());
  if (delegate && delegate->OnKeyEvent(this, event)) return true;
  if (event.type != KEYEVENT_CHAR || read_only_ || event.character < 0x20) return false;
  AppendText(std::wstring(1, event.character));
  if (delegate) delegate->OnAfterUserAction(this);
  return true;
}

// The open menu

void ShowMenuModel(const OpenMenu& menu) {
  CloseOpenMenu(nullptr);
  g_open_menu = menu;
  g_menu_open = true;
  OpenMenu record = menu;
  record.lock = nullptr;
  g_shown_menus.push_back(record);
  CefRefPtr<CefMenuModelDelegate> delegate = DelegateOf(menu.model);
  if (delegate) delegate->MenuWillShow(menu.model);
}

// A null window closes whatever is open, while a given window closes only its own menu. The
// globals are cleared and the lock released before MenuClosed runs, so the button is already
// unpressed and a menu shown from that callback stays open.
void CloseOpenMenu(WindowImpl* window) {
  if (!g_menu_open || (window && g_open_menu.window != window)) return;
  OpenMenu closed = g_open_menu;
  g_open_menu = OpenMenu();
  g_menu_open = false;
  closed.lock = nullptr;
  CefRefPtr<CefMenuModelDelegate> delegate = DelegateOf(closed.model);
  if (delegate) delegate->MenuClosed(closed.model);
}

// The pointer refers to the global record and is only meaningful until the next show or close.
const OpenMenu* CurrentOpenMenu() { return g_menu_open ? &g_open_menu : nullptr; }

// Hands back every menu shown since the last call and leaves the history empty.
std::vector<OpenMenu> TakeShownMenus() {
  std::vector<OpenMenu> shown;
  shown.swap(g_shown_menus);
  return shown;
}

// The template members are defined in this file, so each view type used elsewhere is instantiated
// here.
template class ViewImpl<CefPanel>;
template class ViewImpl<CefWindow>;
template class ViewImpl<CefLabelButton>;
template class ViewImpl<CefMenuButton>;
template class ViewImpl<CefTextfield>;
template class ViewImpl<CefBrowserView>;
template class PanelImpl<CefPanel>;
template class PanelImpl<CefWindow>;
template class LabelButtonImplBase<CefLabelButton>;
template class LabelButtonImplBase<CefMenuButton>;

}  // namespace cefstandin

// Each factory returns a new implementation object holding the given delegate, which may be null.
CefRefPtr<CefPanel> CefPanel::CreatePanel(CefRefPtr<CefPanelDelegate> delegate) {
  return new cefstandin::PlainPanelImpl(delegate);
}

CefRefPtr<CefLabelButton> CefLabelButton::CreateLabelButton(CefRefPtr<CefButtonDelegate> delegate,
                                                           const CefString& text) {
  return new cefstandin::LabelButtonImpl(delegate, text);
}

CefRefPtr<CefMenuButton> CefMenuButton::CreateMenuButton(CefRefPtr<CefMenuButtonDelegate> delegate,
                                                        const CefString& text) {
  return new cefstandin::MenuButtonImpl(delegate, text);
}

CefRefPtr<CefTextfield> CefTextfield::CreateTextfield(CefRefPtr<CefTextfieldDelegate> delegate) {
  return new cefstandin::TextfieldImpl(delegate);
}
