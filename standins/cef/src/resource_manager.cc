/*
 * Implements CefResourceManager's provider chain on the IO thread. Providers sit in a list sorted
 * by order. OnBeforeResourceLoad wraps each request in a Request holding a snapshot of that list,
 * and AskNext offers it to the providers in turn; a provider that takes it later calls Continue or
 * Stop, which resumes or ends the search. Answer stores any handler keyed by the CefRequest
 * pointer and continues the CEF callback, and GetResourceHandler hands that handler out once.
 * Setters called off IO repost themselves to IO, so the provider list and the settings change only
 * there.
 */
#include "include/wrapper/cef_resource_manager.h"

#include <algorithm>

#include "include/cef_parser.h"
#include "standins/cef/src/function_task.h"

namespace {

// Uses the text after the last '.' of the last path segment. "site/app.JS" asks CefGetMimeType for
// "JS", while "folder.v2/readme" has no extension; a missing or unknown extension gives text/html.
std::string DefaultMimeType(const std::string& url) {
  std::string name = url.substr(url.find_last_of('/') + 1);
  size_t dot = name.find_last_of('.');
  std::string mime_type;
  if (dot != std::string::npos) mime_type = CefGetMimeType(name.substr(dot + 1)).ToString();
  return mime_type.empty() ? "text/html" : mime_type;
}

}  // namespace

CefResourceManager::Request::Request(scoped_refptr<CefResourceManager> manager,
                                     std::string url, CefRefPtr<CefRequest> request,
                                     UrlFilter url_filter,
                                     MimeTypeResolver mime_type_resolver)
    : manager_(manager),
      url_(std::move(url)),
      request_(request),
      url_filter_(std::move(url_filter)),
      mime_type_resolver_(std::move(mime_type_resolver)) {}

void CefResourceManager::Request::Continue(CefRefPtr<CefResourceHandler> handler) {
  scoped_refptr<Request> self(this);
  // Providers may answer from any thread. The answer is reposted to IO with a self reference that
  // keeps the Request alive.
  if (!CefCurrentlyOn(TID_IO)) {
    cefstandin::PostFunction(TID_IO, [self, handler] { self->Continue(handler); });
    return;
  }
  // A request already answered, by Stop or an earlier handler, ignores further answers.
  if (answered_) return;
  if (handler) {
    manager_->Answer(self, handler);
  } else {
    // A null handler passes the request on to the next provider in the snapshot.
    manager_->AskNext(self);
  }
}

void CefResourceManager::Request::Stop() {
  scoped_refptr<Request> self(this);
  if (!CefCurrentlyOn(TID_IO)) {
    cefstandin::PostFunction(TID_IO, [self] { self->Stop(); });
    return;
  }
  // Ends the search with no handler, so the load proceeds to its next stage without one.
  if (!answered_) manager_->Answer(self, nullptr);
}

CefResourceManager::CefResourceManager()
    : mime_type_resolver_(base::Bind(&DefaultMimeType)) {}

void CefResourceManager::AddProvider(Provider* provider, int order,
                                     const std::string& identifier) {
  if (!provider) return;
  // The manager takes ownership. The provider is deleted when neither the list nor any in-flight
  // Request snapshot holds it.
  std::shared_ptr<Provider> owned(provider);
  scoped_refptr<CefResourceManager> self(this);
  auto insert = [self, owned, order, identifier] {
    // upper_bound places the new entry after every entry of equal order, so ties keep insertion
    // order: adding orders 100, 0, 50, 50 lists them as 0, 50, 50, 100.
    auto at = std::upper_bound(
        self->providers_.begin(), self->providers_.end(), order,
        [](int value, const ProviderEntry& entry) { return value < entry.order; });
    self->providers_.insert(at, ProviderEntry{owned, order, identifier});
  };
  if (CefCurrentlyOn(TID_IO)) {
    insert();
  } else {
    cefstandin::PostFunction(TID_IO, insert);
  }
}

void CefResourceManager::RemoveProviders(const std::string& identifier) {
  scoped_refptr<CefResourceManager> self(this);
  if (!CefCurrentlyOn(TID_IO)) {
    cefstandin::PostFunction(TID_IO, [self, identifier] { self->RemoveProviders(identifier); });
    return;
  }
  // Requests already in flight keep their own snapshot, so they can still ask a provider removed
  // here.
  providers_.erase(std::remove_if(providers_.begin(), providers_.end(),
                                  [&](const ProviderEntry& entry) {
                                    return entry.identifier == identifier;
                                  }),
                   providers_.end());
}

void CefResourceManager::RemoveAllProviders() {
  scoped_refptr<CefResourceManager> self(this);
  if (!CefCurrentlyOn(TID_IO)) {
    cefstandin::PostFunction(TID_IO, [self] { self->RemoveAllProviders(); });
    return;
  }
  providers_.clear();
}

void CefResourceManager::SetMimeTypeResolver(const MimeTypeResolver& resolver) {
  scoped_refptr<CefResourceManager> self(this);
  if (!CefCurrentlyOn(TID_IO)) {
    cefstandin::PostFunction(TID_IO, [self, resolver] { self->SetMimeTypeResolver(resolver); });
    return;
  }
  // A null resolver restores the extension-based default.
  mime_type_resolver_ = resolver.is_null() ? base::Bind(&DefaultMimeType) : resolver;
}

void CefResourceManager::SetUrlFilter(const UrlFilter& filter) {
  scoped_refptr<CefResourceManager> self(this);
  if (!CefCurrentlyOn(TID_IO)) {
    cefstandin::PostFunction(TID_IO, [self, filter] { self->SetUrlFilter(filter); });
    return;
  }
  url_filter_ = filter;
}

cef_return_value_t CefResourceManager::OnBeforeResourceLoad(
    CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
    CefRefPtr<CefRequestCallback> callback) {
  CEF_REQUIRE_IO_THREAD();
  std::string url = request->GetURL().ToString();
  if (!url_filter_.is_null()) url = url_filter_.Run(url);
  // The cut comes after filtering, at the first '?' or '#', whichever appears first.
  url = url.substr(0, url.find_first_of("?#"));
  scoped_refptr<Request> state(
      new Request(this, url, request, url_filter_, mime_type_resolver_));
  state->callback_ = callback;
  // The copy fixes the provider set for this request; later adds and removals affect only later
  // requests.
  for (const ProviderEntry& entry : providers_) state->providers_.push_back(entry.provider);
  AskNext(state);
  // Always asynchronous: the callback is continued once Answer runs, which may already have
  // happened inside AskNext above.
  return RV_CONTINUE_ASYNC;
}

CefRefPtr<CefResourceHandler> CefResourceManager::GetResourceHandler(
    CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request) {
  CEF_REQUIRE_IO_THREAD();
  // Keyed by the CefRequest pointer, so the handler must be fetched with the same request object.
  auto found = answers_.find(request.get());
  if (found == answers_.end()) return nullptr;
  CefRefPtr<CefResourceHandler> handler = found->second;
  answers_.erase(found);
  return handler;
}

void CefResourceManager::AskNext(scoped_refptr<Request> request) {
  while (request->next_provider_ < request->providers_.size()) {
    std::shared_ptr<Provider> provider = request->providers_[request->next_provider_++];
    // A provider returning true owns the next step and must later call Continue or Stop. Until
    // then the search stays paused at next_provider_.
    if (provider->OnRequest(request)) return;  // it continues the request
  }
  // With no provider left, the request is answered without a handler.
  Answer(request, nullptr);
}

void CefResourceManager::Answer(scoped_refptr<Request> request,
                                CefRefPtr<CefResourceHandler> handler) {
  // The atomic exchange lets only the first answer through.
  if (request->answered_.exchange(true)) return;
  if (handler) answers_[request->request_.get()] = handler;
  // Clearing the snapshot drops this request's references to its providers.
  request->providers_.clear();
  CefRefPtr<CefRequestCallback> callback = request->callback_;
  request->callback_ = nullptr;
  // Continues with true even without a handler, so the load goes on rather than being cancelled.
  callback->Continue(true);
}
