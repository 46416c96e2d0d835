/*
 * Keeps a page's URL, title and a bounded tail of console lines, and paints them as single-line
 * GDI text. StartPage resets the title and console for a new URL, and AddConsoleLine drops the
 * oldest line past kConsoleLinesKept. Paint fits the title, the URL and then the newest console
 * lines into the area's height, and stores what it drew for LastPainted.
 */
#include "standins/cef/src/page_text.h"

#include <algorithm>

#include "standins/cef/src/utf.h"

namespace cefstandin {

namespace {

const int kMargin = 8;

// A weighted luminance from 0 to 255 picks light or dark text. For example, pure blue RGB(0,0,255)
// gives 114*255/1000 = 29, which is below 128, so the text is light grey.
COLORREF TextColorOn(COLORREF background) {
  const int luminance = (299 * GetRValue(background) + 587 * GetGValue(background) +
                         114 * GetBValue(background)) / 1000;
  return luminance < 128 ? RGB(235, 235, 235) : RGB(20, 20, 20);
}

}  // namespace

void PageText::StartPage(const std::string& url) {
  url_ = url;
  title_.clear();
  console_.clear();
}

void PageText::SetTitle(const std::string& title) { title_ = title; }

void PageText::AddConsoleLine(const std::string& line) {
  console_.push_back(line);
  // At most kConsoleLinesKept lines are held, so the 51st line pushes out the oldest.
  if (console_.size() > kConsoleLinesKept) console_.pop_front();
}

void PageText::Paint(HDC dc, const RECT& area, COLORREF background) {
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  // A height of at least 1 keeps the division on the next line from dividing by zero.
  const int line_height = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  // Rows that fit between the top and bottom margins. With a 100-pixel area and 16-pixel lines,
  // that is (100-16)/16 = 5 rows. An area shorter than both margins gives 0.
  const int fitting = std::max(0, static_cast<int>(area.bottom - area.top - 2 * kMargin) / line_height);

  std::vector<std::string> lines = {title_, url_};
  // The title and URL take the first two rows and the console gets the rest. With 5 rows, the 3
  // newest console lines are shown.
  const size_t console_room = fitting > 2 ? static_cast<size_t>(fitting - 2) : 0;
  const size_t shown = std::min(console_room, console_.size());
  lines.insert(lines.end(), console_.end() - static_cast<std::ptrdiff_t>(shown), console_.end());
  // When fewer than two rows fit, the URL and then the title are dropped, so nothing is drawn past
  // the area.
  lines.resize(std::min(lines.size(), static_cast<size_t>(fitting)));

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, TextColorOn(background));
  RECT line_rect = {area.left + kMargin, area.top + kMargin, area.right - kMargin, 0};
  for (const std::string& line : lines) {
    line_rect.bottom = line_rect.top + line_height;
    const std::wstring text = Utf8ToWide(line);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line_rect,
              DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT | DT_TOP);
    line_rect.top = line_rect.bottom;
  }
  // The caller's font is put back into the DC.
  SelectObject(dc, old_font);
  last_painted_ = lines;
}

}  // namespace cefstandin
