/*
 * Derives a colour scheme (background, hover shade, inverted text) from the main context's
 * background colour and applies it to panels, label buttons, text fields and menu models.
 * HasBackgroundColor computes the scheme on its first call and caches it in file-level state. Each
 * Style function reads that state only after calling HasBackgroundColor. ResetForTesting clears
 * the cache.
 */
#include "CEF_Container/browser/views_colors.h"

#include "CEF_Container/browser/main_context.h"

namespace client {

namespace {

// How far each channel moves for the hover shade: 32 becomes 107, and 255 becomes 180.
const int kHoverShade = 75;

bool g_colors_computed = false;
ViewsColors::Scheme g_scheme = {0, 0, 0};

// Dark channels get lighter, light ones darker.
int Shade(int channel) { return channel < 127 ? channel + kHoverShade : channel - kHoverShade; }

}  // namespace

ViewsColors::Scheme ViewsColors::SchemeFor(cef_color_t background) {
  Scheme scheme = {background, 0, 0};
  // A background of 0 means no colour, so hover and text stay 0 instead of being derived. Deriving
  // them would give opaque white text.
  if (background == 0) return scheme;
  const int red = CefColorGetR(background);
  const int green = CefColorGetG(background);
  const int blue = CefColorGetB(background);
  scheme.hover = CefColorSetARGB(255, Shade(red), Shade(green), Shade(blue));
  // Each channel is inverted, so 32 gives 223 and 255 gives 0.
  scheme.text = CefColorSetARGB(255, 255 - red, 255 - green, 255 - blue);
  return scheme;
}

bool ViewsColors::HasBackgroundColor() {
  if (!g_colors_computed) {
    g_scheme = SchemeFor(MainContext::Get()->GetBackgroundColor());
    g_colors_computed = true;
  }
  return g_scheme.background != 0;
}

void ViewsColors::StylePanel(CefRefPtr<CefPanel> panel) {
  if (!HasBackgroundColor()) return;
  panel->SetBackgroundColor(g_scheme.background);
}

void ViewsColors::StyleLabelButton(CefRefPtr<CefLabelButton> button) {
  if (!HasBackgroundColor()) return;
  button->SetEnabledTextColors(g_scheme.text);
  button->SetTextColor(CEF_BUTTON_STATE_DISABLED, g_scheme.hover);
  button->SetBackgroundColor(g_scheme.background);
}

void ViewsColors::StyleTextfield(CefRefPtr<CefTextfield> textfield) {
  if (!HasBackgroundColor()) return;
  textfield->SetBackgroundColor(g_scheme.background);
  textfield->SetTextColor(g_scheme.text);
}

void ViewsColors::StyleMenuModel(CefRefPtr<CefMenuModel> menu_model) {
  if (!HasBackgroundColor()) return;
  // Index -1 sets the menu's default colours rather than one item's, so items added later also
  // take them. Submenus keep their own defaults, which is why the loop below recurses.
  menu_model->SetColorAt(-1, CEF_MENU_COLOR_TEXT, g_scheme.text);
  menu_model->SetColorAt(-1, CEF_MENU_COLOR_TEXT_HOVERED, g_scheme.text);
  menu_model->SetColorAt(-1, CEF_MENU_COLOR_TEXT_ACCELERATOR, g_scheme.hover);
  menu_model->SetColorAt(-1, CEF_MENU_COLOR_TEXT_ACCELERATOR_HOVERED, g_scheme.text);
  menu_model->SetColorAt(-1, CEF_MENU_COLOR_BACKGROUND, g_scheme.background);
  menu_model->SetColorAt(-1, CEF_MENU_COLOR_BACKGROUND_HOVERED, g_scheme.hover);
  for (int index = 0; index < menu_model->GetCount(); ++index) {
    if (menu_model->GetTypeAt(index) == MENUITEMTYPE_SUBMENU)
      StyleMenuModel(menu_model->GetSubMenuAt(index));
  }
}

void ViewsColors::ResetForTesting() {
  g_colors_computed = false;
  g_scheme = {0, 0, 0};
}

}  // namespace client
