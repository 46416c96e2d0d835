/*
 * Tests the Direct3D 11 wrappers against a real device and an on-screen test window. They cover
 * device creation and its retry when 11_1 is rejected, where the shader compiler is loaded from,
 * shader compilation, and swap-chain clear, present and resize. They also cover opening shared
 * textures and drawing layers in a composition. ScriptedCreate is installed through
 * SetCreateFunctionForTesting; it records each feature-level list that Create requests and fails
 * calls with g_results in turn. D3D11FrameTest gives each frame test a window, a device, a swap
 * chain bound to the immediate context and captured diagnostics, and its helpers read the bound
 * target, viewport and back buffer back from the raw context.
 */
#include "CEF_Container/browser/osr_d3d11_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CEF_Container/browser/testing/screen_test_window.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/windowless_test_hooks.h"

namespace client {
namespace d3d11 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs during static initialisation, so the test runtime is in place before any test starts; the
// comma operator lets a void call initialise a bool.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
// What the window shows until a frame arrives.
const COLORREF kBackground = RGB(255, 0, 255);

// A layer that draws a texture the test made.
class TextureLayer : public Layer {
 public:
  // The layer keeps its own reference to the texture. A null texture makes RenderTexture draw
  // nothing, which the composition test relies on.
  TextureLayer(const std::shared_ptr<Device>& device, bool flip,
               std::shared_ptr<Texture2D> texture)
      : Layer(device, flip), texture_(std::move(texture)) {}

  void Render(const std::shared_ptr<Context>& context) override {
    RenderTexture(context, texture_);
  }

 private:
  std::shared_ptr<Texture2D> texture_;
};

// Red, green on the first row; blue, white on the second.
std::shared_ptr<Texture2D> FourColourTexture(ID3D11Device* device) {
  const uint32_t texels[] = {0xff0000ff, 0xff00ff00, 0xffff0000, 0xffffffff};
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = 2;
  desc.Height = 2;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  D3D11_SUBRESOURCE_DATA data = {};
  data.pSysMem = texels;
  // Each row is 2 texels of 4 bytes, so rows start 8 bytes apart.
  data.SysMemPitch = 8;
  ComPtr<ID3D11Texture2D> texture;
  ComPtr<ID3D11ShaderResourceView> view;
  // Either failure gives null, which callers assert on; the view is what lets the layer sample the
  // texture in pixel-shader slot 0.
  if (FAILED(device->CreateTexture2D(&desc, &data, &texture)) ||
      FAILED(device->CreateShaderResourceView(texture.Get(), nullptr, &view)))
    return nullptr;
  return std::make_shared<Texture2D>(std::move(texture), std::move(view));
}

// The feature-level lists Create asked for, through a creator that fails
// each call with the next result of `results` and then makes a real device.
std::vector<std::vector<D3D_FEATURE_LEVEL>> g_requested_levels;
std::vector<HRESULT> g_results;

HRESULT WINAPI ScriptedCreate(IDXGIAdapter* adapter, D3D_DRIVER_TYPE type, HMODULE software,
                              UINT flags, const D3D_FEATURE_LEVEL* levels, UINT level_count,
                              UINT sdk_version, ID3D11Device** device,
                              D3D_FEATURE_LEVEL* level, ID3D11DeviceContext** context) {
  // The list is recorded before anything else, so scripted failures are counted too. With results
  // {E_INVALIDARG}, call 1 has size 1 <= 1 and returns E_INVALIDARG; call 2 has size 2 > 1 and
  // reaches the real D3D11CreateDevice.
  g_requested_levels.emplace_back(levels, levels + level_count);
  if (g_requested_levels.size() <= g_results.size())
    return g_results[g_requested_levels.size() - 1];
  return D3D11CreateDevice(adapter, type, software, flags, levels, level_count, sdk_version,
                           device, level, context);
}

class D3D11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Capture starts in each test so the counted log lines come only from that test; the scripted
    // globals are cleared because they persist between tests.
    cefstandin::StartCapturingLogLines();
    g_requested_levels.clear();
    g_results.clear();
  }
  void TearDown() override {
    // Puts the real creator back so a scripted failure cannot reach later tests, including those
    // whose SetUp creates a device.
    Device::SetCreateFunctionForTesting(nullptr);
    cefstandin::StopCapturingLogLines();
  }
};

TEST_F(D3D11Test, DeviceLogsItsAdapterAndFeatureLevel) {
  std::shared_ptr<Device> device = Device::Create();
  ASSERT_TRUE(device);
  const std::string name = device->GetAdapterName();
  EXPECT_NE("n/a", name);
  std::vector<std::string> lines = cefstandin::TakeCapturedLogLines();
  // Create writes exactly one line per device it makes.
  ASSERT_EQ(1u, lines.size());
  EXPECT_THAT(lines[0], HasSubstr("[INFO:osr_d3d11_win.cc("));
  // Wine's and current Windows' devices are 11_1.
  EXPECT_THAT(lines[0],
              HasSubstr("] d3d11: Selected adapter " + name + " and feature level 0xb100"));
}

TEST_F(D3D11Test, InvalidArgumentRetriesOnceWithout11_1) {
  Device::SetCreateFunctionForTesting(ScriptedCreate);
  // One invalid-argument failure makes Create ask again without 11_1; the second, real call then
  // gives an 11_0 device.
  g_results = {E_INVALIDARG};
  std::shared_ptr<Device> device = Device::Create();
  ASSERT_TRUE(device);
  EXPECT_THAT(g_requested_levels,
              ElementsAre(ElementsAre(D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0,
                                      D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0),
                          ElementsAre(D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                      D3D_FEATURE_LEVEL_10_0)));
  std::vector<std::string> lines = cefstandin::TakeCapturedLogLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_THAT(lines[0], HasSubstr(" and feature level 0xb000"));

  // A retry that fails too, and any other failure, gives no device and no
  // line.
  const std::vector<std::vector<HRESULT>> failures = {
      {E_INVALIDARG, E_INVALIDARG}, {E_FAIL}, {DXGI_ERROR_UNSUPPORTED}, {E_OUTOFMEMORY}};
  // Each list must be used up exactly: two calls when E_INVALIDARG repeats, one for any other
  // error, so only E_INVALIDARG earns a retry.
  for (const std::vector<HRESULT>& results : failures) {
    g_requested_levels.clear();
    g_results = results;
    EXPECT_FALSE(Device::Create());
    EXPECT_EQ(results.size(), g_requested_levels.size()) << std::hex << results[0];
    EXPECT_TRUE(cefstandin::TakeCapturedLogLines().empty());
  }
}

TEST_F(D3D11Test, ShaderCompilerComesFromTheSystemFolderOnly) {
  // A planted d3dcompiler_47.dll lies beside this test; a plain
  // LoadLibraryW would take it.
  std::shared_ptr<Device> device = Device::Create();
  ASSERT_TRUE(device);
  // GetModuleHandleW finds the compiler Create already loaded without loading it again; the
  // missing VxPlantedCompiler export shows it is not the copy beside the test.
  HMODULE compiler = GetModuleHandleW(L"d3dcompiler_47.dll");
  ASSERT_TRUE(compiler);
  EXPECT_FALSE(GetProcAddress(compiler, "VxPlantedCompiler"));
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(compiler, path, MAX_PATH);
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  // Compares only the first wcslen(system) characters, ignoring case, so any path inside the
  // system folder passes.
  EXPECT_EQ(0, _wcsnicmp(path, system, wcslen(system)));
}

const char kWhitePixelShader[] = "float4 main() : SV_Target { return float4(1, 1, 1, 1); }";

TEST_F(D3D11Test, ShadersCompileOrGiveNothing) {
  std::shared_ptr<Device> device = Device::Create();
  ASSERT_TRUE(device);
  EXPECT_TRUE(device->CompileShader(kWhitePixelShader, "main", "ps_4_0"));
  // Each kind of failure gives null: an unknown shader model, an absent entry point, and source
  // that does not parse.
  EXPECT_FALSE(device->CompileShader(kWhitePixelShader, "main", "no_such_model"));
  EXPECT_FALSE(device->CompileShader(kWhitePixelShader, "absent", "ps_4_0"));
  EXPECT_FALSE(device->CompileShader("float4 main( { return }", "main", "ps_4_0"));
}

TEST_F(D3D11Test, NoSwapChainWithoutAWindow) {
  std::shared_ptr<Device> device = Device::Create();
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->CreateSwapChain(nullptr));
}

class D3D11FrameTest : public D3D11Test {
 protected:
  void SetUp() override {
    D3D11Test::SetUp();
    window_ = std::make_unique<ScreenTestWindow>(200, 200, kBackground);
    // The background must show first, so a later colour check proves that a new frame was
    // presented.
    ASSERT_TRUE(window_->WaitForPixel(100, 100, kBackground));
    device_ = Device::Create();
    ASSERT_TRUE(device_);
    swap_chain_ = device_->CreateSwapChain(window_->hwnd());
    ASSERT_TRUE(swap_chain_);
    context_ = device_->immediate_context();
    // Clear, Present and Resize use the context bound here; Resize needs one.
    swap_chain_->Bind(context_);
  }

  // What the context now draws into: the view and its size.
  ComPtr<ID3D11RenderTargetView> BoundTarget() {
    ComPtr<ID3D11RenderTargetView> view;
    // OMGetRenderTargets adds a reference that the ComPtr takes over; two views compare equal only
    // when they are the same object.
    static_cast<ID3D11DeviceContext*>(*context_)->OMGetRenderTargets(1, &view, nullptr);
    return view;
  }
  std::pair<UINT, UINT> ViewportSize() {
    UINT count = 1;
    D3D11_VIEWPORT viewport = {};
    // Reads the first viewport; its float size is truncated to whole pixels.
    static_cast<ID3D11DeviceContext*>(*context_)->RSGetViewports(&count, &viewport);
    return {static_cast<UINT>(viewport.Width), static_cast<UINT>(viewport.Height)};
  }
  ComPtr<ID3D11Texture2D> BackBuffer() {
    ComPtr<ID3D11Resource> resource;
    BoundTarget()->GetResource(&resource);
    ComPtr<ID3D11Texture2D> texture;
    // A caller that keeps the returned texture holds a reference to the swap chain's buffer;
    // FailedResizeIsTriedAgain uses this to make ResizeBuffers fail.
    resource.As(&texture);
    return texture;
  }
  // One frame: cleared to the colour, then the composition over it.
  void PresentFrame(Composition& composition, float red, float green, float blue) {
    // Clearing first lets the layers draw over the cleared colour before Present shows the frame.
    swap_chain_->Clear(red, green, blue, 1.0f);
    composition.Render(context_);
    swap_chain_->Present(0);
  }

  std::pair<UINT, UINT> BackBufferSize() {
    D3D11_TEXTURE2D_DESC desc;
    BackBuffer()->GetDesc(&desc);
    return {desc.Width, desc.Height};
  }

  CapturedDiagnostics diagnostics_;
  std::unique_ptr<ScreenTestWindow> window_;
  std::shared_ptr<Device> device_;
  std::shared_ptr<SwapChain> swap_chain_;
  std::shared_ptr<Context> context_;
};

TEST_F(D3D11FrameTest, ClearedFrameShowsItsColour) {
  auto draw = [&] {
    swap_chain_->Clear(0.0f, 0.0f, 1.0f, 1.0f);
    swap_chain_->Present(0);
  };
  draw();
  // The draw is handed to WaitForPixel as well as run once above.
  EXPECT_TRUE(window_->WaitForPixel(100, 100, kBlue, draw));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(0, 0));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(199, 199));
}

TEST_F(D3D11FrameTest, LayersDrawTheirTextureWhereBoundsAndFlipPutIt) {
  // *device_ passes the raw device through Device's ID3D11Device conversion.
  std::shared_ptr<Texture2D> texture = FourColourTexture(*device_);
  ASSERT_TRUE(texture);
  EXPECT_EQ(2, texture->GetWidth());
  EXPECT_EQ(2, texture->GetHeight());
  // A texture made locally is not shared, so its share handle stays null.
  EXPECT_FALSE(texture->GetShareHandle());

  auto composition = std::make_shared<Composition>(device_, 200, 200);
  auto upright = std::make_shared<TextureLayer>(device_, false, texture);
  auto flipped = std::make_shared<TextureLayer>(device_, true, texture);
  composition->AddLayer(upright);
  composition->AddLayer(flipped);
  // AddLayer attaches the layer, which reports the composition back through its weak reference.
  EXPECT_EQ(composition, upright->GetComposition());
  // In the 200 by 200 frame, bounds of 0.5, 0.5, 0.5, 0.5 cover pixels 100 to 199, the
  // bottom-right quarter; the flipped layer takes the top-left quarter.
  upright->Move(0.5f, 0.5f, 0.5f, 0.5f);
  flipped->Move(0.0f, 0.0f, 0.5f, 0.5f);
  auto draw = [&] { PresentFrame(*composition, 0.0f, 0.0f, 0.0f); };
  draw();

  // Texel centres fall on a quarter and three quarters of each quad.
  ASSERT_TRUE(window_->WaitForPixel(125, 125, kRed, draw)) << std::hex << window_->Pixel(125, 125);
  // In the upright quad, which spans 100 to 200, pixels 125 and 175 are the centres of texel
  // columns 0 and 1; so (175,125) is the first row's second texel.
  EXPECT_PRED2(NearColor, kGreen, window_->Pixel(175, 125));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(125, 175));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(175, 175));
  // Flipped: the second row on top.
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(25, 25));
  EXPECT_PRED2(NearColor, kWhite, window_->Pixel(75, 25));
  EXPECT_PRED2(NearColor, kRed, window_->Pixel(25, 75));
  EXPECT_PRED2(NearColor, kGreen, window_->Pixel(75, 75));
  // Outside both layers.
  EXPECT_PRED2(NearColor, kBlack, window_->Pixel(175, 25));
  EXPECT_PRED2(NearColor, kBlack, window_->Pixel(25, 175));
}

TEST_F(D3D11FrameTest, ResizeTakesANewSizeOnly) {
  // Creating the swap chain stores no size; width stays 0 until a Resize succeeds.
  EXPECT_EQ(0, swap_chain_->width());
  swap_chain_->Resize(300, 200);
  EXPECT_EQ(300, swap_chain_->width());
  EXPECT_EQ(200, swap_chain_->height());
  EXPECT_EQ(std::make_pair(300u, 200u), BackBufferSize());
  EXPECT_EQ(std::make_pair(300u, 200u), ViewportSize());

  // The same size, or a side of 0 or less, keeps the buffers and the view.
  ComPtr<ID3D11RenderTargetView> view = BoundTarget();
  const struct {
    int width, height;
  } unchanged[] = {{300, 200}, {0, 100}, {100, 0}, {-5, 100}, {100, -5}};
  for (const auto& size : unchanged) {
    swap_chain_->Resize(size.width, size.height);
    // The same view object shows ResizeBuffers was not called, since a successful resize replaces
    // the view.
    EXPECT_EQ(view, BoundTarget()) << size.width << "x" << size.height;
    EXPECT_EQ(300, swap_chain_->width());
    EXPECT_EQ(200, swap_chain_->height());
  }
  // Drops the test's reference to the old view before the next resize needs the buffers free.
  view.Reset();

  // Only the width changes.
  swap_chain_->Resize(250, 200);
  EXPECT_EQ(std::make_pair(250u, 200u), BackBufferSize());
  EXPECT_EQ(std::make_pair(250u, 200u), ViewportSize());
  // Successful resizes write no diagnostics.
  EXPECT_TRUE(diagnostics_.TakeLines().empty());
}

TEST_F(D3D11FrameTest, FailedResizeIsTriedAgain) {
  swap_chain_->Resize(200, 200);
  // The back buffer held elsewhere keeps the buffers from changing size.
  ComPtr<ID3D11Texture2D> held = BackBuffer();
  swap_chain_->Resize(150, 100);
  // The reason follows: the call that failed, its code and the system's text.
  std::vector<std::string> lines = diagnostics_.TakeLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("d3d11: Failed to resize swapchain (150x100)", lines[0]);
  EXPECT_THAT(lines[1], StartsWith("d3d11: ResizeBuffers: error "));
  // The failed resize has released the view, and the stored width is still 200.
  EXPECT_FALSE(swap_chain_->has_render_target());
  EXPECT_EQ(200, swap_chain_->width());
  // Without a view a clear does nothing and a frame is still presented.
  swap_chain_->Clear(0.0f, 0.0f, 1.0f, 1.0f);
  swap_chain_->Present(0);

  // The failure did not store 150 by 100, so once the reference is released the same call resizes.
  held.Reset();
  swap_chain_->Resize(150, 100);
  EXPECT_TRUE(swap_chain_->has_render_target());
  EXPECT_EQ(150, swap_chain_->width());
  EXPECT_EQ(std::make_pair(150u, 100u), BackBufferSize());

  // A failure on the way back to the stored size is retried as well.
  held = BackBuffer();
  // This fails and leaves 150 by 100 stored with no view. The following request for 150 by 100
  // must still rebuild the view, so a matching size does not skip the resize while the view is
  // missing.
  swap_chain_->Resize(200, 200);
  held.Reset();
  swap_chain_->Resize(150, 100);
  EXPECT_TRUE(swap_chain_->has_render_target());
  EXPECT_EQ(std::make_pair(150u, 100u), BackBufferSize());
  // Only the one failure here writes lines, and it writes two.
  EXPECT_EQ(2u, diagnostics_.TakeLines().size());
}

TEST_F(D3D11FrameTest, UnopenableSharedTextureIsTriedOnEveryPaint) {
  FrameBuffer frame_buffer(device_);
  HANDLE bogus = reinterpret_cast<HANDLE>(0x1234);
  // Two paints show a failure is not remembered: each call tries to open the handle again and
  // writes both lines again.
  for (int paint = 0; paint < 2; ++paint) {
    frame_buffer.UpdateSharedTexture(bogus);
    EXPECT_FALSE(frame_buffer.GetTexture());
    std::vector<std::string> lines = diagnostics_.TakeLines();
    ASSERT_EQ(2u, lines.size()) << paint;
    EXPECT_EQ("d3d11: Could not open shared texture!", lines[0]);
    EXPECT_THAT(lines[1], StartsWith("d3d11: OpenSharedTexture: error "));
  }
}

// A texture another device shares, as the browser's GPU process does.
ComPtr<ID3D11Texture2D> SharedTexture(ID3D11Device* device, HANDLE* handle) {
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = 64;
  desc.Height = 32;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = DXGI_FORMAT_B8G8R8A8_UNORM;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;
  // D3D11_RESOURCE_MISC_SHARED makes the texture openable by handle; GetSharedHandle fills
  // `handle`.
  desc.MiscFlags = D3D11_RESOURCE_MISC_SHARED;
  ComPtr<ID3D11Texture2D> texture;
  ComPtr<IDXGIResource> resource;
  // Any failure returns null, and the caller then skips the test.
  if (FAILED(device->CreateTexture2D(&desc, nullptr, &texture)) ||
      FAILED(texture.As(&resource)) || FAILED(resource->GetSharedHandle(handle)))
    return nullptr;
  return texture;
}

TEST_F(D3D11FrameTest, SharedTextureIsOpenedOncePerHandle) {
  // A second device acts as the browser's side, so each texture is opened on a device other than
  // the one that made it.
  std::shared_ptr<Device> browser_device = Device::Create();
  ASSERT_TRUE(browser_device);
  HANDLE first = nullptr;
  HANDLE second = nullptr;
  ComPtr<ID3D11Texture2D> first_texture = SharedTexture(*browser_device, &first);
  ComPtr<ID3D11Texture2D> second_texture = SharedTexture(*browser_device, &second);
  if (!first_texture || !second_texture)
    GTEST_SKIP() << "this system shares no textures between devices (Wine: E_NOTIMPL)";

  FrameBuffer frame_buffer(device_);
  frame_buffer.UpdateSharedTexture(first);
  std::shared_ptr<Texture2D> opened = frame_buffer.GetTexture();
  ASSERT_TRUE(opened);
  EXPECT_EQ(first, opened->GetShareHandle());
  EXPECT_EQ(64, opened->GetWidth());
  EXPECT_EQ(32, opened->GetHeight());
  // The same handle keeps the same Texture2D object; a different handle replaces it with a newly
  // opened one.
  frame_buffer.UpdateSharedTexture(first);
  EXPECT_EQ(opened, frame_buffer.GetTexture());
  frame_buffer.UpdateSharedTexture(second);
  ASSERT_TRUE(frame_buffer.GetTexture());
  EXPECT_NE(opened, frame_buffer.GetTexture());
  EXPECT_EQ(second, frame_buffer.GetTexture()->GetShareHandle());
}

TEST(CompositionTest, LayersAreKeptInOrderAndRemovedWherever) {
  // Null devices are enough because nothing in this test is drawn.
  auto composition = std::make_shared<Composition>(nullptr, 10, 10);
  auto first = std::make_shared<TextureLayer>(nullptr, false, nullptr);
  auto second = std::make_shared<TextureLayer>(nullptr, false, nullptr);
  // Null is ignored, and `first` is added twice, at positions 0 and 2.
  composition->AddLayer(nullptr);
  composition->AddLayer(first);
  composition->AddLayer(second);
  composition->AddLayer(first);
  EXPECT_FALSE(composition->RemoveLayer(nullptr));
  // One call removes both entries of `first`, so the next call finds none.
  EXPECT_TRUE(composition->RemoveLayer(first));
  EXPECT_FALSE(composition->RemoveLayer(first));
  EXPECT_TRUE(composition->RemoveLayer(second));
  // Removal does not detach the layer: it still reaches the composition while someone owns it.
  EXPECT_EQ(composition, first->GetComposition());
  composition.reset();
  EXPECT_FALSE(first->GetComposition());
}

// Run by its own CTest entry, with Wine's d3dcompiler_47 switched off.
TEST_F(D3D11FrameTest, WithoutShaderCompilerFramesAreStillPresented) {
  // Skipped unless the environment variable is set for this run.
  if (!std::getenv("VX_WITHOUT_SHADER_COMPILER"))
    GTEST_SKIP() << "needs the shader compiler switched off";
  // Shows that a search of the system folder alone finds no compiler and fails with
  // ERROR_MOD_NOT_FOUND.
  ASSERT_FALSE(LoadLibraryExW(L"d3dcompiler_47.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
  EXPECT_FALSE(device_->CompileShader(kWhitePixelShader, "main", "ps_4_0"));

  auto composition = std::make_shared<Composition>(device_, 200, 200);
  auto layer = std::make_shared<TextureLayer>(device_, false, FourColourTexture(*device_));
  composition->AddLayer(layer);
  layer->Move(0.0f, 0.0f, 1.0f, 1.0f);
  auto draw = [&] { PresentFrame(*composition, 0.0f, 0.0f, 1.0f); };
  draw();
  // Blue must remain at both points, so the full-frame layer leaves no mark without shaders and
  // frames are still presented.
  EXPECT_TRUE(window_->WaitForPixel(50, 50, kBlue, draw));
  EXPECT_PRED2(NearColor, kBlue, window_->Pixel(150, 150));
  // Rendering did not load the compiler from anywhere else.
  EXPECT_FALSE(GetModuleHandleW(L"d3dcompiler_47.dll"));
}

}  // namespace
}  // namespace d3d11
}  // namespace client
