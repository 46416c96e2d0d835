/*
 * Drives the Views and menu models as a user would and exposes state the public API hides. It does
 * this by casting CEF interfaces down to their implementation classes; objects from elsewhere fail
 * the cast and give false, null or empty. The menu hooks act on the single menu CurrentOpenMenu
 * reports, and choosing an item or closing ends that menu through CloseOpenMenu.
 */
#include "standins/cef/testing/views_test_hooks.h"

#include "standins/cef/src/menu_model_impl.h"
#include "standins/cef/src/views_impl.h"

namespace cefstandin {

namespace {

// dynamic_cast gives null for a null window or one that is not a WindowImpl.
WindowImpl* WindowImplOf(CefRefPtr<CefWindow> window) {
  return dynamic_cast<WindowImpl*>(window.get());
}

// Returns the delegate of the open menu's top model. It is null when no menu is open or the model
// is not a MenuModelImpl.
CefRefPtr<CefMenuModelDelegate> OpenMenuDelegate() {
  const OpenMenu* open = CurrentOpenMenu();
  MenuModelImpl* model = open ? dynamic_cast<MenuModelImpl*>(open->model.get()) : nullptr;
  return model ? model->delegate() : nullptr;
}

}  // namespace

bool PressButtonForTests(CefRefPtr<CefButton> button) {
  if (!button || !button->IsEnabled() || !button->IsDrawn()) return false;
  if (MenuButtonImpl* menu_button = dynamic_cast<MenuButtonImpl*>(button.get()))
    menu_button->Press();
  else if (LabelButtonImpl* label_button = dynamic_cast<LabelButtonImpl*>(button.get()))
    label_button->Press();
  return true;
}

std::vector<ShownMenuForTests> TakeShownMenusForTests() {
  std::vector<ShownMenuForTests> shown;
  // Converts each recorded OpenMenu into the test struct, field for field, oldest first.
  for (const OpenMenu& menu : TakeShownMenus())
    shown.push_back({menu.model, menu.screen_point, menu.anchor, menu.button_id});
  return shown;
}

CefRefPtr<CefMenuModel> OpenMenuForTests() {
  const OpenMenu* open = CurrentOpenMenu();
  return open ? open->model : nullptr;
}

bool ChooseMenuItemForTests(int command_id, cef_event_flags_t event_flags) {
  const OpenMenu* open = CurrentOpenMenu();
  MenuModelImpl* top = open ? dynamic_cast<MenuModelImpl*>(open->model.get()) : nullptr;
  // FindModelWithCommand also searches submenus, so holder is the model that owns the item, and
  // its delegate hears the command.
  CefRefPtr<MenuModelImpl> holder = top ? top->FindModelWithCommand(command_id) : nullptr;
  if (!holder || !holder->IsEnabled(command_id)) return false;
  CefRefPtr<CefMenuModelDelegate> delegate = holder->delegate();
  if (delegate) delegate->ExecuteCommand(holder.get(), command_id, event_flags);
  // The menu closes after the command even when the holder has no delegate.
  CloseOpenMenu(nullptr);
  return true;
}

void MoveMouseOutsideMenuForTests(const CefPoint& screen_point) {
  CefRefPtr<CefMenuModelDelegate> delegate = OpenMenuDelegate();
  // CurrentOpenMenu is not null here, because the delegate was found through it.
  if (delegate) delegate->MouseOutsideMenu(CurrentOpenMenu()->model, screen_point);
}

void PressMenuArrowKeyForTests(bool right) {
  CefRefPtr<CefMenuModelDelegate> delegate = OpenMenuDelegate();
  if (!delegate) return;
  CefRefPtr<CefMenuModel> model = CurrentOpenMenu()->model;
  // The false argument is is_rtl, meaning left-to-right text.
  if (right)
    delegate->UnhandledOpenSubmenu(model, false);
  else
    delegate->UnhandledCloseSubmenu(model, false);
}

void CloseMenuForTests() { CloseOpenMenu(nullptr); }

// Gives false for a window that is not a WindowImpl, otherwise whatever HandleKeyEvent reports.
bool SendKeyEventForTests(CefRefPtr<CefWindow> window, const CefKeyEvent& event) {
  WindowImpl* impl = WindowImplOf(window);
  return impl && impl->HandleKeyEvent(event);
}

CefRefPtr<CefView> FocusedViewForTests(CefRefPtr<CefWindow> window) {
  WindowImpl* impl = WindowImplOf(window);
  return impl ? impl->focused_view() : nullptr;
}

std::vector<CefDraggableRegion> DraggableRegionsForTests(CefRefPtr<CefWindow> window) {
  WindowImpl* impl = WindowImplOf(window);
  return impl ? impl->draggable_regions() : std::vector<CefDraggableRegion>();
}

}  // namespace cefstandin
