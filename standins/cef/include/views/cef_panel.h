// A view that holds other views, placed by its layout (a fill layout until
// another is set).

#ifndef CEF_INCLUDE_VIEWS_CEF_PANEL_H_
#define CEF_INCLUDE_VIEWS_CEF_PANEL_H_

#include "include/views/cef_box_layout.h"
#include "include/views/cef_fill_layout.h"
#include "include/views/cef_layout.h"
#include "include/views/cef_panel_delegate.h"
#include "include/views/cef_view.h"

class CefWindow;

class CefPanel : public CefView {
 public:
  static CefRefPtr<CefPanel> CreatePanel(CefRefPtr<CefPanelDelegate> delegate);

  virtual CefRefPtr<CefWindow> AsWindow() = 0;
  virtual CefRefPtr<CefFillLayout> SetToFillLayout() = 0;
  virtual CefRefPtr<CefBoxLayout> SetToBoxLayout(const CefBoxLayoutSettings& settings) = 0;
  virtual CefRefPtr<CefLayout> GetLayout() = 0;
  // Places the children now.
  virtual void Layout() = 0;
  // A view has one parent: adding it elsewhere takes it from the old one.
  virtual void AddChildView(CefRefPtr<CefView> view) = 0;
  virtual void AddChildViewAt(CefRefPtr<CefView> view, int index) = 0;
  virtual void ReorderChildView(CefRefPtr<CefView> view, int index) = 0;
  virtual void RemoveChildView(CefRefPtr<CefView> view) = 0;
  virtual void RemoveAllChildViews() = 0;
  virtual size_t GetChildViewCount() = 0;
  virtual CefRefPtr<CefView> GetChildViewAt(int index) = 0;
};

#endif  // CEF_INCLUDE_VIEWS_CEF_PANEL_H_
