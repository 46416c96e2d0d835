// Plain enumerations and records shared by the CEF interfaces.

#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_H_

#include <cstddef>

#include "include/base/cef_basictypes.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_views_types.h"

// Alpha is in the top byte, then red, green and blue.
typedef uint32 cef_color_t;

#define CefColorGetA(color) (((color) >> 24) & 0xFF)
#define CefColorGetR(color) (((color) >> 16) & 0xFF)
#define CefColorGetG(color) (((color) >> 8) & 0xFF)
#define CefColorGetB(color) (((color) >> 0) & 0xFF)
// Each channel is masked to 8 bits before it is shifted, so 256 becomes 0. For example, (255, 0,
// 128, 64) gives 0xFF008040, and CefColorGetG of that value gives 0x80, which is 128.
#define CefColorSetARGB(a, r, g, b)                                         \
  static_cast<cef_color_t>(                                                 \
      ((unsigned(a) & 0xFF) << 24) | ((unsigned(r) & 0xFF) << 16) |         \
      ((unsigned(g) & 0xFF) << 8) | ((unsigned(b) & 0xFF) << 0))

// LOGSEVERITY_DEBUG is the same value as LOGSEVERITY_VERBOSE (1), so INFO through FATAL run from 2
// to 5. LOGSEVERITY_DISABLE (99) stands apart from that order.
typedef enum {
  LOGSEVERITY_DEFAULT,
  LOGSEVERITY_VERBOSE,
  LOGSEVERITY_DEBUG = LOGSEVERITY_VERBOSE,
  LOGSEVERITY_INFO,
  LOGSEVERITY_WARNING,
  LOGSEVERITY_ERROR,
  LOGSEVERITY_FATAL,
  LOGSEVERITY_DISABLE = 99
} cef_log_severity_t;

typedef enum {
  TID_UI,
  TID_FILE,
  TID_IO,
  TID_RENDERER,
} cef_thread_id_t;

typedef enum {
  PID_BROWSER,
  PID_RENDERER,
} cef_process_id_t;

// VTYPE_INVALID is 0, so a zero-filled type reads as invalid.
typedef enum {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
  VTYPE_BINARY,
  VTYPE_DICTIONARY,
  VTYPE_LIST,
} cef_value_type_t;

// Flags that are ORed together; JSON_PARSER_RFC (0) sets none.
typedef enum {
  JSON_PARSER_RFC = 0,
  JSON_PARSER_ALLOW_TRAILING_COMMAS = 1 << 0,
} cef_json_parser_options_t;

typedef enum {
  JSON_NO_ERROR = 0,
  JSON_INVALID_ESCAPE,
  JSON_SYNTAX_ERROR,
  JSON_UNEXPECTED_TOKEN,
  JSON_TRAILING_COMMA,
  JSON_TOO_MUCH_NESTING,
  JSON_UNEXPECTED_DATA_AFTER_ROOT,
  JSON_UNSUPPORTED_ENCODING,
  JSON_UNQUOTED_DICTIONARY_KEY,
  // One past the last code, so it equals the number of codes before it: 9.
  JSON_PARSE_ERROR_COUNT
} cef_json_parser_error_t;

typedef enum {
  PK_DIR_CURRENT,
  PK_DIR_EXE,
  PK_DIR_MODULE,
  PK_DIR_TEMP,
  PK_FILE_EXE,
  PK_FILE_MODULE,
  PK_LOCAL_APP_DATA,
  PK_USER_DATA,
  PK_DIR_RESOURCES,
} cef_path_key_t;

// Bit flags; a value may combine several with |.
typedef enum {
  V8_ACCESS_CONTROL_DEFAULT = 0,
  V8_ACCESS_CONTROL_ALL_CAN_READ = 1,
  V8_ACCESS_CONTROL_ALL_CAN_WRITE = 1 << 1,
  V8_ACCESS_CONTROL_PROHIBITS_OVERWRITING = 1 << 2
} cef_v8_accesscontrol_t;

// Bit flags, for example READONLY | DONTDELETE = 1 | 4 = 5.
typedef enum {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,
  V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2
} cef_v8_propertyattribute_t;

// Modifier keys, mouse buttons and key location of an input event.
typedef enum {
  // Control plus Shift gives 2 | 4 = 6. Bit 7 has no name here.
  EVENTFLAG_NONE = 0,
  EVENTFLAG_CAPS_LOCK_ON = 1 << 0,
  EVENTFLAG_SHIFT_DOWN = 1 << 1,
  EVENTFLAG_CONTROL_DOWN = 1 << 2,
  EVENTFLAG_ALT_DOWN = 1 << 3,
  EVENTFLAG_LEFT_MOUSE_BUTTON = 1 << 4,
  EVENTFLAG_MIDDLE_MOUSE_BUTTON = 1 << 5,
  EVENTFLAG_RIGHT_MOUSE_BUTTON = 1 << 6,
  EVENTFLAG_NUM_LOCK_ON = 1 << 8,
  EVENTFLAG_IS_KEY_PAD = 1 << 9,
  EVENTFLAG_IS_LEFT = 1 << 10,
  EVENTFLAG_IS_RIGHT = 1 << 11,
} cef_event_flags_t;

// Command ids of the default context-menu items; ids from
// MENU_ID_USER_FIRST to MENU_ID_USER_LAST are the application's.
typedef enum {
  // The ids come in groups: navigation from 100, editing from 110, and find, print and source from
  // 130.
  MENU_ID_BACK = 100,
  MENU_ID_FORWARD = 101,
  MENU_ID_RELOAD = 102,
  MENU_ID_RELOAD_NOCACHE = 103,
  MENU_ID_STOPLOAD = 104,
  MENU_ID_UNDO = 110,
  MENU_ID_REDO = 111,
  MENU_ID_CUT = 112,
  MENU_ID_COPY = 113,
  MENU_ID_PASTE = 114,
  MENU_ID_DELETE = 115,
  MENU_ID_SELECT_ALL = 116,
  MENU_ID_FIND = 130,
  MENU_ID_PRINT = 131,
  MENU_ID_VIEW_SOURCE = 132,
  MENU_ID_USER_FIRST = 26500,
  MENU_ID_USER_LAST = 28500,
} cef_menu_id_t;

// `size` holds the record's size. The cef_string_t fields are written through CefString, and
// `background_color` is packed ARGB.
typedef struct _cef_settings_t {
  size_t size;
  int no_sandbox;
  cef_string_t browser_subprocess_path;
  int multi_threaded_message_loop;
  int external_message_pump;
  int windowless_rendering_enabled;
  int command_line_args_disabled;
  cef_string_t cache_path;
  cef_string_t user_agent;
  cef_log_severity_t log_severity;
  int remote_debugging_port;
  cef_color_t background_color;
  cef_string_t application_client_id_for_file_scanning;
} cef_settings_t;

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_H_
