// One colour scheme for the controls of Views windows, derived from the
// main context's background colour: the background itself, a hover shade
// (each channel moved 75 towards the middle) and the inverted text colour.
// Without a background colour (0) the Style functions change nothing and
// the controls keep CEF's colours. The colours are read from the main
// context once, by the first call. UI thread.

#ifndef CEF_CONTAINER_BROWSER_VIEWS_COLORS_H_
#define CEF_CONTAINER_BROWSER_VIEWS_COLORS_H_

#include "include/cef_menu_model.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_textfield.h"

namespace client {

class ViewsColors {
 public:
  struct Scheme {
    cef_color_t background;
    cef_color_t hover;
    cef_color_t text;
  };

  // The scheme of `background`; hover and text are opaque. All 0 for 0.
  static Scheme SchemeFor(cef_color_t background);

  static bool HasBackgroundColor();
  // Also for windows, which are panels.
  static void StylePanel(CefRefPtr<CefPanel> panel);
  // Also for menu buttons.
  static void StyleLabelButton(CefRefPtr<CefLabelButton> button);
  static void StyleTextfield(CefRefPtr<CefTextfield> textfield);
  // The menu's default colours for every item, and those of its submenus
  // at any depth.
  static void StyleMenuModel(CefRefPtr<CefMenuModel> menu_model);

  // Tests: the next call reads the main context again.
  static void ResetForTesting();

 private:
  ViewsColors() = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_VIEWS_COLORS_H_
