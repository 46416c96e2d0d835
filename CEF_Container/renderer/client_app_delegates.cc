// The program's renderer delegates: the shell's own first, then the web
// application's script bridge, so every renderer event reaches them in that
// order.

#include "CEF_Container/renderer/client_renderer.h"
#include "CEF_Container/shared/renderer/client_app_renderer.h"
#include "webapp/render_delegate.h"

namespace client {

// static
void ClientAppRenderer::CreateDelegates(DelegateSet& delegates) {
  delegates.push_back(new renderer::ClientRenderDelegate());
  delegates.push_back(new vexatimeline::renderer::RenderDelegate());
}

}  // namespace client
