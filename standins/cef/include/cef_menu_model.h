// A menu: items, separators and submenus with their labels, accelerators
// and colours. UI thread. Items are addressed by index or by command id
// (the first item with that id).

#ifndef CEF_INCLUDE_CEF_MENU_MODEL_H_
#define CEF_INCLUDE_CEF_MENU_MODEL_H_

#include "include/cef_base.h"
#include "include/cef_menu_model_delegate.h"

class CefMenuModel : public virtual CefBaseRefCounted {
 public:
  typedef cef_menu_item_type_t MenuItemType;

  // A menu whose commands go to `delegate`.
  static CefRefPtr<CefMenuModel> CreateMenuModel(CefRefPtr<CefMenuModelDelegate> delegate);

  virtual bool IsSubMenu() = 0;
  virtual bool Clear() = 0;
  virtual int GetCount() = 0;
  virtual bool AddSeparator() = 0;
  virtual bool AddItem(int command_id, const CefString& label) = 0;
  virtual bool AddCheckItem(int command_id, const CefString& label) = 0;
  virtual bool AddRadioItem(int command_id, const CefString& label, int group_id) = 0;
  virtual CefRefPtr<CefMenuModel> AddSubMenu(int command_id, const CefString& label) = 0;
  virtual bool Remove(int command_id) = 0;
  virtual bool RemoveAt(int index) = 0;
  // -1 when no item has the id.
  virtual int GetIndexOf(int command_id) = 0;
  virtual int GetCommandIdAt(int index) = 0;
  virtual CefString GetLabel(int command_id) = 0;
  virtual CefString GetLabelAt(int index) = 0;
  virtual bool SetLabel(int command_id, const CefString& label) = 0;
  virtual bool SetLabelAt(int index, const CefString& label) = 0;
  virtual MenuItemType GetType(int command_id) = 0;
  virtual MenuItemType GetTypeAt(int index) = 0;
  virtual CefRefPtr<CefMenuModel> GetSubMenu(int command_id) = 0;
  virtual CefRefPtr<CefMenuModel> GetSubMenuAt(int index) = 0;
  virtual bool IsVisible(int command_id) = 0;
  virtual bool IsVisibleAt(int index) = 0;
  virtual bool SetVisible(int command_id, bool visible) = 0;
  virtual bool SetVisibleAt(int index, bool visible) = 0;
  virtual bool IsEnabled(int command_id) = 0;
  virtual bool IsEnabledAt(int index) = 0;
  virtual bool SetEnabled(int command_id, bool enabled) = 0;
  virtual bool SetEnabledAt(int index, bool enabled) = 0;
  virtual bool HasAccelerator(int command_id) = 0;
  virtual bool HasAcceleratorAt(int index) = 0;
  virtual bool SetAccelerator(int command_id, int key_code, bool shift_pressed, bool ctrl_pressed,
                              bool alt_pressed) = 0;
  virtual bool SetAcceleratorAt(int index, int key_code, bool shift_pressed, bool ctrl_pressed,
                                bool alt_pressed) = 0;
  virtual bool GetAccelerator(int command_id, int& key_code, bool& shift_pressed,
                              bool& ctrl_pressed, bool& alt_pressed) = 0;
  virtual bool GetAcceleratorAt(int index, int& key_code, bool& shift_pressed, bool& ctrl_pressed,
                                bool& alt_pressed) = 0;
  // `index` -1 sets the menu's default for every item without its own.
  virtual bool SetColor(int command_id, cef_menu_color_type_t color_type, cef_color_t color) = 0;
  virtual bool SetColorAt(int index, cef_menu_color_type_t color_type, cef_color_t color) = 0;
  // An item without its own colour answers the menu's default; `index` -1
  // the default itself (0 when none was set).
  virtual bool GetColor(int command_id, cef_menu_color_type_t color_type, cef_color_t& color) = 0;
  virtual bool GetColorAt(int index, cef_menu_color_type_t color_type, cef_color_t& color) = 0;
};

#endif  // CEF_INCLUDE_CEF_MENU_MODEL_H_
