// Small wrappers over Direct3D 11 and DXGI for the off-screen window's
// Direct3D 11 renderer: a device with its immediate context, a swap chain on
// a window, textures opened from the handles a windowless browser shares,
// the one pass-through effect, textured quads, and an ordered list of layers
// drawn over each other.
//
// Every wrapper is held by shared ownership and takes over the COM reference
// it is given. Members whose creation failed stay null and are tested before
// use. CEF UI thread only; nothing is locked.

#ifndef CEF_CONTAINER_BROWSER_OSR_D3D11_WIN_H_
#define CEF_CONTAINER_BROWSER_OSR_D3D11_WIN_H_

#include <d3d11.h>
#include <d3dcompiler.h>
#include <windows.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

namespace client {
namespace d3d11 {

using Microsoft::WRL::ComPtr;

class Composition;
class Effect;
class Geometry;
class SwapChain;
class Texture2D;

// The device's immediate context.
class Context {
 public:
  explicit Context(ComPtr<ID3D11DeviceContext> context);

  operator ID3D11DeviceContext*() const { return context_.Get(); }

 private:
  const ComPtr<ID3D11DeviceContext> context_;

  Context(const Context&) = delete;
  void operator=(const Context&) = delete;
};

class Device {
 public:
  // Loads the shader compiler from the system folder only, never from beside
  // the program or the working folder; without it effects have no shaders.
  Device(ComPtr<ID3D11Device> device, ComPtr<ID3D11DeviceContext> immediate_context);

  // A hardware device at feature level 11_1 down to 10_0 (11_0 down to 10_0
  // on systems that do not know 11_1); null when none can be made. Logs the
  // adapter and feature level it got.
  static std::shared_ptr<Device> Create();

  // Replaces D3D11CreateDevice for Create; null puts it back.
  static void SetCreateFunctionForTesting(PFN_D3D11_CREATE_DEVICE create);

  // The adapter's description, or "n/a".
  std::string GetAdapterName() const;

  operator ID3D11Device*() const { return device_.Get(); }
  std::shared_ptr<Context> immediate_context() const { return immediate_context_; }

  // A swap chain of the window's client size, bound to the immediate
  // context; null for a null window or when any step fails.
  std::shared_ptr<SwapChain> CreateSwapChain(HWND window);

  // A quad at x, y of width x height in frame units (0 to 1 from the top
  // left); `flip` mirrors its texture vertically. Null when the vertex buffer
  // cannot be made.
  std::shared_ptr<Geometry> CreateQuad(float x, float y, float width, float height, bool flip);

  // The texture behind a handle another device shared; null when it cannot
  // be opened, with the failed call's result in `result`.
  std::shared_ptr<Texture2D> OpenSharedTexture(HANDLE handle, HRESULT* result);

  // The pass-through effect: positions unchanged, each pixel sampled from
  // the texture in slot 0.
  std::shared_ptr<Effect> CreateDefaultEffect();
  // Always an effect; shaders that did not compile are null in it.
  std::shared_ptr<Effect> CreateEffect(const std::string& vertex_source,
                                       const std::string& vertex_entry,
                                       const std::string& vertex_model,
                                       const std::string& pixel_source,
                                       const std::string& pixel_entry,
                                       const std::string& pixel_model);

  // The compiled code; null without the compiler or when the source does
  // not compile.
  ComPtr<ID3DBlob> CompileShader(const std::string& source, const std::string& entry,
                                 const std::string& model);

 private:

  // Kept for the device's life; never freed.
  const HMODULE compiler_;
  const ComPtr<ID3D11Device> device_;
  const std::shared_ptr<Context> immediate_context_;

  Device(const Device&) = delete;
  void operator=(const Device&) = delete;
};

class SwapChain {
 public:
  SwapChain(ComPtr<IDXGISwapChain> swap_chain, ComPtr<ID3D11RenderTargetView> render_target,
            ComPtr<ID3D11SamplerState> sampler, ComPtr<ID3D11BlendState> blender);

  // Makes the back buffer the context's target, with the blend state and
  // sampler; later calls use this context.
  void Bind(const std::shared_ptr<Context>& context);
  // Does nothing while there is no back-buffer view (a resize failed).
  void Clear(float red, float green, float blue, float alpha);
  void Present(int sync_interval);
  // Resizes the buffers and the viewport. A size with a side of 0 or less,
  // or the current size, does nothing. On failure it writes the failure and
  // the failed call's code as diagnostics and the size is not taken, so the
  // next call with it tries again; until one succeeds there is no
  // back-buffer view. Needs a bound context.
  void Resize(int width, int height);

  bool has_render_target() const { return render_target_ != nullptr; }
  // The size the last successful Resize applied; 0 before.
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  const ComPtr<ID3D11SamplerState> sampler_;
  const ComPtr<ID3D11BlendState> blender_;
  const ComPtr<IDXGISwapChain> swap_chain_;
  ComPtr<ID3D11RenderTargetView> render_target_;
  std::shared_ptr<Context> context_;
  int width_ = 0;
  int height_ = 0;

  SwapChain(const SwapChain&) = delete;
  void operator=(const SwapChain&) = delete;
};

class Texture2D {
 public:
  // `view` may be null (a texture that cannot be sampled).
  Texture2D(ComPtr<ID3D11Texture2D> texture, ComPtr<ID3D11ShaderResourceView> view);

  int GetWidth() const;
  int GetHeight() const;
  // The handle the texture is shared by; null when it is not shared.
  HANDLE GetShareHandle() const { return share_handle_; }

  // Puts the view in pixel-shader slot 0.
  void Bind(const std::shared_ptr<Context>& context);

 private:
  HANDLE share_handle_ = nullptr;
  const ComPtr<ID3D11Texture2D> texture_;
  const ComPtr<ID3D11ShaderResourceView> view_;
  std::shared_ptr<Context> context_;

  Texture2D(const Texture2D&) = delete;
  void operator=(const Texture2D&) = delete;
};

class Effect {
 public:
  Effect(ComPtr<ID3D11VertexShader> vertex_shader, ComPtr<ID3D11PixelShader> pixel_shader,
         ComPtr<ID3D11InputLayout> layout);

  void Bind(const std::shared_ptr<Context>& context);

 private:
  const ComPtr<ID3D11VertexShader> vertex_shader_;
  const ComPtr<ID3D11PixelShader> pixel_shader_;
  const ComPtr<ID3D11InputLayout> layout_;
  std::shared_ptr<Context> context_;

  Effect(const Effect&) = delete;
  void operator=(const Effect&) = delete;
};

class Geometry {
 public:
  Geometry(D3D_PRIMITIVE_TOPOLOGY topology, UINT vertices, UINT stride,
           ComPtr<ID3D11Buffer> buffer);

  void Bind(const std::shared_ptr<Context>& context);
  // Needs a bound context.
  void Draw();

 private:
  const D3D_PRIMITIVE_TOPOLOGY topology_;
  const UINT vertices_;
  const UINT stride_;
  const ComPtr<ID3D11Buffer> buffer_;
  std::shared_ptr<Context> context_;

  Geometry(const Geometry&) = delete;
  void operator=(const Geometry&) = delete;
};

// A rectangle of a composition, drawn as a textured quad.
class Layer {
 public:
  // `flip` mirrors the layer's texture vertically.
  Layer(const std::shared_ptr<Device>& device, bool flip);
  virtual ~Layer();

  // Called by the composition the layer is added to.
  void Attach(const std::shared_ptr<Composition>& composition);
  // The composition, while it exists.
  std::shared_ptr<Composition> GetComposition() const;

  // Bounds in frame units: 0 to 1 across the frame from its top left.
  virtual void Move(float x, float y, float width, float height);
  virtual void Render(const std::shared_ptr<Context>& context) = 0;

 protected:
  // Draws `texture` over the layer's bounds; nothing while it is null.
  // The quad and the effect are made on the first draw after a move.
  void RenderTexture(const std::shared_ptr<Context>& context,
                     const std::shared_ptr<Texture2D>& texture);

  const std::shared_ptr<Device> device_;

 private:
  const bool flip_;
  float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::shared_ptr<Geometry> geometry_;
  std::shared_ptr<Effect> effect_;
  std::weak_ptr<Composition> composition_;

  Layer(const Layer&) = delete;
  void operator=(const Layer&) = delete;
};

// The texture a browser last shared for one paint element.
class FrameBuffer {
 public:
  explicit FrameBuffer(const std::shared_ptr<Device>& device);

  // Opens the texture behind `handle` unless it is already the one held.
  // When it cannot be opened, writes that and the failed call's code as
  // diagnostics and holds none; the next paint tries again.
  void UpdateSharedTexture(HANDLE handle);
  std::shared_ptr<Texture2D> GetTexture() const { return texture_; }

 private:
  const std::shared_ptr<Device> device_;
  std::shared_ptr<Texture2D> texture_;

  FrameBuffer(const FrameBuffer&) = delete;
  void operator=(const FrameBuffer&) = delete;
};

// An ordered list of layers, drawn in order so each covers those before it.
class Composition : public std::enable_shared_from_this<Composition> {
 public:
  // The frame size in pixels.
  Composition(const std::shared_ptr<Device>& device, int width, int height);

  // Appends the layer; null is ignored.
  void AddLayer(const std::shared_ptr<Layer>& layer);
  // Removes every entry that is `layer`, keeping the order of the rest.
  bool RemoveLayer(const std::shared_ptr<Layer>& layer);
  void Resize(int width, int height);
  void Render(const std::shared_ptr<Context>& context);

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  const std::shared_ptr<Device> device_;
  std::vector<std::shared_ptr<Layer>> layers_;

  Composition(const Composition&) = delete;
  void operator=(const Composition&) = delete;
};

}  // namespace d3d11
}  // namespace client

#endif  // CEF_CONTAINER_BROWSER_OSR_D3D11_WIN_H_
