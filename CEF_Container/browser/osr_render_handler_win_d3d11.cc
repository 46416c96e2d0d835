/*
 * Draws browser frames that arrive as GPU-shared textures through a Direct3D 11 composition on the
 * window. A full-frame BrowserLayer holds the view, and while a popup is shown a PopupLayer sits
 * above it; each layer keeps a frame buffer that opens the texture named by a share handle.
 * OnAcceleratedPaint sends each handle to the layer for its paint type and then calls Render,
 * which sizes the composition and swap chain to the view texture, clears, draws the layers and
 * presents. Initialize must succeed before any other call, because the other methods use the
 * device, swap chain, composition and view layer without checking them.
 */
#include "CEF_Container/browser/osr_render_handler_win_d3d11.h"

namespace client {

BrowserLayer::BrowserLayer(const std::shared_ptr<d3d11::Device>& device)
    : d3d11::Layer(device, true), frame_buffer_(device) {}

void BrowserLayer::Render(const std::shared_ptr<d3d11::Context>& context) {
  // The texture comes only from OnAcceleratedPaint, through frame_buffer(), so the layer draws
  // whatever handle it opened last.
  RenderTexture(context, frame_buffer_.GetTexture());
}

PopupLayer::PopupLayer(const std::shared_ptr<d3d11::Device>& device) : BrowserLayer(device) {}

void PopupLayer::SetBounds(const CefRect& rect) {
  std::shared_ptr<d3d11::Composition> composition = GetComposition();
  // A popup that is in no composition, or in one with zero width or height, keeps its earlier
  // rectangles, which also keeps the divisions below off zero.
  if (!composition || composition->width() == 0 || composition->height() == 0)
    return;
  const int frame_width = composition->width();
  const int frame_height = composition->height();
  // The requested rectangle is kept next to the placed one so the offsets can report how far
  // placement moved it: in an 800 x 600 frame, 750,30 of 100 x 50 is placed at 700,30, an x offset
  // of 50.
  requested_ = rect;
  placed_ = PlacePopupInFrame(rect, frame_width, frame_height);
  // Move takes fractions of the frame: that placement gives 0.875, 0.05, 0.125 and about 0.083.
  Move(static_cast<float>(placed_.x) / static_cast<float>(frame_width),
       static_cast<float>(placed_.y) / static_cast<float>(frame_height),
       static_cast<float>(placed_.width) / static_cast<float>(frame_width),
       static_cast<float>(placed_.height) / static_cast<float>(frame_height));
}

bool PopupLayer::Contains(int x, int y) const {
  // The point is in frame pixels and is tested against where the popup is drawn, not where the
  // browser asked for it.
  return RectContainsPoint(placed_, x, y);
}

OsrRenderHandlerWinD3D11::OsrRenderHandlerWinD3D11(const OsrRenderSettings& settings, HWND hwnd)
    : OsrRenderHandlerWin(settings, hwnd) {}

OsrRenderHandlerWinD3D11::~OsrRenderHandlerWinD3D11() {
  // The layers go before the composition that holds them, and the device goes last.
  popup_layer_.reset();
  browser_layer_.reset();
  composition_.reset();
  swap_chain_.reset();
  device_.reset();
}

bool OsrRenderHandlerWinD3D11::Initialize(CefRefPtr<CefBrowser> browser, int width, int height) {
  device_ = d3d11::Device::Create();
  if (!device_)
    return false;
  swap_chain_ = device_->CreateSwapChain(hwnd());
  if (!swap_chain_)
    return false;

  browser_layer_ = std::make_shared<BrowserLayer>(device_);
  // The composition starts at the window's client size; Render replaces this with the view
  // texture's size once a texture has been opened.
  composition_ = std::make_shared<d3d11::Composition>(device_, width, height);
  composition_->AddLayer(browser_layer_);
  // The view layer covers the whole frame, whatever size the frame later takes.
  browser_layer_->Move(0.0f, 0.0f, 1.0f, 1.0f);

  // The browser is set only once every object used for drawing exists.
  SetBrowser(browser);
  return true;
}

// This renderer draws the page flat, so rotation is accepted and ignored.
void OsrRenderHandlerWinD3D11::SetRotation(float, float) {}

void OsrRenderHandlerWinD3D11::AdjustRotation(float, float) {}

// False while no popup is shown, and also before its first size.
bool OsrRenderHandlerWinD3D11::IsOverPopup(int x, int y) {
  return popup_layer_ && popup_layer_->Contains(x, y);
}

int OsrRenderHandlerWinD3D11::GetPopupOffsetX() {
  // While no popup is shown the offset is 0, so callers' coordinates pass through unchanged.
  return popup_layer_ ? popup_layer_->GetOffsetX() : 0;
}

int OsrRenderHandlerWinD3D11::GetPopupOffsetY() {
  return popup_layer_ ? popup_layer_->GetOffsetY() : 0;
}

void OsrRenderHandlerWinD3D11::OnPopupShow(CefRefPtr<CefBrowser>, bool show) {
  // A show while a popup is up replaces it: the old layer must not stay
  // drawn.
  if (popup_layer_)
    composition_->RemoveLayer(popup_layer_);
  // The layer is also dropped on a show, so a second show starts with no bounds and no texture.
  popup_layer_.reset();
  if (show) {
    // The new layer has no bounds until OnPopupSize and no texture until a PET_POPUP paint.
    popup_layer_ = std::make_shared<PopupLayer>(device_);
    composition_->AddLayer(popup_layer_);
  } else {
    // A hide draws at once, without the popup, because nothing else may paint the area it covered.
    Render();
  }
}

void OsrRenderHandlerWinD3D11::OnPopupSize(CefRefPtr<CefBrowser>, const CefRect& rect) {
  if (popup_layer_)
    popup_layer_->SetBounds(rect);
}

// Frames arrive here only as shared textures, so memory paints are dropped.
void OsrRenderHandlerWinD3D11::OnPaint(CefRefPtr<CefBrowser>, CefRenderHandler::PaintElementType,
                                       const CefRenderHandler::RectList&, const void*, int, int) {
}

void OsrRenderHandlerWinD3D11::OnAcceleratedPaint(CefRefPtr<CefBrowser>,
                                                  CefRenderHandler::PaintElementType type,
                                                  const CefRenderHandler::RectList&,
                                                  void* share_handle) {
  BrowserLayer* layer = browser_layer_.get();
  if (type == PET_POPUP) {
    // A popup paint that was not announced has nowhere to go.
    if (!popup_layer_)
      return;
    layer = popup_layer_.get();
  }
  // If the handle cannot be opened, the layer is left without a texture, and the frame is still
  // drawn.
  layer->frame_buffer().UpdateSharedTexture(share_handle);
  // Each paint redraws and presents the whole frame, with the view and the popup together.
  Render();
}

void OsrRenderHandlerWinD3D11::Render() {
  std::shared_ptr<d3d11::Context> context = device_->immediate_context();
  swap_chain_->Bind(context);

  // The composition and swap chain follow the view texture on every frame: a 300 x 200 texture
  // makes both 300 x 200, whatever the window's size.
  if (std::shared_ptr<d3d11::Texture2D> view = browser_layer_->frame_buffer().GetTexture()) {
    // The swap chain follows the browser's frame size, not the window's.
    const int width = view->GetWidth();
    const int height = view->GetHeight();
    composition_->Resize(width, height);
    swap_chain_->Resize(width, height);
  }

  swap_chain_->Clear(0.0f, 0.0f, 1.0f, 1.0f);
  // Drawing needs the back buffer's view, which a failed resize takes away.
  if (swap_chain_->has_render_target())
    composition_->Render(context);
  swap_chain_->Present(send_begin_frame() ? 0 : 1);
}

}  // namespace client
