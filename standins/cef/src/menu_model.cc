/*
 * Keeps a menu as an ordered list of items, each with a type, command id, label, flags,
 * accelerator and colors. A submenu item holds a child MenuModelImpl that shares the parent's
 * delegate. Index-based getters return a neutral value (-1, empty, false, none or null) for an
 * index ValidIndex rejects, and the setters return false. Colors fall back from the item to the
 * menu's defaults. FindModelWithCommand searches the tree for the menu that owns a command.
 */
#include "standins/cef/src/menu_model_impl.h"

namespace cefstandin {

MenuModelImpl::MenuModelImpl(CefRefPtr<CefMenuModelDelegate> delegate, bool is_submenu)
    : delegate_(delegate), is_submenu_(is_submenu) {}

// Searches depth-first: this menu's own items first, then each submenu in order, returning the
// first model that holds the id, or null.
CefRefPtr<MenuModelImpl> MenuModelImpl::FindModelWithCommand(int command_id) {
  if (GetIndexOf(command_id) >= 0) return this;
  for (const Item& item : items_) {
    if (!item.submenu) continue;
    CefRefPtr<MenuModelImpl> found = item.submenu->FindModelWithCommand(command_id);
    if (found) return found;
  }
  return nullptr;
}

bool MenuModelImpl::Clear() {
  // Also drops the submenus held by the items; always reports success.
  items_.clear();
  return true;
}

bool MenuModelImpl::Append(MenuItemType type, int command_id, const CefString& label) {
  Item item;
  item.type = type;
  item.command_id = command_id;
  item.label = label;
  // Items are stored by value, so later changes go through the index-based setters.
  items_.push_back(item);
  return true;
}

// Separators get id -1, and GetIndexOf skips separators, so they never match a command search.
bool MenuModelImpl::AddSeparator() { return Append(MENUITEMTYPE_SEPARATOR, -1, CefString()); }

bool MenuModelImpl::AddItem(int command_id, const CefString& label) {
  return Append(MENUITEMTYPE_COMMAND, command_id, label);
}

bool MenuModelImpl::AddCheckItem(int command_id, const CefString& label) {
  return Append(MENUITEMTYPE_CHECK, command_id, label);
}

bool MenuModelImpl::AddRadioItem(int command_id, const CefString& label, int group_id) {
  // The group id is set on the item just appended.
  Append(MENUITEMTYPE_RADIO, command_id, label);
  items_.back().group_id = group_id;
  return true;
}

CefRefPtr<CefMenuModel> MenuModelImpl::AddSubMenu(int command_id, const CefString& label) {
  Append(MENUITEMTYPE_SUBMENU, command_id, label);
  // The child is marked as a submenu and keeps the same delegate; the returned reference lets the
  // caller fill it.
  items_.back().submenu = new MenuModelImpl(delegate_, true);
  return items_.back().submenu.get();
}

// Erasing shifts every later item down by one, so indices taken earlier point one item further
// after it.
bool MenuModelImpl::RemoveAt(int index) {
  if (!ValidIndex(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

// The first match wins when ids repeat; -1 means not found.
int MenuModelImpl::GetIndexOf(int command_id) {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].type != MENUITEMTYPE_SEPARATOR && items_[i].command_id == command_id)
      return static_cast<int>(i);
  }
  return -1;
}

int MenuModelImpl::GetCommandIdAt(int index) {
  return ValidIndex(index) ? items_[index].command_id : -1;
}

CefString MenuModelImpl::GetLabelAt(int index) {
  return ValidIndex(index) ? items_[index].label : CefString();
}

bool MenuModelImpl::SetLabelAt(int index, const CefString& label) {
  if (!ValidIndex(index)) return false;
  items_[index].label = label;
  return true;
}

CefMenuModel::MenuItemType MenuModelImpl::GetTypeAt(int index) {
  return ValidIndex(index) ? items_[index].type : MENUITEMTYPE_NONE;
}

CefRefPtr<CefMenuModel> MenuModelImpl::GetSubMenuAt(int index) {
  return ValidIndex(index) ? items_[index].submenu.get() : nullptr;
}

bool MenuModelImpl::IsVisibleAt(int index) { return ValidIndex(index) && items_[index].visible; }

bool MenuModelImpl::SetVisibleAt(int index, bool visible) {
  if (!ValidIndex(index)) return false;
  items_[index].visible = visible;
  return true;
}

bool MenuModelImpl::IsEnabledAt(int index) { return ValidIndex(index) && items_[index].enabled; }

bool MenuModelImpl::SetEnabledAt(int index, bool enabled) {
  if (!ValidIndex(index)) return false;
  items_[index].enabled = enabled;
  return true;
}

bool MenuModelImpl::HasAcceleratorAt(int index) {
  return ValidIndex(index) && items_[index].has_accelerator;
}

bool MenuModelImpl::SetAcceleratorAt(int index, int key_code, bool shift_pressed,
                                     bool ctrl_pressed, bool alt_pressed) {
  if (!ValidIndex(index)) return false;
  Item& item = items_[index];
  item.has_accelerator = true;
  item.key_code = key_code;
  item.shift = shift_pressed;
  item.ctrl = ctrl_pressed;
  item.alt = alt_pressed;
  return true;
}

bool MenuModelImpl::GetAcceleratorAt(int index, int& key_code, bool& shift_pressed,
                                     bool& ctrl_pressed, bool& alt_pressed) {
  // HasAcceleratorAt also checks the index, so the outputs are left untouched when it returns
  // false.
  if (!HasAcceleratorAt(index)) return false;
  const Item& item = items_[index];
  key_code = item.key_code;
  shift_pressed = item.shift;
  ctrl_pressed = item.ctrl;
  alt_pressed = item.alt;
  return true;
}

bool MenuModelImpl::SetColor(int command_id, cef_menu_color_type_t color_type,
                             cef_color_t color) {
  // A command id of -1 addresses the menu-wide default colors instead of one item.
  return SetColorAt(command_id == -1 ? -1 : GetIndexOf(command_id), color_type, color);
}

bool MenuModelImpl::SetColorAt(int index, cef_menu_color_type_t color_type, cef_color_t color) {
  // Color types outside the enum range are refused before any array access.
  if (color_type < 0 || color_type >= CEF_MENU_COLOR_COUNT) return false;
  if (index != -1 && !ValidIndex(index)) return false;
  // Each Colors records which types were set, so an unset item color can fall back to the default.
  Colors& colors = index == -1 ? default_colors_ : items_[index].colors;
  colors.values[color_type] = color;
  colors.set[color_type] = true;
  return true;
}

bool MenuModelImpl::GetColor(int command_id, cef_menu_color_type_t color_type,
                             cef_color_t& color) {
  return GetColorAt(command_id == -1 ? -1 : GetIndexOf(command_id), color_type, color);
}

// For example, with a default of C and no item value, the item reads C; with neither set it reads
// 0, and the call still returns true.
bool MenuModelImpl::GetColorAt(int index, cef_menu_color_type_t color_type, cef_color_t& color) {
  if (color_type < 0 || color_type >= CEF_MENU_COLOR_COUNT) return false;
  if (index != -1 && !ValidIndex(index)) return false;
  if (index != -1 && items_[index].colors.set[color_type]) {
    color = items_[index].colors.values[color_type];
    return true;
  }
  color = default_colors_.set[color_type] ? default_colors_.values[color_type] : 0;
  return true;
}

}  // namespace cefstandin

// Creates a top-level menu, not a submenu, for the given delegate.
CefRefPtr<CefMenuModel> CefMenuModel::CreateMenuModel(CefRefPtr<CefMenuModelDelegate> delegate) {
  return new cefstandin::MenuModelImpl(delegate, false);
}
