// A top-level window of CEF's Views framework: a panel with a native
// window. UI thread.

#ifndef CEF_INCLUDE_VIEWS_CEF_WINDOW_H_
#define CEF_INCLUDE_VIEWS_CEF_WINDOW_H_

#include <vector>

#include "include/cef_image.h"
#include "include/cef_menu_model.h"
#include "include/views/cef_panel.h"
#include "include/views/cef_window_delegate.h"

class CefWindow : public CefPanel {
 public:
  // A new, hidden window; `delegate` hears OnWindowCreated before this
  // returns.
  static CefRefPtr<CefWindow> CreateTopLevelWindow(CefRefPtr<CefWindowDelegate> delegate);

  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Centres a window of `size` on its display.
  virtual void CenterWindow(const CefSize& size) = 0;
  // Asks the delegate's CanClose first.
  virtual void Close() = 0;
  virtual bool IsClosed() = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
  virtual bool IsActive() = 0;
  virtual void BringToTop() = 0;
  virtual void SetAlwaysOnTop(bool on_top) = 0;
  virtual bool IsAlwaysOnTop() = 0;
  virtual void Maximize() = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual void SetFullscreen(bool fullscreen) = 0;
  virtual bool IsMaximized() = 0;
  virtual bool IsMinimized() = 0;
  virtual bool IsFullscreen() = 0;
  virtual void SetTitle(const CefString& title) = 0;
  virtual CefString GetTitle() = 0;
  virtual void SetWindowIcon(CefRefPtr<CefImage> image) = 0;
  virtual CefRefPtr<CefImage> GetWindowIcon() = 0;
  virtual void SetWindowAppIcon(CefRefPtr<CefImage> image) = 0;
  virtual CefRefPtr<CefImage> GetWindowAppIcon() = 0;
  virtual void ShowMenu(CefRefPtr<CefMenuModel> menu_model, const CefPoint& screen_point,
                        cef_menu_anchor_position_t anchor_position) = 0;
  // Closes the menu the window shows, if any.
  virtual void CancelMenu() = 0;
  virtual CefRect GetClientAreaBoundsInScreen() = 0;
  // Regions in window coordinates.
  virtual void SetDraggableRegions(const std::vector<CefDraggableRegion>& regions) = 0;
  virtual HWND GetWindowHandle() = 0;
  virtual void SetAccelerator(int command_id, int key_code, bool shift_pressed, bool ctrl_pressed,
                              bool alt_pressed) = 0;
  virtual void RemoveAccelerator(int command_id) = 0;
  virtual void RemoveAllAccelerators() = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_WINDOW_H_
