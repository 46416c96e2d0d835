// The off-screen window's renderer when the browser shares its frames as GPU
// textures: it opens each shared texture on a Direct3D 11 device of its own
// and draws the view, with an open popup over it, into a swap chain on the
// window. CEF UI thread only.

#ifndef CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_D3D11_H_
#define CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_D3D11_H_

#include <memory>

#include "CEF_Container/browser/osr_d3d11_win.h"
#include "CEF_Container/browser/osr_render_handler_win.h"

namespace client {

// The browser's view: the texture it last shared, over the layer's bounds.
class BrowserLayer : public d3d11::Layer {
 public:
  explicit BrowserLayer(const std::shared_ptr<d3d11::Device>& device);

  void Render(const std::shared_ptr<d3d11::Context>& context) override;

  d3d11::FrameBuffer& frame_buffer() { return frame_buffer_; }

 private:
  d3d11::FrameBuffer frame_buffer_;
};

// A popup such as a drop-down list, kept inside the composition's frame.
class PopupLayer : public BrowserLayer {
 public:
  explicit PopupLayer(const std::shared_ptr<d3d11::Device>& device);

  // `rect` in view pixels, as the browser asks for it; placed inside the
  // frame (PlacePopupInFrame). Does nothing outside a composition or while
  // the composition has no size.
  void SetBounds(const CefRect& rect);
  bool Contains(int x, int y) const;
  // Requested position minus placed position.
  int GetOffsetX() const { return requested_.x - placed_.x; }
  int GetOffsetY() const { return requested_.y - placed_.y; }

 private:
  CefRect requested_;
  CefRect placed_;
};

class OsrRenderHandlerWinD3D11 : public OsrRenderHandlerWin {
 public:
  OsrRenderHandlerWinD3D11(const OsrRenderSettings& settings, HWND hwnd);
  ~OsrRenderHandlerWinD3D11() override;

  // Once, right after construction, with the window's client size. False
  // when no device or no swap chain on the window can be made; such a
  // handler is only destroyed.
  bool Initialize(CefRefPtr<CefBrowser> browser, int width, int height);

  void SetRotation(float angle_x, float angle_y) override;
  void AdjustRotation(float delta_x, float delta_y) override;
  bool IsOverPopup(int x, int y) override;
  int GetPopupOffsetX() override;
  int GetPopupOffsetY() override;
  void OnPopupShow(CefRefPtr<CefBrowser> browser, bool show) override;
  void OnPopupSize(CefRefPtr<CefBrowser> browser, const CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
               const CefRenderHandler::RectList& dirty_rects, const void* buffer, int width,
               int height) override;
  void OnAcceleratedPaint(CefRefPtr<CefBrowser> browser, CefRenderHandler::PaintElementType type,
                          const CefRenderHandler::RectList& dirty_rects,
                          void* share_handle) override;

 protected:
  // One frame at the size of the view's texture: cleared to opaque blue,
  // the layers drawn over it, presented. Without a view texture (none shared
  // yet, or it failed to open) the frame is blue at the current size.
  void Render() override;

 private:
  std::shared_ptr<d3d11::Device> device_;
  std::shared_ptr<d3d11::SwapChain> swap_chain_;
  std::shared_ptr<d3d11::Composition> composition_;
  std::shared_ptr<BrowserLayer> browser_layer_;
  // Null while no popup is shown.
  std::shared_ptr<PopupLayer> popup_layer_;
};

}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_RENDER_HANDLER_WIN_D3D11_H_
