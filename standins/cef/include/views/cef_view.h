// The base of every view: an element of a window's tree with an id, bounds
// relative to its parent, and visible, enabled and focusable states. UI
// thread.

#ifndef CEF_INCLUDE_VIEWS_CEF_VIEW_H_
#define CEF_INCLUDE_VIEWS_CEF_VIEW_H_

#include "include/cef_base.h"
#include "include/views/cef_view_delegate.h"

class CefBrowserView;
class CefButton;
class CefPanel;
class CefTextfield;
class CefWindow;

class CefView : public CefBaseRefCounted {
 public:
  virtual CefRefPtr<CefBrowserView> AsBrowserView() = 0;
  virtual CefRefPtr<CefButton> AsButton() = 0;
  virtual CefRefPtr<CefPanel> AsPanel() = 0;
  virtual CefRefPtr<CefTextfield> AsTextfield() = 0;
  virtual CefString GetTypeString() = 0;
  virtual bool IsValid() = 0;
  // In a window's tree.
  virtual bool IsAttached() = 0;
  virtual bool IsSame(CefRefPtr<CefView> that) = 0;
  virtual CefRefPtr<CefViewDelegate> GetDelegate() = 0;
  // The window whose tree holds the view; null when none does.
  virtual CefRefPtr<CefWindow> GetWindow() = 0;
  virtual int GetID() = 0;
  virtual void SetID(int id) = 0;
  virtual int GetGroupID() = 0;
  virtual void SetGroupID(int group_id) = 0;
  virtual CefRefPtr<CefView> GetParentView() = 0;
  // This view or the first view below it, depth first, with `id`.
  virtual CefRefPtr<CefView> GetViewForID(int id) = 0;
  virtual void SetBounds(const CefRect& bounds) = 0;
  virtual CefRect GetBounds() = 0;
  virtual CefRect GetBoundsInScreen() = 0;
  virtual void SetSize(const CefSize& size) = 0;
  virtual CefSize GetSize() = 0;
  virtual void SetPosition(const CefPoint& position) = 0;
  virtual CefPoint GetPosition() = 0;
  virtual CefSize GetPreferredSize() = 0;
  virtual void SizeToPreferredSize() = 0;
  virtual CefSize GetMinimumSize() = 0;
  virtual CefSize GetMaximumSize() = 0;
  virtual int GetHeightForWidth(int width) = 0;
  virtual void InvalidateLayout() = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() = 0;
  virtual bool IsDrawn() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetFocusable(bool focusable) = 0;
  virtual bool IsFocusable() = 0;
  virtual bool IsAccessibilityFocusable() = 0;
  virtual void RequestFocus() = 0;
  virtual void SetBackgroundColor(cef_color_t color) = 0;
  virtual cef_color_t GetBackgroundColor() = 0;
  virtual bool ConvertPointToScreen(CefPoint& point) = 0;
  virtual bool ConvertPointFromScreen(CefPoint& point) = 0;
  virtual bool ConvertPointToWindow(CefPoint& point) = 0;
  virtual bool ConvertPointFromWindow(CefPoint& point) = 0;
  virtual bool ConvertPointToView(CefRefPtr<CefView> view, CefPoint& point) = 0;
  virtual bool ConvertPointFromView(CefRefPtr<CefView> view, CefPoint& point) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_VIEW_H_
