/*
 * Draws browser frames that arrive as shared Direct3D 11 textures into a window through a small
 * wrapper layer. Device::Create makes the hardware device, and the Device then builds the window's
 * SwapChain, rectangle Geometry, the default texture-sampling Effect, and Texture2D objects opened
 * from share handles. Each Bind method records the Context it was given and sets its own state on
 * it, so a SwapChain must be bound before Clear or Resize and a Geometry before Draw. A Layer
 * draws a texture by binding its quad, its effect and the texture, then drawing. A Composition
 * keeps Layers in the order added and asks each to render into one Context, while FrameBuffer
 * reopens its texture only when the share handle changes.
 */
#include "CEF_Container/browser/osr_d3d11_win.h"

#include <dxgi1_2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iomanip>
#include <string>

#include "include/base/cef_logging.h"
#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"

namespace client {
namespace d3d11 {

namespace {

// Set by SetCreateFunctionForTesting; null means Create uses D3D11CreateDevice. Being atomic, a
// value stored on one thread is read by the next Create without a data race.
std::atomic<PFN_D3D11_CREATE_DEVICE> g_create_function(nullptr);

// Position, then texture coordinate.
struct Vertex {
  float x, y, z;
  float u, v;
};

// Matches Vertex: POSITION reads three floats at byte 0 and TEXCOORD two floats at byte 12 (3
// floats × 4 bytes); the shader's float4 position gets w = 1 from the input assembler.
const D3D11_INPUT_ELEMENT_DESC kVertexLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// Passes position and texture coordinate through unchanged, because CreateQuad already produces
// clip-space positions.
const char kVertexShader[] =
    "struct VS_INPUT {\n"
    "  float4 pos : POSITION;\n"
    "  float2 tex : TEXCOORD0;\n"
    "};\n"
    "struct VS_OUTPUT {\n"
    "  float4 pos : SV_POSITION;\n"
    "  float2 tex : TEXCOORD0;\n"
    "};\n"
    "VS_OUTPUT main(VS_INPUT input) {\n"
    "  VS_OUTPUT output;\n"
    "  output.pos = input.pos;\n"
    "  output.tex = input.tex;\n"
    "  return output;\n"
    "}\n";

// Samples slot t0 with sampler s0; Texture2D::Bind fills t0 and SwapChain::Bind fills s0.
const char kPixelShader[] =
    "Texture2D tex0 : register(t0);\n"
    "SamplerState samp0 : register(s0);\n"
    "struct VS_OUTPUT {\n"
    "  float4 pos : SV_POSITION;\n"
    "  float2 tex : TEXCOORD0;\n"
    "};\n"
    "float4 main(VS_OUTPUT input) : SV_Target {\n"
    "  return tex0.Sample(samp0, input.tex);\n"
    "}\n";

// From the system folder alone: a copy planted beside the program or in the
// working folder must never be run.
HMODULE LoadShaderCompiler() {
  return LoadLibraryExW(L"d3dcompiler_47.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// Walks from the device to its adapter and then to that adapter's factory, returning null if any
// step fails, so the swap chain comes from the same factory as the device.
ComPtr<IDXGIFactory1> FactoryOf(ID3D11Device* device) {
  ComPtr<IDXGIDevice> dxgi_device;
  ComPtr<IDXGIAdapter> adapter;
  ComPtr<IDXGIFactory1> factory;
  if (FAILED(device->QueryInterface(IID_PPV_ARGS(&dxgi_device))) ||
      FAILED(dxgi_device->GetAdapter(&adapter)) ||
      FAILED(adapter->GetParent(IID_PPV_ARGS(&factory))))
    return nullptr;
  return factory;
}

// Makes a one-buffer, discard-effect RGBA8 swap chain at the given size, using
// CreateSwapChainForHwnd when the factory offers IDXGIFactory2 and the older CreateSwapChain
// otherwise; returns null when creation fails.
ComPtr<IDXGISwapChain> CreateDxgiSwapChain(ID3D11Device* device, IDXGIFactory1* factory,
                                           HWND window, UINT width, UINT height) {
  ComPtr<IDXGISwapChain> swap_chain;
  ComPtr<IDXGIFactory2> factory2;
  if (SUCCEEDED(factory->QueryInterface(IID_PPV_ARGS(&factory2)))) {
    DXGI_SWAP_CHAIN_DESC1 desc = {};
    desc.Width = width;
    desc.Height = height;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.Stereo = FALSE;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.Scaling = DXGI_SCALING_STRETCH;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    desc.Flags = 0;
    ComPtr<IDXGISwapChain1> swap_chain1;
    if (SUCCEEDED(factory2->CreateSwapChainForHwnd(device, window, &desc, nullptr, nullptr,
                                                   &swap_chain1)))
      swap_chain1.As(&swap_chain);
  } else {
    DXGI_SWAP_CHAIN_DESC desc = {};
    desc.BufferCount = 1;
    desc.BufferDesc.Width = width;
    desc.BufferDesc.Height = height;
    desc.BufferDesc.RefreshRate.Numerator = 60;
    desc.BufferDesc.RefreshRate.Denominator = 1;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    desc.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.OutputWindow = window;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    desc.Flags = 0;
    factory->CreateSwapChain(device, &desc, &swap_chain);
  }
  // Alt+Enter must not switch the window to full screen.
  factory->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER);
  return swap_chain;
}

// Maps clip space onto the whole target, (0,0) to width×height with depth 0 to 1; used at creation
// and after each successful Resize.
void SetViewport(ID3D11DeviceContext* context, int width, int height) {
  D3D11_VIEWPORT viewport = {};
  viewport.Width = static_cast<float>(width);
  viewport.Height = static_cast<float>(height);
  viewport.MinDepth = 0.0f;
  viewport.MaxDepth = 1.0f;
  context->RSSetViewports(1, &viewport);
}

}  // namespace

Context::Context(ComPtr<ID3D11DeviceContext> context) : context_(std::move(context)) {}

// The shader compiler is loaded once per Device; if it is missing, every later CompileShader
// returns null. The immediate context is wrapped in a shared Context that bound objects keep a
// reference to.
Device::Device(ComPtr<ID3D11Device> device, ComPtr<ID3D11DeviceContext> immediate_context)
    : compiler_(LoadShaderCompiler()),
      device_(std::move(device)),
      immediate_context_(std::make_shared<Context>(std::move(immediate_context))) {}

void Device::SetCreateFunctionForTesting(PFN_D3D11_CREATE_DEVICE create) {
  g_create_function = create;
}

// Returns null when no hardware device could be made at any listed feature level.
std::shared_ptr<Device> Device::Create() {
  PFN_D3D11_CREATE_DEVICE create = g_create_function.load();
  if (!create)
    create = D3D11CreateDevice;

  // Tried highest first; the level actually obtained is written to level.
  const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0,
                                      D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0};
  ComPtr<ID3D11Device> device;
  ComPtr<ID3D11DeviceContext> context;
  D3D_FEATURE_LEVEL level = {};
  HRESULT result = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels,
                          ARRAYSIZE(levels), D3D11_SDK_VERSION, &device, &level, &context);
  // Systems without Direct3D 11.1 refuse a list that names 11_1.
  if (result == E_INVALIDARG) {
    // Second try without 11_1: levels + 1 starts at 11_0 and leaves three levels.
    result = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels + 1,
                    ARRAYSIZE(levels) - 1, D3D11_SDK_VERSION, &device, &level, &context);
  }
  if (FAILED(result))
    return nullptr;

  auto created = std::make_shared<Device>(std::move(device), std::move(context));
  // The level prints as four hex digits, for example 0xb000 for 11_0.
  LOG(INFO) << "d3d11: Selected adapter " << created->GetAdapterName()
            << " and feature level 0x" << std::setw(4) << std::setfill('0') << std::hex
            << static_cast<unsigned>(level);
  return created;
}

// Reads the description of the device's adapter and converts its UTF-16 name to UTF-8; any failing
// step gives "n/a".
std::string Device::GetAdapterName() const {
  ComPtr<IDXGIDevice> dxgi_device;
  ComPtr<IDXGIAdapter> adapter;
  DXGI_ADAPTER_DESC desc;
  if (FAILED(device_->QueryInterface(IID_PPV_ARGS(&dxgi_device))) ||
      FAILED(dxgi_device->GetAdapter(&adapter)) || FAILED(adapter->GetDesc(&desc)))
    return "n/a";
  return WideToUtf8(desc.Description);
}

// Sizes the chain to the window's client area, binds its back buffer as render target and viewport
// on the immediate context, and adds a sampler and blend state. A null window or a failed client
// rect, factory, swap chain or view gives null.
std::shared_ptr<SwapChain> Device::CreateSwapChain(HWND window) {
  if (!window)
    return nullptr;
  RECT client;
  if (!GetClientRect(window, &client))
    return nullptr;
  // A client rect of 0,0,800,600 gives an 800×600 swap chain.
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;

  ComPtr<IDXGIFactory1> factory = FactoryOf(device_.Get());
  if (!factory)
    return nullptr;
  ComPtr<IDXGISwapChain> swap_chain =
      CreateDxgiSwapChain(device_.Get(), factory.Get(), window, width, height);
  if (!swap_chain)
    return nullptr;

  ComPtr<ID3D11Texture2D> back_buffer;
  ComPtr<ID3D11RenderTargetView> render_target;
  if (FAILED(swap_chain->GetBuffer(0, IID_PPV_ARGS(&back_buffer))) ||
      FAILED(device_->CreateRenderTargetView(back_buffer.Get(), nullptr, &render_target)))
    return nullptr;

  ID3D11DeviceContext* context = *immediate_context_;
  ID3D11RenderTargetView* targets[] = {render_target.Get()};
  context->OMSetRenderTargets(1, targets, nullptr);
  SetViewport(context, width, height);

  // Linear filtering with clamping, so a scaled frame is smoothed and texels from the opposite
  // edge are never wrapped in.
  D3D11_SAMPLER_DESC sampler_desc = {};
  sampler_desc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
  sampler_desc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
  sampler_desc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
  sampler_desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  sampler_desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
  sampler_desc.MinLOD = 0.0f;
  sampler_desc.MaxLOD = D3D11_FLOAT32_MAX;
  ComPtr<ID3D11SamplerState> sampler;
  // On failure sampler stays null, and SwapChain::Bind then leaves the sampler slot alone.
  device_->CreateSamplerState(&sampler_desc, &sampler);

  // Premultiplied alpha: the browser's pixels are.
  D3D11_BLEND_DESC blend_desc = {};
  // Result = src + dst × (1 − src.a): half-transparent red (0.5,0,0,0.5) over white (1,1,1,1)
  // gives (1,0.5,0.5,1). All eight targets are filled, though only one is bound.
  for (D3D11_RENDER_TARGET_BLEND_DESC& target : blend_desc.RenderTarget) {
    target.BlendEnable = TRUE;
    target.SrcBlend = D3D11_BLEND_ONE;
    target.DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    target.BlendOp = D3D11_BLEND_OP_ADD;
    target.SrcBlendAlpha = D3D11_BLEND_ONE;
    target.DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
    target.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    target.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
  }
  ComPtr<ID3D11BlendState> blender;
  // As with the sampler, a failed blend state is null and Bind skips it.
  device_->CreateBlendState(&blend_desc, &blender);

  return std::make_shared<SwapChain>(std::move(swap_chain), std::move(render_target),
                                     std::move(sampler), std::move(blender));
}

// Builds a four-vertex triangle strip for a rectangle in frame units, where 0 to 1 spans the
// target; flip draws the texture upside down.
std::shared_ptr<Geometry> Device::CreateQuad(float x, float y, float width, float height,
                                             bool flip) {
  // Frame units to clip space: x from -1 to 1 rightwards, y from 1 to -1
  // downwards.
  const float left = x * 2.0f - 1.0f;
  const float top = 1.0f - y * 2.0f;
  // Example: x=0.5, y=0.25, width=0.5, height=0.5 gives left 0, top 0.5, right 1, bottom −0.5, the
  // right half of a middle band.
  const float right = left + width * 2.0f;
  const float bottom = top - height * 2.0f;
  // Strip order is top-left, top-right, bottom-left, bottom-right; v runs from 0 at the top to 1
  // at the bottom. z of 1 lies at the far end of the 0–1 depth range, and no depth buffer is
  // bound.
  Vertex vertices[] = {
      {left, top, 1.0f, 0.0f, 0.0f},
      {right, top, 1.0f, 1.0f, 0.0f},
      {left, bottom, 1.0f, 0.0f, 1.0f},
      {right, bottom, 1.0f, 1.0f, 1.0f},
  };
  // Swaps each top vertex's texture coordinate with the one below it, so v becomes 1 at the top.
  if (flip) {
    std::swap(vertices[0].u, vertices[2].u);
    std::swap(vertices[0].v, vertices[2].v);
    std::swap(vertices[1].u, vertices[3].u);
    std::swap(vertices[1].v, vertices[3].v);
  }

  D3D11_BUFFER_DESC desc = {};
  // Four 20-byte vertices make 80 bytes, copied in at creation and not updated afterwards by this
  // code, so a moved layer needs a new quad.
  desc.ByteWidth = sizeof(vertices);
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
  desc.CPUAccessFlags = 0;
  D3D11_SUBRESOURCE_DATA data = {};
  data.pSysMem = vertices;
  ComPtr<ID3D11Buffer> buffer;
  if (FAILED(device_->CreateBuffer(&desc, &data, &buffer)))
    return nullptr;
  return std::make_shared<Geometry>(D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, 4, sizeof(Vertex),
                                    std::move(buffer));
}

// result receives the HRESULT of the step that failed, for the caller to log. A shader view is
// made only when the texture allows shader binding; otherwise the Texture2D has no view and
// binding it sets no texture.
std::shared_ptr<Texture2D> Device::OpenSharedTexture(HANDLE handle, HRESULT* result) {
  ComPtr<ID3D11Texture2D> texture;
  *result = device_->OpenSharedResource(handle, IID_PPV_ARGS(&texture));
  if (FAILED(*result))
    return nullptr;
  D3D11_TEXTURE2D_DESC desc;
  texture->GetDesc(&desc);
  ComPtr<ID3D11ShaderResourceView> view;
  if (desc.BindFlags & D3D11_BIND_SHADER_RESOURCE) {
    D3D11_SHADER_RESOURCE_VIEW_DESC view_desc = {};
    view_desc.Format = desc.Format;
    view_desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    view_desc.Texture2D.MostDetailedMip = 0;
    view_desc.Texture2D.MipLevels = 1;
    *result = device_->CreateShaderResourceView(texture.Get(), &view_desc, &view);
    if (FAILED(*result))
      return nullptr;
  }
  return std::make_shared<Texture2D>(std::move(texture), std::move(view));
}

// Shader model 4 is within reach of feature level 10_0, the lowest level Create accepts.
std::shared_ptr<Effect> Device::CreateDefaultEffect() {
  return CreateEffect(kVertexShader, "main", "vs_4_0", kPixelShader, "main", "ps_4_0");
}

// The input layout is built against the vertex shader's byte code, which Direct3D checks against
// kVertexLayout. A failed compile leaves that shader null, yet an Effect is still returned, and
// binding it sets a null shader for that stage.
std::shared_ptr<Effect> Device::CreateEffect(const std::string& vertex_source,
                                             const std::string& vertex_entry,
                                             const std::string& vertex_model,
                                             const std::string& pixel_source,
                                             const std::string& pixel_entry,
                                             const std::string& pixel_model) {
  ComPtr<ID3D11VertexShader> vertex_shader;
  ComPtr<ID3D11InputLayout> layout;
  if (ComPtr<ID3DBlob> code = CompileShader(vertex_source, vertex_entry, vertex_model)) {
    device_->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr,
                                &vertex_shader);
    device_->CreateInputLayout(kVertexLayout, ARRAYSIZE(kVertexLayout),
                               code->GetBufferPointer(), code->GetBufferSize(), &layout);
  }
  ComPtr<ID3D11PixelShader> pixel_shader;
  if (ComPtr<ID3DBlob> code = CompileShader(pixel_source, pixel_entry, pixel_model)) {
    device_->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr,
                               &pixel_shader);
  }
  return std::make_shared<Effect>(std::move(vertex_shader), std::move(pixel_shader),
                                  std::move(layout));
}

// Looks up D3DCompile on each call; returns null when the module or function is missing or
// compilation fails, and the error text is discarded.
ComPtr<ID3DBlob> Device::CompileShader(const std::string& source, const std::string& entry,
                                       const std::string& model) {
  if (!compiler_)
    return nullptr;
  auto compile = reinterpret_cast<pD3DCompile>(
      reinterpret_cast<void*>(GetProcAddress(compiler_, "D3DCompile")));
  if (!compile)
    return nullptr;
  ComPtr<ID3DBlob> code;
  ComPtr<ID3DBlob> errors;
  // The length counts the terminating zero.
  if (FAILED(compile(source.c_str(), source.size() + 1, nullptr, nullptr, nullptr,
                     entry.c_str(), model.c_str(), D3DCOMPILE_ENABLE_STRICTNESS, 0, &code,
                     &errors)))
    return nullptr;
  return code;
}

SwapChain::SwapChain(ComPtr<IDXGISwapChain> swap_chain,
                     ComPtr<ID3D11RenderTargetView> render_target,
                     ComPtr<ID3D11SamplerState> sampler, ComPtr<ID3D11BlendState> blender)
    : sampler_(std::move(sampler)),
      blender_(std::move(blender)),
      swap_chain_(std::move(swap_chain)),
      render_target_(std::move(render_target)) {}

// Remembers the context for Clear and Resize, whose CHECK requires Bind to have run, then sets
// this chain's render target, and its blend state and sampler only where they were created.
void SwapChain::Bind(const std::shared_ptr<Context>& context) {
  context_ = context;
  ID3D11DeviceContext* d3d11_ctx = *context_;
  ID3D11RenderTargetView* targets[] = {render_target_.Get()};
  d3d11_ctx->OMSetRenderTargets(1, targets, nullptr);
  if (blender_) {
    const float factor[] = {0.0f, 0.0f, 0.0f, 0.0f};
    // ONE and INV_SRC_ALPHA ignore the blend factor; mask 0xffffffff enables every sample.
    d3d11_ctx->OMSetBlendState(blender_.Get(), factor, 0xffffffff);
  }
  if (sampler_) {
    ID3D11SamplerState* samplers[] = {sampler_.Get()};
    d3d11_ctx->PSSetSamplers(0, 1, samplers);
  }
}

// Does nothing while render_target_ is null, as after a failed Resize.
void SwapChain::Clear(float red, float green, float blue, float alpha) {
  ID3D11DeviceContext* d3d11_ctx = context_ ? static_cast<ID3D11DeviceContext*>(*context_)
                                            : nullptr;
  CHECK(d3d11_ctx);
  if (!render_target_)
    return;
  const float color[] = {red, green, blue, alpha};
  d3d11_ctx->ClearRenderTargetView(render_target_.Get(), color);
}

// sync_interval 0 presents at once; 1 waits for the next vertical blank.
void SwapChain::Present(int sync_interval) {
  swap_chain_->Present(sync_interval, 0);
}

// Skips non-positive sizes and a size already in place, unless the last attempt left no render
// target, so a same-size call retries after a failure.
void SwapChain::Resize(int width, int height) {
  if (width <= 0 || height <= 0 ||
      (width == width_ && height == height_ && render_target_))
    return;
  ID3D11DeviceContext* d3d11_ctx = context_ ? static_cast<ID3D11DeviceContext*>(*context_)
                                            : nullptr;
  CHECK(d3d11_ctx);

  // The buffers can only change size once no view of them is left.
  d3d11_ctx->OMSetRenderTargets(0, nullptr, nullptr);
  render_target_.Reset();

  DXGI_SWAP_CHAIN_DESC desc;
  swap_chain_->GetDesc(&desc);
  ComPtr<ID3D11Texture2D> back_buffer;
  ComPtr<ID3D11Device> device;
  ComPtr<ID3D11RenderTargetView> render_target;
  // step names the call in progress, so the log tells which of the three failed.
  const char* step = "ResizeBuffers";
  // Buffer count 0 keeps the current count; format and flags come from the current description, so
  // only the size changes.
  HRESULT result =
      swap_chain_->ResizeBuffers(0, width, height, desc.BufferDesc.Format, desc.Flags);
  if (SUCCEEDED(result)) {
    step = "GetBuffer";
    result = swap_chain_->GetBuffer(0, IID_PPV_ARGS(&back_buffer));
  }
  if (SUCCEEDED(result)) {
    // A context always has its device.
    d3d11_ctx->GetDevice(&device);
    D3D11_RENDER_TARGET_VIEW_DESC view_desc = {};
    view_desc.Format = desc.BufferDesc.Format;
    view_desc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
    view_desc.Texture2D.MipSlice = 0;
    step = "CreateRenderTargetView";
    result = device->CreateRenderTargetView(back_buffer.Get(), &view_desc, &render_target);
  }
  // On failure width_ and height_ keep their old values and render_target_ stays null, so Clear
  // does nothing and the next Resize tries again.
  if (FAILED(result)) {
    LogLine("d3d11: Failed to resize swapchain (" + std::to_string(width) + "x" +
            std::to_string(height) + ")");
    LogWin32Error(std::string("d3d11: ") + step, static_cast<std::uint32_t>(result));
    return;
  }

  // Target and viewport are set again because the old view was unbound above.
  render_target_ = std::move(render_target);
  ID3D11RenderTargetView* targets[] = {render_target_.Get()};
  d3d11_ctx->OMSetRenderTargets(1, targets, nullptr);
  SetViewport(d3d11_ctx, width, height);
  width_ = width;
  height_ = height;
}

// The shared handle is read only when the texture exposes IDXGIResource; FrameBuffer compares it
// with incoming handles to decide whether to reopen.
Texture2D::Texture2D(ComPtr<ID3D11Texture2D> texture, ComPtr<ID3D11ShaderResourceView> view)
    : texture_(std::move(texture)), view_(std::move(view)) {
  ComPtr<IDXGIResource> resource;
  if (SUCCEEDED(texture_.As(&resource)))
    resource->GetSharedHandle(&share_handle_);
}

// Read from the texture on each call rather than stored.
int Texture2D::GetWidth() const {
  D3D11_TEXTURE2D_DESC desc;
  texture_->GetDesc(&desc);
  return static_cast<int>(desc.Width);
}

int Texture2D::GetHeight() const {
  D3D11_TEXTURE2D_DESC desc;
  texture_->GetDesc(&desc);
  return static_cast<int>(desc.Height);
}

// Uses pixel-shader slot t0, as the default pixel shader expects; without a view no call is made
// and the slot keeps whatever was bound before.
void Texture2D::Bind(const std::shared_ptr<Context>& context) {
  context_ = context;
  if (view_) {
    ID3D11ShaderResourceView* views[] = {view_.Get()};
    static_cast<ID3D11DeviceContext*>(*context_)->PSSetShaderResources(0, 1, views);
  }
}

Effect::Effect(ComPtr<ID3D11VertexShader> vertex_shader, ComPtr<ID3D11PixelShader> pixel_shader,
               ComPtr<ID3D11InputLayout> layout)
    : vertex_shader_(std::move(vertex_shader)),
      pixel_shader_(std::move(pixel_shader)),
      layout_(std::move(layout)) {}

// Null members clear the matching stage's state.
void Effect::Bind(const std::shared_ptr<Context>& context) {
  context_ = context;
  ID3D11DeviceContext* d3d11_ctx = *context_;
  d3d11_ctx->IASetInputLayout(layout_.Get());
  d3d11_ctx->VSSetShader(vertex_shader_.Get(), nullptr, 0);
  d3d11_ctx->PSSetShader(pixel_shader_.Get(), nullptr, 0);
}

Geometry::Geometry(D3D_PRIMITIVE_TOPOLOGY topology, UINT vertices, UINT stride,
                   ComPtr<ID3D11Buffer> buffer)
    : topology_(topology), vertices_(vertices), stride_(stride), buffer_(std::move(buffer)) {}

// Binds the buffer to slot 0 with its stride (20 bytes for a quad) and offset 0, and sets the
// topology that Draw uses.
void Geometry::Bind(const std::shared_ptr<Context>& context) {
  context_ = context;
  ID3D11DeviceContext* d3d11_ctx = *context_;
  ID3D11Buffer* buffers[] = {buffer_.Get()};
  const UINT offset = 0;
  d3d11_ctx->IASetVertexBuffers(0, 1, buffers, &stride_, &offset);
  d3d11_ctx->IASetPrimitiveTopology(topology_);
}

// Draws vertices_ vertices from the start; the CHECK fails unless Bind has run.
void Geometry::Draw() {
  ID3D11DeviceContext* d3d11_ctx = context_ ? static_cast<ID3D11DeviceContext*>(*context_)
                                            : nullptr;
  CHECK(d3d11_ctx);
  d3d11_ctx->Draw(vertices_, 0);
}

// flip is passed to every quad this layer builds.
Layer::Layer(const std::shared_ptr<Device>& device, bool flip) : device_(device), flip_(flip) {}

Layer::~Layer() = default;

// Held weakly: GetComposition returns null once the composition is gone.
void Layer::Attach(const std::shared_ptr<Composition>& composition) {
  composition_ = composition;
}

std::shared_ptr<Composition> Layer::GetComposition() const {
  return composition_.lock();
}

// Bounds are in frame units, 0 to 1 across the target, as CreateQuad expects.
void Layer::Move(float x, float y, float width, float height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  // The next draw builds a quad for the new bounds.
  geometry_.reset();
}

// Builds the quad on first use and after a Move, and the effect once on first use; with no quad or
// no texture nothing is drawn. All three are bound before Draw, which needs the geometry bound.
void Layer::RenderTexture(const std::shared_ptr<Context>& context,
                          const std::shared_ptr<Texture2D>& texture) {
  if (!geometry_)
    geometry_ = device_->CreateQuad(x_, y_, width_, height_, flip_);
  if (!geometry_ || !texture)
    return;
  if (!effect_)
    effect_ = device_->CreateDefaultEffect();
  geometry_->Bind(context);
  effect_->Bind(context);
  texture->Bind(context);
  geometry_->Draw();
}

FrameBuffer::FrameBuffer(const std::shared_ptr<Device>& device) : device_(device) {}

// An unchanged handle keeps the open texture, so a run of frames under one handle opens it once; a
// new handle drops it and opens the new one. On failure texture_ stays null, the error is logged
// and the next call tries again.
void FrameBuffer::UpdateSharedTexture(HANDLE handle) {
  if (texture_ && texture_->GetShareHandle() != handle)
    texture_.reset();
  if (texture_)
    return;
  HRESULT result = S_OK;
  texture_ = device_->OpenSharedTexture(handle, &result);
  if (!texture_) {
    LogLine("d3d11: Could not open shared texture!");
    LogWin32Error("d3d11: OpenSharedTexture", static_cast<std::uint32_t>(result));
  }
}

Composition::Composition(const std::shared_ptr<Device>& device, int width, int height)
    : width_(width), height_(height), device_(device) {}

// Ignores null, and a layer added twice is kept twice. shared_from_this needs this Composition to
// be owned by a shared_ptr.
void Composition::AddLayer(const std::shared_ptr<Layer>& layer) {
  if (!layer)
    return;
  layers_.push_back(layer);
  layer->Attach(shared_from_this());
}

// Removes every copy of the layer and reports whether any was there; the layer's link back to this
// composition is left unchanged.
bool Composition::RemoveLayer(const std::shared_ptr<Layer>& layer) {
  if (!layer)
    return false;
  const auto end = std::remove(layers_.begin(), layers_.end(), layer);
  const bool removed = end != layers_.end();
  layers_.erase(end, layers_.end());
  return removed;
}

// Only stores the size; layers and swap chain are not touched.
void Composition::Resize(int width, int height) {
  width_ = width;
  height_ = height;
}

// Layers are asked to render in the order they were added.
void Composition::Render(const std::shared_ptr<Context>& context) {
  for (const std::shared_ptr<Layer>& layer : layers_)
    layer->Render(context);
}

}  // namespace d3d11
}  // namespace client
