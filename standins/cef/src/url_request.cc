/*
 * Implements CefURLRequest::Create. It runs an HTTP transfer on a detached thread and reports back
 * on the task thread that created the request. Transfer callbacks, cancellation and completion
 * each post a closure to that owner thread, so client callbacks and completed_ are only touched
 * there. Each closure holds a reference, so the request lives until the closures have run.
 * Complete takes effect at most once, for whichever of cancel or the end of the transfer reaches
 * the owner thread first.
 */
#include "include/cef_urlrequest.h"

#include <atomic>
#include <memory>
#include <thread>

#include "include/cef_task.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/transfer_request.h"

namespace {

bool CurrentTaskThread(CefThreadId* thread_id) {
  // Results are delivered back to the creating thread, so it must be one of these named threads.
  // On any other thread, Create returns null.
  for (CefThreadId id : {TID_UI, TID_IO, TID_FILE, TID_RENDERER}) {
    if (CefCurrentlyOn(id)) {
      *thread_id = id;
      return true;
    }
  }
  return false;
}

class URLRequestImpl : public CefURLRequest, public cefstandin::HttpTransferSink {
 public:
  URLRequestImpl(CefRefPtr<CefRequest> request, CefRefPtr<CefURLRequestClient> client,
                 CefThreadId thread_id)
      : request_(request),
        client_(client),
        thread_id_(thread_id),
        response_(CefResponse::Create()) {}

  void Start() {
    status_ = UR_IO_PENDING;
    // The request is converted on the calling thread before the worker starts, so transfer_ is
    // ready before the worker thread uses it.
    transfer_ = cefstandin::ToTransferRequest(request_);
    CefRefPtr<URLRequestImpl> self(this);
    // The captured reference keeps the object alive while the detached thread runs, and the
    // transfer is given cancelled_.
    std::thread([self] {
      int result = cefstandin::RunHttpTransfer(self->transfer_, self.get(), self->cancelled_);
      self->PostToOwner([self, result] { self->Complete(result); });
    }).detach();
  }

  CefRefPtr<CefRequest> GetRequest() override { return request_; }
  CefRefPtr<CefURLRequestClient> GetClient() override { return client_; }
  Status GetRequestStatus() override { return status_; }
  ErrorCode GetRequestError() override { return error_; }
  CefRefPtr<CefResponse> GetResponse() override { return response_; }

  void Cancel() override {
    // Only the first Cancel posts. If completion has already run, that posted Complete does
    // nothing.
    if (cancelled_.exchange(true)) return;
    CefRefPtr<URLRequestImpl> self(this);
    PostToOwner([self] { self->Complete(ERR_ABORTED); });
  }

  void OnResponseStarted(const cefstandin::HttpTransferResponse& response) override {
    CefRefPtr<URLRequestImpl> self(this);
    PostToOwner([self, response] {
      // Headers that arrive after completion are ignored.
      if (!self->completed_) cefstandin::FillResponse(response, self->response_);
    });
  }

  void OnData(const char* data, size_t size, int64_t received, int64_t total) override {
    CefRefPtr<URLRequestImpl> self(this);
    // The data is copied into shared storage, so the closure owns its bytes after OnData returns.
    auto chunk = std::make_shared<std::string>(data, size);
    PostToOwner([self, chunk, received, total] {
      // Once the request is cancelled, no more data reaches the client, including chunks that were
      // already queued.
      if (self->completed_ || self->cancelled_) return;
      self->client_->OnDownloadData(self, chunk->data(), chunk->size());
      self->client_->OnDownloadProgress(self, received, total);
    });
  }

 private:
  template <typename F>
  void PostToOwner(F&& f) {
    cefstandin::PostFunction(thread_id_, std::forward<F>(f));
  }

  // On the owner thread; the first call wins.
  void Complete(int error) {
    if (completed_) return;
    completed_ = true;
    // A cancel overrides the transfer's own result. If the transfer reports ERR_NONE but
    // cancelled_ is already set, the request ends with ERR_ABORTED and UR_CANCELED.
    if (cancelled_) error = ERR_ABORTED;
    error_ = static_cast<ErrorCode>(error);
    status_ = error == ERR_NONE ? UR_SUCCESS
              : error == ERR_ABORTED ? UR_CANCELED
                                     : UR_FAILED;
    client_->OnRequestComplete(this);
  }

  const CefRefPtr<CefRequest> request_;
  const CefRefPtr<CefURLRequestClient> client_;
  const CefThreadId thread_id_;
  const CefRefPtr<CefResponse> response_;
  cefstandin::HttpTransferRequest transfer_;
  std::atomic<bool> cancelled_{false};
  std::atomic<Status> status_{UR_UNKNOWN};
  std::atomic<ErrorCode> error_{ERR_NONE};
  bool completed_ = false;  // owner thread only

  IMPLEMENT_REFCOUNTING(URLRequestImpl);
};

}  // namespace

CefRefPtr<CefURLRequest> CefURLRequest::Create(CefRefPtr<CefRequest> request,
                                               CefRefPtr<CefURLRequestClient> client,
                                               CefRefPtr<CefRequestContext>) {
  CefThreadId thread_id;
  // A missing request, a missing client, or a call from outside the named task threads returns
  // null and starts nothing.
  if (!request || !client || !CurrentTaskThread(&thread_id)) return nullptr;
  CefRefPtr<URLRequestImpl> url_request(new URLRequestImpl(request, client, thread_id));
  url_request->Start();
  return url_request.get();
}
