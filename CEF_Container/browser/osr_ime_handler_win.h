// The input method of an off-screen child window. The browser has no window
// for IMM32 to place its composition and candidate windows by, so this
// reads the composition and result strings from the child window's input
// context, turns clause and attribute data into underlines, and places the
// candidate window at the character bounds the browser reports. UI thread.

#ifndef CEF_CONTAINER_BROWSER_OSR_IME_HANDLER_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_IME_HANDLER_WIN_H_

#include <windows.h>

#include <cstdint>
#include <vector>

#include "include/cef_render_handler.h"

namespace client {

// The underlines of a composition of `text_length` characters: one per pair
// of neighbouring `clause_offsets`, thick inside the target clause, or,
// without clauses, thin before the target, thick on it and thin after it.
// The target is the first run of `attributes` bytes that are 1 or 3
// (ATTR_TARGET_CONVERTED, ATTR_TARGET_NOTCONVERTED); without attributes
// there is none.
std::vector<CefCompositionUnderline> CompositionUnderlines(
    int text_length, const std::vector<uint8_t>& attributes,
    const std::vector<uint32_t>& clause_offsets);

class OsrImeHandlerWin {
 public:
  explicit OsrImeHandlerWin(HWND hwnd);
  virtual ~OsrImeHandlerWin();

  // Gives the window its default input context.
  virtual void EnableIME();
  // Completes a composition under way, then takes the input context away.
  virtual void DisableIME();
  // Cancels a composition under way.
  virtual void CancelIME();

  // The system caret some input languages place their windows by.
  void CreateImeWindow();
  void DestroyImeWindow();
  void ResetComposition();
  // Places the candidate window at the caret's character, when the window
  // has the keyboard focus.
  void MoveImeWindow();
  void UpdateCaretPosition(int index);
  // `bounds` in pixels of the window, one per character of `range`.
  void ChangeCompositionRange(const CefRange& range, const std::vector<CefRect>& bounds);

  // The result string of a WM_IME_COMPOSITION; false when `lparam` names
  // none or there is no input context.
  bool GetResult(LPARAM lparam, CefString& result);
  // The composition string with its underlines and caret start; false as
  // above.
  bool GetComposition(LPARAM lparam, CefString& composition_text,
                      std::vector<CefCompositionUnderline>& underlines, int& composition_start);

  bool is_composing() const { return is_composing_; }

 private:
  // The string of `type` (GCS_RESULTSTR, GCS_COMPSTR) when `lparam` has it.
  static bool GetString(HIMC imc, LPARAM lparam, DWORD type, CefString& result);
  static void GetCompositionInfo(HIMC imc, LPARAM lparam, int text_length,
                                 std::vector<CefCompositionUnderline>& underlines,
                                 int& composition_start);
  int PrimaryLanguage() const { return input_language_id_ & 0x3ff; }

  bool is_composing_ = false;
  std::vector<CefRect> composition_bounds_;
  // The user default: none of the languages with caret rules below.
  const LANGID input_language_id_ = LANG_USER_DEFAULT;
  bool system_caret_ = false;
  int cursor_index_ = -1;
  CefRange composition_range_;
  const HWND hwnd_;

  OsrImeHandlerWin(const OsrImeHandlerWin&) = delete;
  void operator=(const OsrImeHandlerWin&) = delete;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_IME_HANDLER_WIN_H_
