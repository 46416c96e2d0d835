/*
 * Bridges IMM32 input-method messages of one window to the browser's composition interface.
 * CompositionUnderlines turns clause offsets and attribute bytes into underlines. GetComposition
 * and GetResult read strings from the window's input context, and GetCompositionInfo gathers the
 * attribute, cursor and clause data passed to CompositionUnderlines. A successful composition read
 * sets is_composing_; ResetComposition clears it, and DisableIME and CancelIME call
 * ResetComposition after notifying the input method. ChangeCompositionRange and
 * UpdateCaretPosition store the bounds and caret index the browser reports, then call
 * MoveImeWindow to place the candidate window.
 */
#include "CEF_Container/browser/osr_ime_handler_win.h"

#include <imm.h>

namespace client {

namespace {

const cef_color_t kUnderlineColor = 0xFF000000;  // opaque black
const cef_color_t kUnderlineBackground = 0;      // transparent

// The IMM32 attributes of a target clause, converted or not yet converted.
bool IsTargetAttribute(uint8_t attribute) {
  return attribute == ATTR_TARGET_CONVERTED || attribute == ATTR_TARGET_NOTCONVERTED;
}

CefCompositionUnderline Underline(uint32_t from, uint32_t to, bool thick) {
  CefCompositionUnderline underline;
  underline.range = CefRange(from, to);
  underline.color = kUnderlineColor;
  underline.background_color = kUnderlineBackground;
  underline.thick = thick ? 1 : 0;
  return underline;
}

// Primary languages with caret rules.
const int kChinese = LANG_CHINESE;
const int kJapanese = LANG_JAPANESE;
const int kKorean = LANG_KOREAN;

}  // namespace

// Example: length 3 with attributes input, target converted, input and no clauses gives
// target_start 1 and target_end 2, so [0,1) thin, [1,2) thick, [2,3) thin.
std::vector<CefCompositionUnderline> CompositionUnderlines(
    int text_length, const std::vector<uint8_t>& attributes,
    const std::vector<uint32_t>& clause_offsets) {
  int target_start = text_length;
  int target_end = text_length;
  if (!attributes.empty()) {
    const int count = static_cast<int>(attributes.size());
    // With fewer attribute bytes than characters and no target byte, the target both starts and
    // ends at the attribute count and so is empty.
    target_start = count;
    for (int i = 0; i < count; ++i) {
      if (IsTargetAttribute(attributes[i])) {
        target_start = i;
        break;
      }
    }
    target_end = count;
    // The target runs from its first byte up to the first non-target byte after it, so any later
    // target run counts as non-target.
    for (int i = target_start; i < count; ++i) {
      if (!IsTargetAttribute(attributes[i])) {
        target_end = i;
        break;
      }
    }
  }

  std::vector<CefCompositionUnderline> underlines;
  // Fewer than two offsets make no clause, and the code falls through to the underlines built from
  // attributes alone.
  for (size_t i = 0; i + 1 < clause_offsets.size(); ++i) {
    const uint32_t from = clause_offsets[i];
    const uint32_t to = clause_offsets[i + 1];
    // Widened to 64 bits so that large unsigned offsets compare with the int bounds without
    // wrapping.
    const bool thick = static_cast<int64_t>(from) >= target_start &&
                       static_cast<int64_t>(to) <= target_end;
    underlines.push_back(Underline(from, to, thick));
  }
  if (!underlines.empty()) return underlines;

  // Each part is added only when it is non-empty; a length of 0 with no attributes gives no
  // underlines.
  if (target_start > 0) underlines.push_back(Underline(0, target_start, false));
  if (target_end > target_start) underlines.push_back(Underline(target_start, target_end, true));
  if (target_end < text_length) underlines.push_back(Underline(target_end, text_length, false));
  return underlines;
}

OsrImeHandlerWin::OsrImeHandlerWin(HWND hwnd) : hwnd_(hwnd) {}

OsrImeHandlerWin::~OsrImeHandlerWin() { DestroyImeWindow(); }

void OsrImeHandlerWin::EnableIME() { ImmAssociateContextEx(hwnd_, nullptr, IACE_DEFAULT); }

// Completing first commits the pending text through the input method, before the call with flag 0
// below detaches the context.
void OsrImeHandlerWin::DisableIME() {
  if (is_composing_) {
    if (HIMC imc = ImmGetContext(hwnd_)) {
      ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
      ImmReleaseContext(hwnd_, imc);
    }
    ResetComposition();
  }
  ImmAssociateContextEx(hwnd_, nullptr, 0);
}

void OsrImeHandlerWin::CancelIME() {
  if (!is_composing_) return;
  if (HIMC imc = ImmGetContext(hwnd_)) {
    ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmReleaseContext(hwnd_, imc);
  }
  ResetComposition();
}

// Only for Chinese and Japanese, and only once until DestroyImeWindow; a failed CreateCaret leaves
// system_caret_ false, so the next call tries again.
void OsrImeHandlerWin::CreateImeWindow() {
  // Chinese and Japanese input methods place their windows by the caret.
  const int language = PrimaryLanguage();
  if ((language == kChinese || language == kJapanese) && !system_caret_) {
    if (CreateCaret(hwnd_, nullptr, 1, 1)) system_caret_ = true;
  }
}

void OsrImeHandlerWin::DestroyImeWindow() {
  if (!system_caret_) return;
  DestroyCaret();
  system_caret_ = false;
}

void OsrImeHandlerWin::ResetComposition() {
  is_composing_ = false;
  cursor_index_ = -1;
}

void OsrImeHandlerWin::MoveImeWindow() {
  if (GetFocus() != hwnd_) return;

  const int range_from = static_cast<int>(composition_range_.from);
  // Without a caret index the first character of the range is used. Example: a range starting at
  // 10 with caret index 12 gives location 2, the third bounds rectangle.
  int location = cursor_index_ != -1 ? cursor_index_ : range_from;
  if (location >= range_from) location -= range_from;
  // An index outside the reported bounds, including any index before bounds arrive, places
  // nothing.
  if (location < 0 || location >= static_cast<int>(composition_bounds_.size())) return;
  const CefRect& rect = composition_bounds_[location];
  int x = rect.x;
  int y = rect.y;

  HIMC imc = ImmGetContext(hwnd_);
  if (!imc) return;
  const int language = PrimaryLanguage();
  if (language == kChinese) {
    CANDIDATEFORM position = {0, CFS_CANDIDATEPOS, {x, y}, {0, 0, 0, 0}};
    ImmSetCandidateWindow(imc, &position);
  }
  if (system_caret_) {
    // Japanese gets the caret at the character's bottom edge; other languages get it at the top
    // left.
    if (language == kJapanese)
      SetCaretPos(x, y + rect.height);
    else
      SetCaretPos(x, y);
  }
  if (language == kKorean) ++y;
  // The exclusion rectangle keeps the candidate window off the character; for Korean the rectangle
  // is first moved one pixel down.
  CANDIDATEFORM exclude = {0, CFS_EXCLUDE, {x, y}, {x, y, x + rect.width, y + rect.height}};
  ImmSetCandidateWindow(imc, &exclude);
  ImmReleaseContext(hwnd_, imc);
}

void OsrImeHandlerWin::UpdateCaretPosition(int index) {
  cursor_index_ = index;
  MoveImeWindow();
}

void OsrImeHandlerWin::ChangeCompositionRange(const CefRange& range,
                                              const std::vector<CefRect>& bounds) {
  composition_range_ = range;
  composition_bounds_ = bounds;
  MoveImeWindow();
}

bool OsrImeHandlerWin::GetResult(LPARAM lparam, CefString& result) {
  HIMC imc = ImmGetContext(hwnd_);
  if (!imc) return false;
  const bool got = GetString(imc, lparam, GCS_RESULTSTR, result);
  ImmReleaseContext(hwnd_, imc);
  return got;
}

bool OsrImeHandlerWin::GetComposition(LPARAM lparam, CefString& composition_text,
                                      std::vector<CefCompositionUnderline>& underlines,
                                      int& composition_start) {
  HIMC imc = ImmGetContext(hwnd_);
  if (!imc) return false;
  const bool got = GetString(imc, lparam, GCS_COMPSTR, composition_text);
  if (got) {
    GetCompositionInfo(imc, lparam, static_cast<int>(composition_text.length()), underlines,
                       composition_start);
    is_composing_ = true;
  }
  ImmReleaseContext(hwnd_, imc);
  return got;
}

// static
bool OsrImeHandlerWin::GetString(HIMC imc, LPARAM lparam, DWORD type, CefString& result) {
  // The lparam flags tell which strings the message carries; without the flag nothing is read.
  if (!(lparam & type)) return false;
  const LONG size = ImmGetCompositionStringW(imc, type, nullptr, 0);
  if (size <= 0) return false;
  // Sizes are in bytes. Example: 6 bytes make 3 characters, plus one extra zero that ends the
  // string.
  std::vector<wchar_t> buffer(static_cast<size_t>(size) / sizeof(wchar_t) + 1, L'\0');
  ImmGetCompositionStringW(imc, type, buffer.data(), static_cast<DWORD>(size));
  result = std::wstring(buffer.data());
  return true;
}

// static
void OsrImeHandlerWin::GetCompositionInfo(HIMC imc, LPARAM lparam, int text_length,
                                          std::vector<CefCompositionUnderline>& underlines,
                                          int& composition_start) {
  underlines.clear();

  std::vector<uint8_t> attributes;
  if (lparam & GCS_COMPATTR) {
    const LONG size = ImmGetCompositionStringW(imc, GCS_COMPATTR, nullptr, 0);
    if (size > 0) {
      attributes.resize(static_cast<size_t>(size));
      ImmGetCompositionStringW(imc, GCS_COMPATTR, attributes.data(), static_cast<DWORD>(size));
    }
  }

  composition_start = 0;
  // For GCS_CURSORPOS the call's result is the caret position itself; the position stays 0 when
  // the caret is not to move.
  if ((lparam & GCS_CURSORPOS) && !(lparam & CS_NOMOVECARET))
    composition_start = ImmGetCompositionStringW(imc, GCS_CURSORPOS, nullptr, 0);

  std::vector<uint32_t> clauses;
  if (lparam & GCS_COMPCLAUSE) {
    const LONG size = ImmGetCompositionStringW(imc, GCS_COMPCLAUSE, nullptr, 0);
    // Sizes are bytes, 4 per offset; a buffer shorter than one offset is ignored.
    if (size >= static_cast<LONG>(sizeof(uint32_t))) {
      clauses.resize(static_cast<size_t>(size) / sizeof(uint32_t));
      ImmGetCompositionStringW(imc, GCS_COMPCLAUSE, clauses.data(),
                               static_cast<DWORD>(clauses.size() * sizeof(uint32_t)));
    }
  }

  underlines = CompositionUnderlines(text_length, attributes, clauses);
}

}  // namespace client
