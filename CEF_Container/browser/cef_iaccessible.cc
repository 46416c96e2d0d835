/*
 * Exposes one OsrAccessibilityNode of an off-screen browser as an MSAA IAccessible COM object.
 * Each method first checks that the node is still attached and returns an error once Release has
 * cut the link. Text comes from the node's name, value and description, and roles are mapped by
 * name through a fixed table. Bounds and focus come from the node's window in screen coordinates,
 * and the parent, children and focus are found through the node's tree. The default action becomes
 * a left click sent to the browser host.
 */
#include "CEF_Container/browser/cef_iaccessible.h"

#include <cstring>

#include "CEF_Container/browser/osr_accessibility_node.h"
#include "CEF_Container/browser/osr_accessibility_tree.h"
#include "include/cef_browser_host.h"

namespace client {

namespace {

struct RoleEntry {
  const char* name;
  int role;
};

// Several names share ROLE_SYSTEM_GROUPING, for example "group", "webView" and "locationBar".
const RoleEntry kRoles[] = {
    {"alert", ROLE_SYSTEM_ALERT},
    {"application", ROLE_SYSTEM_APPLICATION},
    {"buttonDropDown", ROLE_SYSTEM_BUTTONDROPDOWN},
    {"popUpButton", ROLE_SYSTEM_BUTTONMENU},
    {"checkBox", ROLE_SYSTEM_CHECKBUTTON},
    {"comboBox", ROLE_SYSTEM_COMBOBOX},
    {"dialog", ROLE_SYSTEM_DIALOG},
    {"genericContainer", ROLE_SYSTEM_GROUPING},
    {"group", ROLE_SYSTEM_GROUPING},
    {"image", ROLE_SYSTEM_GRAPHIC},
    {"link", ROLE_SYSTEM_LINK},
    {"locationBar", ROLE_SYSTEM_GROUPING},
    {"menuBar", ROLE_SYSTEM_MENUBAR},
    {"menuItem", ROLE_SYSTEM_MENUITEM},
    {"menuListPopup", ROLE_SYSTEM_MENUPOPUP},
    {"tree", ROLE_SYSTEM_OUTLINE},
    {"treeItem", ROLE_SYSTEM_OUTLINEITEM},
    {"tab", ROLE_SYSTEM_PAGETAB},
    {"tabList", ROLE_SYSTEM_PAGETABLIST},
    {"pane", ROLE_SYSTEM_PANE},
    {"progressIndicator", ROLE_SYSTEM_PROGRESSBAR},
    {"button", ROLE_SYSTEM_PUSHBUTTON},
    {"radioButton", ROLE_SYSTEM_RADIOBUTTON},
    {"scrollBar", ROLE_SYSTEM_SCROLLBAR},
    {"splitter", ROLE_SYSTEM_SEPARATOR},
    {"slider", ROLE_SYSTEM_SLIDER},
    {"staticText", ROLE_SYSTEM_STATICTEXT},
    {"textField", ROLE_SYSTEM_TEXT},
    {"titleBar", ROLE_SYSTEM_TITLEBAR},
    {"toolbar", ROLE_SYSTEM_TOOLBAR},
    {"webView", ROLE_SYSTEM_GROUPING},
    {"window", ROLE_SYSTEM_WINDOW},
};

// Only a VT_I4 variant counts as a child id; each method below rejects or ignores other variant
// types.
bool IsChildId(const VARIANT& child) { return child.vt == VT_I4; }

}  // namespace

int AxRoleToMsaaRole(const std::string& role) {
  // Linear search by exact, case-sensitive name; an unknown role such as "heading" falls back to
  // ROLE_SYSTEM_CLIENT.
  for (const RoleEntry& entry : kRoles)
    if (role == entry.name) return entry.role;
  return ROLE_SYSTEM_CLIENT;
}

CefIAccessible::CefIAccessible(OsrAccessibilityNode* node) : node_(node) {}

CefIAccessible::~CefIAccessible() = default;

STDMETHODIMP CefIAccessible::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // All three identities return the same IAccessible pointer, which also serves as IUnknown and
  // IDispatch. It carries one added reference that the caller must release.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CefIAccessible::AddRef() { return InterlockedIncrement(&ref_count_); }

STDMETHODIMP_(ULONG) CefIAccessible::Release() {
  const ULONG count = InterlockedDecrement(&ref_count_);
  if (count == 0) {
    // Tells the node its object is gone before deleting, so the node drops its pointer. The
    // returned count was read into a local first, so no member is touched after delete this.
    if (node_) node_->OnAccessibleObjectDestroyed();
    node_ = nullptr;
    delete this;
  }
  return count;
}

STDMETHODIMP CefIAccessible::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }

STDMETHODIMP CefIAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

STDMETHODIMP CefIAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

STDMETHODIMP CefIAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                    EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

STDMETHODIMP CefIAccessible::get_accParent(IDispatch** parent) {
  if (!node_) return E_INVALIDARG;
  // A null out pointer is accepted as a no-op success.
  if (!parent) return S_OK;
  OsrAccessibilityNode* parent_node = node_->parent();
  if (parent_node && parent_node->accessible()) {
    *parent = parent_node->accessible();
    (*parent)->AddRef();
    return S_OK;
  }
  // The top of the page: the standard object of the window that holds the
  // off-screen window.
  *parent = nullptr;
  // Asks the window holding the off-screen window for its client object; returns S_FALSE when
  // there is no such window or it returns none.
  if (HWND container = GetParent(node_->WindowHandle())) {
    if (SUCCEEDED(AccessibleObjectFromWindow(container, static_cast<DWORD>(OBJID_CLIENT),
                                             IID_IAccessible,
                                             reinterpret_cast<void**>(parent))) &&
        *parent) {
      return S_OK;
    }
    *parent = nullptr;
  }
  return S_FALSE;
}

STDMETHODIMP CefIAccessible::get_accChildCount(long* count) {
  if (!node_ || !count) return E_INVALIDARG;
  *count = node_->ChildCount();
  return S_OK;
}

STDMETHODIMP CefIAccessible::get_accChild(VARIANT child, IDispatch** result) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  // A childless node answers S_FALSE for every id, CHILDID_SELF included.
  if (node_->ChildCount() <= 0) {
    if (result) *result = nullptr;
    return S_FALSE;
  }
  // A non-VT_I4 id or a null out pointer returns S_OK with nothing written.
  if (!result || !IsChildId(child)) return S_OK;
  if (child.lVal == CHILDID_SELF) {
    *result = this;
    AddRef();
    return S_OK;
  }
  // Child ids are 1-based, so id 1 is ChildAt(0). An id with no child falls back to the tree's
  // focused node.
  OsrAccessibilityNode* found = node_->ChildAt(child.lVal - 1);
  if (!found && node_->tree()) found = node_->tree()->FindFocusedNode();
  if (!found) {
    *result = nullptr;
    return S_FALSE;
  }
  *result = found->AccessibleObject(node_);
  (*result)->AddRef();
  return S_OK;
}

HRESULT CefIAccessible::GetText(const VARIANT& child, BSTR* text,
                                const std::wstring& value) const {
  // A null out pointer or a non-VT_I4 id yields S_OK without allocating. The BSTR is sized from
  // the string, so its length is kept exactly.
  if (!text || !IsChildId(child)) return S_OK;
  *text = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
  return *text ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CefIAccessible::get_accName(VARIANT child, BSTR* name) {
  if (!node_) return E_INVALIDARG;
  return GetText(child, name, node_->name().ToWString());
}

STDMETHODIMP CefIAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (!node_) return E_INVALIDARG;
  return GetText(child, value, node_->value().ToWString());
}

STDMETHODIMP CefIAccessible::get_accDescription(VARIANT child, BSTR* description) {
  if (!node_) return E_INVALIDARG;
  return GetText(child, description, node_->description().ToWString());
}

STDMETHODIMP CefIAccessible::get_accRole(VARIANT, VARIANT* role) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!role) return E_INVALIDARG;
  role->vt = VT_I4;
  // The child id is ignored, so the role is always this node's.
  role->lVal = AxRoleToMsaaRole(node_->role().ToString());
  return S_OK;
}

STDMETHODIMP CefIAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!state) return E_INVALIDARG;
  const HWND window = node_->WindowHandle();
  // FOCUSED reflects whether the OS keyboard focus is on the node's window, not on the node
  // itself.
  LONG flags = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED;
  if (GetFocus() == window) flags |= STATE_SYSTEM_FOCUSED;
  // Visibility and enabled state come from the window's style, and only when the request is about
  // the object itself.
  if (child.lVal == CHILDID_SELF) {
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (!(style & WS_VISIBLE)) flags |= STATE_SYSTEM_INVISIBLE;
    if (style & WS_DISABLED) flags |= STATE_SYSTEM_UNAVAILABLE;
  }
  state->vt = VT_I4;
  state->lVal = flags;
  return S_OK;
}

STDMETHODIMP CefIAccessible::get_accHelp(VARIANT, BSTR*) { return E_NOTIMPL; }

STDMETHODIMP CefIAccessible::get_accHelpTopic(BSTR*, VARIANT, long*) { return E_NOTIMPL; }

STDMETHODIMP CefIAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!shortcut || !IsChildId(child)) return E_INVALIDARG;
  *shortcut = SysAllocString(L"None");
  return S_OK;
}

STDMETHODIMP CefIAccessible::get_accFocus(VARIANT* focus) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!focus) return E_INVALIDARG;
  // There are three outcomes: VT_EMPTY when nothing is focused, CHILDID_SELF when the focused node
  // is this object, and otherwise that object with a reference the caller must release.
  OsrAccessibilityNode* focused = node_->tree() ? node_->tree()->FindFocusedNode() : nullptr;
  CefIAccessible* object = focused ? focused->AccessibleObject(nullptr) : nullptr;
  if (!object) {
    focus->vt = VT_EMPTY;
  } else if (object == this) {
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
  } else {
    focus->vt = VT_DISPATCH;
    focus->pdispVal = object;
    object->AddRef();
  }
  return S_OK;
}

STDMETHODIMP CefIAccessible::get_accSelection(VARIANT* selection) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!selection) return E_INVALIDARG;
  selection->vt = VT_EMPTY;
  return S_OK;
}

STDMETHODIMP CefIAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!action || !IsChildId(child)) return E_INVALIDARG;
  *action = SysAllocString(L"Push");
  return S_OK;
}

STDMETHODIMP CefIAccessible::accSelect(long flags, VARIANT child) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!IsChildId(child)) return E_INVALIDARG;
  const HWND window = node_->WindowHandle();
  // Only SELFLAG_TAKEFOCUS while the window already has focus does anything: the whole client area
  // is invalidated so it repaints. Other requests return S_FALSE.
  if ((flags & SELFLAG_TAKEFOCUS) && GetFocus() == window) {
    RECT client;
    GetClientRect(window, &client);
    InvalidateRect(window, &client, FALSE);
    return S_OK;
  }
  return S_FALSE;
}

RECT CefIAccessible::ScreenRect() const {
  // The bounds are client coordinates of the node's window. For example, bounds (10, 20, 30, 40)
  // with the client origin at screen (100, 200) give RECT {110, 220, 140, 260}.
  const CefRect bounds = node_->BoundsInWindow();
  POINT top_left{bounds.x, bounds.y};
  POINT bottom_right{bounds.x + bounds.width, bounds.y + bounds.height};
  const HWND window = node_->WindowHandle();
  ClientToScreen(window, &top_left);
  ClientToScreen(window, &bottom_right);
  return RECT{top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

STDMETHODIMP CefIAccessible::accLocation(long* left, long* top, long* width, long* height,
                                         VARIANT child) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!left || !top || !width || !height || !IsChildId(child)) return E_INVALIDARG;
  const RECT rect = ScreenRect();
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

STDMETHODIMP CefIAccessible::accNavigate(long, VARIANT, VARIANT*) { return E_NOTIMPL; }

STDMETHODIMP CefIAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (!node_) return CO_E_OBJNOTCONNECTED;
  if (!child) return E_INVALIDARG;
  child->vt = VT_EMPTY;
  const RECT rect = ScreenRect();
  // PtInRect excludes the right and bottom edges. A hit reports child id 1 and a miss leaves
  // VT_EMPTY; both return S_OK.
  if (PtInRect(&rect, POINT{x, y})) {
    child->vt = VT_I4;
    child->lVal = 1;
  }
  return S_OK;
}

STDMETHODIMP CefIAccessible::accDoDefaultAction(VARIANT child) {
  if (!node_ || !IsChildId(child)) return E_INVALIDARG;
  // Without a tree or a browser, the call succeeds and does nothing.
  CefRefPtr<CefBrowser> browser = node_->tree() ? node_->tree()->browser() : nullptr;
  if (!browser) return S_OK;
  const CefRect bounds = node_->BoundsInWindow();
  CefMouseEvent event;
  // Clicks the center: bounds (10, 20, 30, 40) give (25, 40), since integer halves round down.
  event.x = bounds.x + bounds.width / 2;
  event.y = bounds.y + bounds.height / 2;
  event.modifiers = 0;
  // A press and then a release, each with click count 1, make one left click for the page.
  browser->GetHost()->SendMouseClickEvent(event, MBT_LEFT, false, 1);
  browser->GetHost()->SendMouseClickEvent(event, MBT_LEFT, true, 1);
  return S_OK;
}

STDMETHODIMP CefIAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

STDMETHODIMP CefIAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace client
