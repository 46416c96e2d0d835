// Answers resource requests from an ordered list of providers.
//
// Use from a CefResourceRequestHandler: OnBeforeResourceLoad asks the
// providers and GetResourceHandler hands over the answer. All work is done on
// the IO thread; set-up calls made elsewhere are posted there. The manager and
// its providers are deleted on the IO thread.
//
// Each request's URL is passed through the URL filter and then cut at the
// first "?" or "#". Providers are asked by ascending order, providers of equal
// order in the order they were added. A provider that returns true from
// OnRequest must call Request::Continue (now or later, on any thread):
// with a handler to answer, with null to pass the request to the next
// provider. Request::Stop ends the search without an answer. A request no
// provider answers gets CEF's normal handling.

#ifndef CEF_INCLUDE_WRAPPER_CEF_RESOURCE_MANAGER_H_
#define CEF_INCLUDE_WRAPPER_CEF_RESOURCE_MANAGER_H_

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/base/cef_callback.h"
#include "include/base/cef_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_request.h"
#include "include/cef_request_callback.h"
#include "include/cef_resource_handler.h"
#include "include/wrapper/cef_helpers.h"

class CefResourceManager
    : public base::RefCountedThreadSafe<CefResourceManager, CefDeleteOnIOThread> {
 public:
  typedef base::Callback<std::string(const std::string& url)> UrlFilter;
  typedef base::Callback<std::string(const std::string& url)> MimeTypeResolver;

  class Provider;

  class Request : public base::RefCountedThreadSafe<Request, CefDeleteOnIOThread> {
   public:
    // The filtered URL without query or fragment.
    std::string url() const { return url_; }
    CefRefPtr<CefRequest> request() const { return request_; }
    UrlFilter url_filter() const { return url_filter_; }
    MimeTypeResolver mime_type_resolver() const { return mime_type_resolver_; }

    // Any thread; only the first Continue or Stop counts.
    void Continue(CefRefPtr<CefResourceHandler> handler);
    void Stop();

   private:
    friend class CefResourceManager;
    friend struct CefDeleteOnThread<TID_IO>;
    friend class base::RefCountedThreadSafe<Request, CefDeleteOnIOThread>;

    Request(scoped_refptr<CefResourceManager> manager, std::string url,
            CefRefPtr<CefRequest> request, UrlFilter url_filter,
            MimeTypeResolver mime_type_resolver);
    ~Request() = default;

    const scoped_refptr<CefResourceManager> manager_;
    const std::string url_;
    const CefRefPtr<CefRequest> request_;
    const UrlFilter url_filter_;
    const MimeTypeResolver mime_type_resolver_;
    std::atomic<bool> answered_{false};
    // The position in the provider snapshot; IO thread only.
    size_t next_provider_ = 0;
    std::vector<std::shared_ptr<Provider>> providers_;
    CefRefPtr<CefRequestCallback> callback_;
  };

  class Provider {
   public:
    // IO thread. False: not handled, the next provider is asked.
    virtual bool OnRequest(scoped_refptr<Request> request) = 0;
    virtual ~Provider() {}
  };

  CefResourceManager();

  // Takes ownership of `provider`.
  void AddProvider(Provider* provider, int order, const std::string& identifier);
  void RemoveProviders(const std::string& identifier);
  void RemoveAllProviders();
  // Null restores the default: the MIME type of the URL's file extension,
  // "text/html" when it has none that is known.
  void SetMimeTypeResolver(const MimeTypeResolver& resolver);
  // Null restores the default, which leaves URLs as they are.
  void SetUrlFilter(const UrlFilter& filter);

  // IO thread. Starts the provider search and answers RV_CONTINUE_ASYNC;
  // `callback` is continued once the search has ended.
  cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefRequest> request,
                                          CefRefPtr<CefRequestCallback> callback);
  // IO thread. The handler a provider gave for `request`, once.
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                   CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request);

 private:
  friend struct CefDeleteOnThread<TID_IO>;
  friend class base::RefCountedThreadSafe<CefResourceManager, CefDeleteOnIOThread>;

  struct ProviderEntry {
    std::shared_ptr<Provider> provider;
    int order;
    std::string identifier;
  };

  ~CefResourceManager() = default;

  // IO thread: asks the next provider of `request` or ends the search.
  void AskNext(scoped_refptr<Request> request);
  void Answer(scoped_refptr<Request> request, CefRefPtr<CefResourceHandler> handler);

  std::vector<ProviderEntry> providers_;
  UrlFilter url_filter_;
  MimeTypeResolver mime_type_resolver_;
  std::map<CefRequest*, CefRefPtr<CefResourceHandler>> answers_;
};

#endif  // CEF_INCLUDE_WRAPPER_CEF_RESOURCE_MANAGER_H_
