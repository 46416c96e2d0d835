// Enumerations and records of menus and of the Views framework.

#ifndef CEF_INCLUDE_INTERNAL_CEF_VIEWS_TYPES_H_
#define CEF_INCLUDE_INTERNAL_CEF_VIEWS_TYPES_H_

// The kinds of menu item; MENUITEMTYPE_NONE is 0.
typedef enum {
  MENUITEMTYPE_NONE,
  MENUITEMTYPE_COMMAND,
  MENUITEMTYPE_CHECK,
  MENUITEMTYPE_RADIO,
  MENUITEMTYPE_SEPARATOR,
  MENUITEMTYPE_SUBMENU,
} cef_menu_item_type_t;

typedef enum {
  CEF_MENU_COLOR_TEXT,
  CEF_MENU_COLOR_TEXT_HOVERED,
  CEF_MENU_COLOR_TEXT_ACCELERATOR,
  CEF_MENU_COLOR_TEXT_ACCELERATOR_HOVERED,
  CEF_MENU_COLOR_BACKGROUND,
  CEF_MENU_COLOR_BACKGROUND_HOVERED,
  // One past the last colour kind, so it equals the number of kinds (6) and can size an array
  // indexed by this enum.
  CEF_MENU_COLOR_COUNT,
} cef_menu_color_type_t;

typedef enum {
  CEF_MENU_ANCHOR_TOPLEFT,
  CEF_MENU_ANCHOR_TOPRIGHT,
  CEF_MENU_ANCHOR_BOTTOMCENTER,
} cef_menu_anchor_position_t;

typedef enum {
  CEF_BUTTON_STATE_NORMAL,
  CEF_BUTTON_STATE_HOVERED,
  CEF_BUTTON_STATE_PRESSED,
  CEF_BUTTON_STATE_DISABLED,
} cef_button_state_t;

typedef enum {
  CEF_HORIZONTAL_ALIGNMENT_LEFT,
  CEF_HORIZONTAL_ALIGNMENT_CENTER,
  CEF_HORIZONTAL_ALIGNMENT_RIGHT,
} cef_horizontal_alignment_t;

typedef enum {
  CEF_MAIN_AXIS_ALIGNMENT_START,
  CEF_MAIN_AXIS_ALIGNMENT_CENTER,
  CEF_MAIN_AXIS_ALIGNMENT_END,
} cef_main_axis_alignment_t;

typedef enum {
  CEF_CROSS_AXIS_ALIGNMENT_STRETCH,
  CEF_CROSS_AXIS_ALIGNMENT_START,
  CEF_CROSS_AXIS_ALIGNMENT_CENTER,
  CEF_CROSS_AXIS_ALIGNMENT_END,
} cef_cross_axis_alignment_t;

// The constructor takes the sides in the order top, left, bottom, right: CefInsets(1, 2, 3, 4)
// sets top 1, left 2, bottom 3 and right 4.
class CefInsets {
 public:
  CefInsets() : top(0), left(0), bottom(0), right(0) {}
  CefInsets(int top, int left, int bottom, int right)
      : top(top), left(left), bottom(bottom), right(right) {}
  int top, left, bottom, right;
};

// Every field 0 unless set: vertical, no spacing, no insets, children
// stretched across.
class CefBoxLayoutSettings {
 public:
  // Nonzero places the children in a row; 0 places them in a column.
  int horizontal = 0;
  int inside_border_horizontal_spacing = 0;
  int inside_border_vertical_spacing = 0;
  CefInsets inside_border_insets;
  int between_child_spacing = 0;
  cef_main_axis_alignment_t main_axis_alignment = CEF_MAIN_AXIS_ALIGNMENT_START;
  cef_cross_axis_alignment_t cross_axis_alignment = CEF_CROSS_AXIS_ALIGNMENT_STRETCH;
  // The smallest size along the cross axis; 0 sets no minimum.
  int minimum_cross_axis_size = 0;
  // The flex weight of a child that has none of its own; 0 keeps such children at their preferred
  // size.
  int default_flex = 0;
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_VIEWS_TYPES_H_
