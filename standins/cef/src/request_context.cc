/*
 * Request contexts here hold no network state: each wraps a shared Storage record holding only a
 * cache path, plus a handler and a global flag. CreateContext from settings makes a fresh Storage,
 * CreateContext from another context reuses that context's Storage, and IsSharingWith compares
 * Storage pointers. So only contexts linked through the second overload count as sharing. Both
 * creators post OnRequestContextInitialized to the UI thread, the global context is built once and
 * never announced, and extension loads are recorded and then reported as failed.
 */
#include "include/cef_request_context.h"

#include <memory>

#include "include/cef_extension_handler.h"
#include "include/cef_task.h"
#include "include/cef_values.h"
#include "standins/cef/src/extension_loads.h"
#include "standins/cef/src/function_task.h"

namespace {

// The copy flag 1 makes `to` own a fresh buffer, so two settings objects never free the same
// characters.
void CopyString(const cef_string_t& from, cef_string_t* to) {
  cef_string_set(from.str, from.length, to, 1);
}

// What contexts sharing storage have in common.
struct Storage {
  CefString cache_path;
};

class RequestContextImpl : public CefRequestContext {
 public:
  RequestContextImpl(std::shared_ptr<Storage> storage,
                     CefRefPtr<CefRequestContextHandler> handler, bool global)
      : storage_(std::move(storage)), handler_(handler), global_(global) {}

  bool IsSame(CefRefPtr<CefRequestContext> other) override { return other.get() == this; }
  bool IsSharingWith(CefRefPtr<CefRequestContext> other) override {
    auto* impl = static_cast<RequestContextImpl*>(other.get());
    // Two contexts made by separate CreateContext(settings) calls hold different Storage objects
    // and do not share, even with equal cache paths.
    return impl && impl->storage_ == storage_;
  }
  bool IsGlobal() override { return global_; }
  CefRefPtr<CefRequestContextHandler> GetHandler() override { return handler_; }
  CefString GetCachePath() override { return storage_->cache_path; }
  void LoadExtension(const CefString& root_directory, CefRefPtr<CefDictionaryValue> manifest,
                     CefRefPtr<CefExtensionHandler> handler) override {
    // The load is recorded before the handler check, so a call without a handler is still
    // recorded. With a handler, the failure arrives later on the UI thread, never during this
    // call.
    cefstandin::RecordExtensionLoad({this, root_directory.ToString(), manifest});
    if (!handler) return;
    cefstandin::PostFunction(TID_UI, [handler] { handler->OnExtensionLoadFailed(ERR_NOT_IMPLEMENTED); });
  }
  std::shared_ptr<Storage> storage() const { return storage_; }

  // CEF tells the handler once the context is ready, on the UI thread.
  void AnnounceInitialized() {
    if (!handler_) return;
    // The reference held by the task keeps the context alive until the handler has been told, even
    // if the caller drops it first.
    CefRefPtr<RequestContextImpl> self(this);
    cefstandin::PostFunction(TID_UI, [self] { self->handler_->OnRequestContextInitialized(self.get()); });
  }

 private:
  const std::shared_ptr<Storage> storage_;
  const CefRefPtr<CefRequestContextHandler> handler_;
  const bool global_;

  IMPLEMENT_REFCOUNTING(RequestContextImpl);
};

}  // namespace

CefRequestContextSettings& CefRequestContextSettings::operator=(
    const CefRequestContextSettings& r) {
  // Without this check, the clears below would free r's own strings before they are copied.
  if (this == &r) return *this;
  cef_string_clear(&cache_path);
  cef_string_clear(&accept_language_list);
  cef_request_context_settings_t& self = *this;
  self = r;
  // The plain struct copy above also copied r's string pointers. They are reset here so this
  // object neither shares nor later frees r's buffers, and are then deep-copied.
  cache_path = accept_language_list = cef_string_t{nullptr, 0, nullptr};
  CopyString(r.cache_path, &cache_path);
  CopyString(r.accept_language_list, &accept_language_list);
  return *this;
}

CefRequestContextSettings::~CefRequestContextSettings() {
  cef_string_clear(&cache_path);
  cef_string_clear(&accept_language_list);
}

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  static CefRequestContext* global =
      [] {
        CefRequestContext* context =
            new RequestContextImpl(std::make_shared<Storage>(), nullptr, true);
        // The extra reference is never released, so the function-local static pointer stays valid.
        context->AddRef();  // lives as long as the process
        return context;
      }();
  return global;
}

CefRefPtr<CefRequestContext> CefRequestContext::CreateContext(
    const CefRequestContextSettings& settings, CefRefPtr<CefRequestContextHandler> handler) {
  auto storage = std::make_shared<Storage>();
  storage->cache_path = CefString(&settings.cache_path);
  CefRefPtr<RequestContextImpl> context(new RequestContextImpl(storage, handler, false));
  context->AnnounceInitialized();
  return context.get();
}

CefRefPtr<CefRequestContext> CefRequestContext::CreateContext(
    CefRefPtr<CefRequestContext> other, CefRefPtr<CefRequestContextHandler> handler) {
  auto* shared = static_cast<RequestContextImpl*>(other.get());
  // A null `other` yields a null context and no announcement.
  if (!shared) return nullptr;
  CefRefPtr<RequestContextImpl> context(
      new RequestContextImpl(shared->storage(), handler, false));
  context->AnnounceInitialized();
  return context.get();
}
