// The menu model: a list of items, each with its own submenu, accelerator
// and colours, and a menu-wide default colour per colour type. Submenus
// share their top menu's delegate.

#ifndef STANDINS_CEF_SRC_MENU_MODEL_IMPL_H_
#define STANDINS_CEF_SRC_MENU_MODEL_IMPL_H_

#include <array>
#include <vector>

#include "include/cef_menu_model.h"

namespace cefstandin {

// Every model is reference counted through CefRefPtr, and a submenu item keeps its child model
// alive through the counted reference in Item::submenu.
class MenuModelImpl : public CefMenuModel {
 public:
  // Both arguments are stored in const fields, so neither the delegate nor the submenu flag can
  // change after construction.
  MenuModelImpl(CefRefPtr<CefMenuModelDelegate> delegate, bool is_submenu);

  CefRefPtr<CefMenuModelDelegate> delegate() const { return delegate_; }
  // The model, this one or a submenu at any depth, that holds an item with
  // `command_id`; null when none does.
  CefRefPtr<MenuModelImpl> FindModelWithCommand(int command_id);

  bool IsSubMenu() override { return is_submenu_; }
  bool Clear() override;
  int GetCount() override { return static_cast<int>(items_.size()); }
  bool AddSeparator() override;
  bool AddItem(int command_id, const CefString& label) override;
  bool AddCheckItem(int command_id, const CefString& label) override;
  bool AddRadioItem(int command_id, const CefString& label, int group_id) override;
  CefRefPtr<CefMenuModel> AddSubMenu(int command_id, const CefString& label) override;
  // Each by-command-id method looks the item up with GetIndexOf and passes the result to its *At
  // twin. A command id that matches no item is therefore handled by whatever index check the twin
  // makes.
  bool Remove(int command_id) override { return RemoveAt(GetIndexOf(command_id)); }
  bool RemoveAt(int index) override;
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(int index) override;
  CefString GetLabel(int command_id) override { return GetLabelAt(GetIndexOf(command_id)); }
  CefString GetLabelAt(int index) override;
  bool SetLabel(int command_id, const CefString& label) override {
    return SetLabelAt(GetIndexOf(command_id), label);
  }
  bool SetLabelAt(int index, const CefString& label) override;
  MenuItemType GetType(int command_id) override { return GetTypeAt(GetIndexOf(command_id)); }
  MenuItemType GetTypeAt(int index) override;
  CefRefPtr<CefMenuModel> GetSubMenu(int command_id) override {
    return GetSubMenuAt(GetIndexOf(command_id));
  }
  CefRefPtr<CefMenuModel> GetSubMenuAt(int index) override;
  bool IsVisible(int command_id) override { return IsVisibleAt(GetIndexOf(command_id)); }
  bool IsVisibleAt(int index) override;
  bool SetVisible(int command_id, bool visible) override {
    return SetVisibleAt(GetIndexOf(command_id), visible);
  }
  bool SetVisibleAt(int index, bool visible) override;
  bool IsEnabled(int command_id) override { return IsEnabledAt(GetIndexOf(command_id)); }
  bool IsEnabledAt(int index) override;
  bool SetEnabled(int command_id, bool enabled) override {
    return SetEnabledAt(GetIndexOf(command_id), enabled);
  }
  bool SetEnabledAt(int index, bool enabled) override;
  bool HasAccelerator(int command_id) override { return HasAcceleratorAt(GetIndexOf(command_id)); }
  bool HasAcceleratorAt(int index) override;
  bool SetAccelerator(int command_id, int key_code, bool shift_pressed, bool ctrl_pressed,
                      bool alt_pressed) override {
    return SetAcceleratorAt(GetIndexOf(command_id), key_code, shift_pressed, ctrl_pressed,
                            alt_pressed);
  }
  bool SetAcceleratorAt(int index, int key_code, bool shift_pressed, bool ctrl_pressed,
                        bool alt_pressed) override;
  bool GetAccelerator(int command_id, int& key_code, bool& shift_pressed, bool& ctrl_pressed,
                      bool& alt_pressed) override {
    return GetAcceleratorAt(GetIndexOf(command_id), key_code, shift_pressed, ctrl_pressed,
                            alt_pressed);
  }
  bool GetAcceleratorAt(int index, int& key_code, bool& shift_pressed, bool& ctrl_pressed,
                        bool& alt_pressed) override;
  bool SetColor(int command_id, cef_menu_color_type_t color_type, cef_color_t color) override;
  bool SetColorAt(int index, cef_menu_color_type_t color_type, cef_color_t color) override;
  bool GetColor(int command_id, cef_menu_color_type_t color_type, cef_color_t& color) override;
  bool GetColorAt(int index, cef_menu_color_type_t color_type, cef_color_t& color) override;

 private:
  // Holds one colour slot per cef_menu_color_type_t value. The `set` array records which slots
  // hold an explicit colour, because a stored zero in `values` looks the same as a slot never
  // written. Value initialisation starts both arrays at zero and false.
  struct Colors {
    std::array<cef_color_t, CEF_MENU_COLOR_COUNT> values{};
    std::array<bool, CEF_MENU_COLOR_COUNT> set{};
  };
  struct Item {
    // Defaults are command_id and group_id of -1, visible and enabled, and no accelerator.
    // key_code and the shift, ctrl and alt flags are the accelerator's parts and go together with
    // has_accelerator.
    MenuItemType type = MENUITEMTYPE_NONE;
    int command_id = -1;
    CefString label;
    int group_id = -1;
    bool visible = true;
    bool enabled = true;
    bool has_accelerator = false;
    int key_code = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // This is the child model of a submenu item, and this counted reference keeps it alive.
    CefRefPtr<MenuModelImpl> submenu;
    Colors colors;
  };

  // This is true for 0 through size minus 1. With three items, 0, 1 and 2 pass, while -1 and 3
  // fail.
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(items_.size()); }
  bool Append(MenuItemType type, int command_id, const CefString& label);

  const CefRefPtr<CefMenuModelDelegate> delegate_;
  const bool is_submenu_;
  std::vector<Item> items_;
  // These are the menu-wide colours, using the same per-type `set` flags as an item's own Colors.
  Colors default_colors_;

  // Provides the AddRef/Release pair that CefRefPtr needs to hold this model.
  IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_MENU_MODEL_IMPL_H_
