// What a top-level window asks of and tells its owner, on the UI thread.

#ifndef CEF_INCLUDE_VIEWS_CEF_WINDOW_DELEGATE_H_
#define CEF_INCLUDE_VIEWS_CEF_WINDOW_DELEGATE_H_

#include "include/cef_keyboard_handler.h"
#include "include/views/cef_panel_delegate.h"

class CefWindow;

class CefWindowDelegate : public CefPanelDelegate {
 public:
  // Inside CefWindow::CreateTopLevelWindow, before it returns.
  virtual void OnWindowCreated(CefRefPtr<CefWindow> /*window*/) {}
  // The native window is gone; the window's views are released next.
  virtual void OnWindowDestroyed(CefRefPtr<CefWindow> /*window*/) {}
  // A parent makes this an owned window; `is_menu` and `can_activate_menu`
  // describe a menu-like window.
  virtual CefRefPtr<CefWindow> GetParentWindow(CefRefPtr<CefWindow> /*window*/, bool* /*is_menu*/,
                                               bool* /*can_activate_menu*/) {
    return nullptr;
  }
  virtual bool IsFrameless(CefRefPtr<CefWindow> /*window*/) { return false; }
  virtual bool CanResize(CefRefPtr<CefWindow> /*window*/) { return true; }
  virtual bool CanMaximize(CefRefPtr<CefWindow> /*window*/) { return true; }
  virtual bool CanMinimize(CefRefPtr<CefWindow> /*window*/) { return true; }
  // Asked before the window closes; false keeps it.
  virtual bool CanClose(CefRefPtr<CefWindow> /*window*/) { return true; }
  // A key registered with CefWindow::SetAccelerator; true when handled.
  virtual bool OnAccelerator(CefRefPtr<CefWindow> /*window*/, int /*command_id*/) { return false; }
  // A key no view handled; true when handled.
  virtual bool OnKeyEvent(CefRefPtr<CefWindow> /*window*/, const CefKeyEvent& /*event*/) {
    return false;
  }
};

#endif  // CEF_INCLUDE_VIEWS_CEF_WINDOW_DELEGATE_H_
