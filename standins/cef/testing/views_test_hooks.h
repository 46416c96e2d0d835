// What a person would do to the stand-in's Views model, for tests: press
// buttons, work the open menu, send keys to a window; and what the model
// shows that CEF's API does not tell: menus shown, the focused view and a
// window's draggable regions. UI thread.

#ifndef STANDINS_CEF_TESTING_VIEWS_TEST_HOOKS_H_
#define STANDINS_CEF_TESTING_VIEWS_TEST_HOOKS_H_

#include <vector>

#include "include/cef_keyboard_handler.h"
#include "include/cef_menu_model.h"
#include "include/views/cef_button.h"
#include "include/views/cef_window.h"

namespace cefstandin {

struct ShownMenuForTests {
  CefRefPtr<CefMenuModel> model;
  CefPoint screen_point;
  cef_menu_anchor_position_t anchor;
  // The id of the menu button that showed it; 0 for a window's menu.
  int button_id;
};

// Presses `button` as a click would: a menu button's delegate hears
// OnMenuButtonPressed (with its bottom-right corner on the screen), any
// other button's OnButtonPressed. False, and nothing happens, when the
// button is disabled or not drawn.
bool PressButtonForTests(CefRefPtr<CefButton> button);

// Menus shown since the last call, oldest first.
std::vector<ShownMenuForTests> TakeShownMenusForTests();
// The menu on screen; null when none is open.
CefRefPtr<CefMenuModel> OpenMenuForTests();
// Picks the enabled item with `command_id` of the open menu or one of its
// submenus: the menu's delegate hears ExecuteCommand (with the model that
// holds the item), then the menu closes. False when there is no such item.
bool ChooseMenuItemForTests(int command_id, cef_event_flags_t event_flags);
// The pointer moves to `screen_point` outside the open menu.
void MoveMouseOutsideMenuForTests(const CefPoint& screen_point);
// The right (`right`) or left arrow key in the open menu, which has no
// submenu to open or close (left-to-right text).
void PressMenuArrowKeyForTests(bool right);
// Escape in the open menu.
void CloseMenuForTests();

// A key sent to `window`: its accelerators, then the focused text field,
// then the window's delegate. True when one of them handled it.
bool SendKeyEventForTests(CefRefPtr<CefWindow> window, const CefKeyEvent& event);
// The view that has the focus in `window`; null when none.
CefRefPtr<CefView> FocusedViewForTests(CefRefPtr<CefWindow> window);
std::vector<CefDraggableRegion> DraggableRegionsForTests(CefRefPtr<CefWindow> window);

}  // namespace cefstandin

#endif  // STANDINS_CEF_TESTING_VIEWS_TEST_HOOKS_H_
