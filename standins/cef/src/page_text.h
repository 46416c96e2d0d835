// What a browser's window shows of its page. The stand-in renders no HTML:
// the window paints the page's title, its URL and its last console lines as
// plain text, so a person running the program sees that the page is alive.
// UI thread.

#ifndef STANDINS_CEF_SRC_PAGE_TEXT_H_
#define STANDINS_CEF_SRC_PAGE_TEXT_H_

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace cefstandin {

class PageText {
 public:
  // Console lines kept; a window shows as many of the newest as fit.
  static constexpr size_t kConsoleLinesKept = 50;

  // A new page: its URL, no title yet, no console lines.
  void StartPage(const std::string& url);
  void SetTitle(const std::string& title);
  void AddConsoleLine(const std::string& line);

  // Draws the title, the URL and the newest console lines that fit, one to
  // a line from the top of `area`, in a colour that stands out from
  // `background`. The lines drawn are remembered for LastPainted().
  void Paint(HDC dc, const RECT& area, COLORREF background);
  const std::vector<std::string>& LastPainted() const { return last_painted_; }

 private:
  std::string title_;
  std::string url_;
  std::deque<std::string> console_;
  std::vector<std::string> last_painted_;
};

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_PAGE_TEXT_H_
