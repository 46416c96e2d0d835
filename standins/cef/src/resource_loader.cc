/*
 * Resolves one CefRequest to a ResourceResult by walking a chain of handlers on the IO thread.
 * LoadResource creates a reference-counted ResourceJob and runs Start on IO. Start answers data:
 * and about:blank at once; otherwise it asks the client's resource request handler, and that
 * handler's OnBeforeResourceLoad answer leads to FindHandler. FindHandler picks a resource
 * handler, a scheme factory's handler, a network transfer on a worker thread, or the OS shell.
 * Each asynchronous step resumes through a OnceCallback that re-enters the job on IO, every path
 * ends in Finish, and redirects restart Start with the new URL.
 */
#include "standins/cef/src/resource_loader.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <thread>

#include "include/cef_callback.h"
#include "include/cef_request_callback.h"
#include "include/cef_task.h"
#include "standins/cef/src/function_task.h"
#include "standins/cef/src/http_transfer.h"
#include "standins/cef/src/scheme_registry.h"
#include "standins/cef/src/transfer_request.h"

namespace cefstandin {
namespace {

// Counted across the whole job, so the 21st handler redirect fails with ERR_TOO_MANY_REDIRECTS.
constexpr int kMaxRedirects = 20;
constexpr int kReadSize = 64 * 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string SchemeOf(const std::string& url) {
  size_t colon = url.find(':');
  return colon == std::string::npos ? std::string() : Lower(url.substr(0, colon));
}

std::string HostOf(const std::string& url) {
  size_t start = url.find("://");
  if (start == std::string::npos) return std::string();
  start += 3;
  size_t end = url.find_first_of("/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  host = host.substr(host.find('@') == std::string::npos ? 0 : host.find('@') + 1);
  return Lower(host.substr(0, host.find(':')));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' decodes only when two hex digits follow it: "a%2Fb" becomes "a/b", while "%zz", or a
    // '%' in the last two characters, is kept as is.
    if (text[i] == '%' && i + 2 < text.size() &&
        HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

// Accepts both the standard and the URL-safe alphabet and skips '=' and whitespace anywhere. Any
// other character fails, and bytes already appended to `bytes` stay there.
bool Base64Decode(const std::string& text, std::string* bytes) {
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    int digit;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    else if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    else if (c >= '0' && c <= '9') digit = c - '0' + 52;
    else if (c == '+' || c == '-') digit = 62;
    else if (c == '/' || c == '_') digit = 63;
    else if (c == '=' || std::isspace(static_cast<unsigned char>(c))) continue;
    else return false;
    // Only the low bits of `value` are read, so the shift may wrap without effect. After each
    // digit, bits goes 6, then 4 (from 12), 2, 0, so four digits give three bytes and end on a
    // byte boundary.
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      *bytes += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return true;
}

// A callback that runs `resume` on the IO thread, once, whichever of
// Continue or Cancel comes first.
class OnceCallback : public CefCallback, public CefRequestCallback {
 public:
  explicit OnceCallback(std::function<void(bool)> resume) : resume_(std::move(resume)) {}

  void Continue() override { Resume(true); }
  void Continue(bool allow) override { Resume(allow); }
  void Cancel() override { Resume(false); }
  // The answer came as a return value instead.
  void Disarm() { done_ = true; }

 private:
  void Resume(bool go_on) {
    // The exchange lets the first caller win even when Continue and Cancel race on different
    // threads; a disarmed callback ignores every call.
    if (done_.exchange(true)) return;
    std::function<void(bool)> resume = std::move(resume_);
    // Called on IO, the job resumes at once, nested inside the handler's call; from any other
    // thread the resume is posted.
    if (CefCurrentlyOn(TID_IO)) {
      resume(go_on);
    } else {
      PostFunction(TID_IO, [resume, go_on] { resume(go_on); });
    }
  }

  std::function<void(bool)> resume_;
  std::atomic<bool> done_{false};

  IMPLEMENT_REFCOUNTING(OnceCallback);
};

class ResourceJob : public ResourceLoad {
 public:
  ResourceJob(const ResourceOrigin& origin, CefRefPtr<CefRequest> request,
              ResourceCallback done)
      : origin_(origin), request_(request), done_(std::move(done)) {}

  void Cancel() override {
    // The self reference in the posted task keeps the job alive until Abort runs on IO.
    CefRefPtr<ResourceJob> self(this);
    if (CefCurrentlyOn(TID_IO)) {
      Abort();
    } else {
      PostFunction(TID_IO, [self] { self->Abort(); });
    }
  }

  void Start() {
    // Guards the restart after a redirect as well as a Start that runs after Cancel has already
    // finished the job.
    if (finished_) return;
    std::string url = request_->GetURL().ToString();
    std::string scheme = SchemeOf(url);
    // about:blank yields an empty text/html body with status 200.
    if (scheme == "data" || url == "about:blank") {
      std::string mime_type = "text/html";
      std::string body;
      if (scheme == "data" && !DecodeDataUrl(url, &mime_type, &body)) {
        Finish(-300);  // INVALID_URL
        return;
      }
      response_ = CefResponse::Create();
      response_->SetStatus(200);
      response_->SetMimeType(mime_type);
      body_ = body;
      Finish(0);
      return;
    }

    CefRefPtr<CefRequestHandler> request_handler =
        origin_.client ? origin_.client->GetRequestHandler() : nullptr;
    if (request_handler) {
      bool disable_default_handling = false;
      resource_handler_ = request_handler->GetResourceRequestHandler(
          origin_.browser, origin_.frame, request_, origin_.is_navigation, false, CefString(),
          disable_default_handling);
    }
    if (!resource_handler_) {
      FindHandler(true);
      return;
    }
    CefRefPtr<ResourceJob> self(this);
    // Only an RV_CONTINUE_ASYNC answer leaves this callback armed. The handler then resumes the
    // job through Continue(allow) or Cancel, and the finished_ test drops a resume that arrives
    // after an abort.
    CefRefPtr<OnceCallback> callback(new OnceCallback([self](bool allow) {
      if (!self->finished_) self->FindHandler(allow);
    }));
    cef_return_value_t answer = resource_handler_->OnBeforeResourceLoad(
        origin_.browser, origin_.frame, request_, callback.get());
    if (answer == RV_CONTINUE_ASYNC) return;
    callback->Disarm();
    // RV_CONTINUE goes on; RV_CANCEL, or any other value, becomes ERR_ABORTED in FindHandler.
    FindHandler(answer == RV_CONTINUE);
  }

 private:
  void FindHandler(bool allow) {
    if (!allow) {
      Finish(ERR_ABORTED);
      return;
    }
    std::string url = request_->GetURL().ToString();
    std::string scheme = SchemeOf(url);
    if (resource_handler_) {
      handler_ = resource_handler_->GetResourceHandler(origin_.browser, origin_.frame, request_);
    }
    // A factory for the scheme and host is tried only when no handler came from the resource
    // request handler. If the factory creates nothing, the request fails rather than falling
    // through to the network.
    if (!handler_) {
      CefRefPtr<CefSchemeHandlerFactory> factory = FindSchemeHandlerFactory(scheme, HostOf(url));
      if (factory) {
        handler_ = factory->Create(origin_.browser, origin_.frame, scheme, request_);
        if (!handler_) {
          Finish(ERR_FILE_NOT_FOUND);
          return;
        }
      }
    }
    if (handler_) {
      RunHandler();
    } else if (scheme == "http" || scheme == "https") {
      RunNetwork();
    } else {
      bool allow_os_execution = false;
      if (resource_handler_) {
        resource_handler_->OnProtocolExecution(origin_.browser, origin_.frame, request_,
                                               allow_os_execution);
      }
      // The URL goes to the shell only when the handler opted in, and the request ends with
      // ERR_UNKNOWN_URL_SCHEME either way.
      if (allow_os_execution) {
        ShellExecuteW(nullptr, L"open", request_->GetURL().ToWString().c_str(), nullptr,
                      nullptr, SW_SHOWNORMAL);
      }
      Finish(ERR_UNKNOWN_URL_SCHEME);
    }
  }

  void RunHandler() {
    CefRefPtr<ResourceJob> self(this);
    CefRefPtr<OnceCallback> callback(new OnceCallback([self](bool go_on) {
      if (self->finished_) return;
      if (go_on) {
        self->ReadHeaders();
      } else {
        self->Abort();
      }
    }));
    // A false return declines the request; disarming makes a late Continue unable to start reading
    // headers.
    if (!handler_->ProcessRequest(request_, callback.get())) {
      callback->Disarm();
      Finish(ERR_ABORTED);
    }
  }

  void ReadHeaders() {
    response_ = CefResponse::Create();
    int64_t length = -1;
    CefString redirect;
    handler_->GetResponseHeaders(response_, length, redirect);
    // A redirect discards this handler chain and reruns Start with the new URL, so
    // OnBeforeResourceLoad and handler lookup happen again for the target.
    if (!redirect.empty()) {
      if (++redirects_ > kMaxRedirects) {
        Finish(ERR_TOO_MANY_REDIRECTS);
        return;
      }
      request_->SetURL(redirect);
      handler_ = nullptr;
      resource_handler_ = nullptr;
      response_ = nullptr;
      Start();
      return;
    }
    // A handler that leaves the status at 0 is reported as 200.
    if (response_->GetStatus() == 0) response_->SetStatus(200);
    ReadBody();
  }

  void ReadBody() {
    char buffer[kReadSize];
    // Each round gets a fresh callback. A handler that returns true with read 0 keeps that
    // callback and later re-enters ReadBody, which starts a new loop and appends after what was
    // already read.
    for (;;) {
      int read = 0;
      CefRefPtr<ResourceJob> self(this);
      CefRefPtr<OnceCallback> callback(new OnceCallback([self](bool go_on) {
        if (self->finished_) return;
        if (go_on) {
          self->ReadBody();
        } else {
          self->Abort();
        }
      }));
      bool more = handler_->ReadResponse(buffer, kReadSize, read, callback.get());
      if (more && read == 0) return;  // the handler continues later
      callback->Disarm();
      if (!more) break;
      body_.append(buffer, static_cast<size_t>(read));
    }
    Finish(0);
  }

  void RunNetwork() {
    CefRefPtr<ResourceJob> self(this);
    HttpTransferRequest transfer = ToTransferRequest(request_);
    // The worker shares only this flag with the job, so Abort can stop the transfer by setting it.
    // `self` keeps the job alive until the posted result runs.
    std::shared_ptr<std::atomic<bool>> cancelled = network_cancelled_;
    // The transfer blocks, so it runs on its own detached thread and hands response and body back
    // to IO by value.
    std::thread([self, transfer, cancelled] {
      struct Sink : HttpTransferSink {
        void OnResponseStarted(const HttpTransferResponse& started) override {
          response = started;
        }
        void OnData(const char* data, size_t size, int64_t, int64_t) override {
          body.append(data, size);
        }
        HttpTransferResponse response;
        std::string body;
      } sink;
      int error = RunHttpTransfer(transfer, &sink, *cancelled);
      PostFunction(TID_IO, [self, error, sink] {
        // A job aborted while the transfer ran has already reported ERR_ABORTED, so this late
        // result is dropped.
        if (self->finished_) return;
                    self->response_ = CefResponse::Create();
                    FillResponse(sink.response, self->response_);
                    self->body_ = sink.body;
                    // When the transfer reports a final URL, the request takes it, so result.url
                    // names that address.
                    if (!sink.response.final_url.empty()) {
                      self->request_->SetURL(sink.response.final_url);
                    }
                    self->Finish(error);
                  });
    }).detach();
  }

  // IO thread: the request ends early.
  void Abort() {
    if (finished_) return;
    // Set even when no network transfer runs; only RunNetwork's worker reads it.
    network_cancelled_->store(true);
    if (handler_) handler_->Cancel();
    Finish(ERR_ABORTED);
  }

  void Finish(int error) {
    // Several paths may reach Finish more than once, for example Abort after completion; only the
    // first call reports.
    if (finished_) return;
    finished_ = true;
    ResourceResult result;
    result.error = error;
    // Paths that fail before any response exists still hand out a fresh, empty response object.
    result.response = response_ ? response_ : CefResponse::Create();
    result.body = std::move(body_);
    result.url = request_->GetURL().ToString();
    // `done_` is moved out and the handler references dropped before the call. The job thus
    // releases them even while `done` still runs, and a repeated Finish has nothing to call.
    ResourceCallback done = std::move(done_);
    handler_ = nullptr;
    resource_handler_ = nullptr;
    done(result);
  }

  const ResourceOrigin origin_;
  const CefRefPtr<CefRequest> request_;
  ResourceCallback done_;
  // Reset on each redirect so that a new OnBeforeResourceLoad decides the new URL.
  CefRefPtr<CefResourceRequestHandler> resource_handler_;
  CefRefPtr<CefResourceHandler> handler_;
  CefRefPtr<CefResponse> response_;
  std::string body_;
  // Persists across restarts of Start, so the limit covers the whole redirect chain.
  int redirects_ = 0;
  // Set once by Finish. Every resume path checks it before touching the job.
  bool finished_ = false;
  // Shared with the network worker thread, which reads it while the transfer runs.
  const std::shared_ptr<std::atomic<bool>> network_cancelled_ =
      std::make_shared<std::atomic<bool>>(false);

  IMPLEMENT_REFCOUNTING(ResourceJob);
};

}  // namespace

// The metadata lies between "data:" and the first comma. "data:text/plain;charset=x;base64,..."
// gives base64 and type "text/plain", and "data:,hi" gives text/plain with body "hi". The payload
// is percent-decoded before any base64 decoding.
bool DecodeDataUrl(const std::string& url, std::string* mime_type, std::string* body) {
  if (SchemeOf(url) != "data") return false;
  size_t comma = url.find(',');
  if (comma == std::string::npos) return false;
  std::string meta = url.substr(5, comma - 5);
  bool base64 = false;
  if (meta.size() >= 7 && Lower(meta.substr(meta.size() - 7)) == ";base64") {
    base64 = true;
    meta.resize(meta.size() - 7);
  }
  std::string type = Lower(meta.substr(0, meta.find(';')));
  *mime_type = type.empty() ? "text/plain" : type;
  std::string payload = PercentDecode(url.substr(comma + 1));
  body->clear();
  if (!base64) {
    *body = payload;
    return true;
  }
  return Base64Decode(payload, body);
}

CefRefPtr<ResourceLoad> LoadResource(const ResourceOrigin& origin, CefRefPtr<CefRequest> request,
                                     ResourceCallback done) {
  CefRefPtr<ResourceJob> job(new ResourceJob(origin, request, std::move(done)));
  if (CefCurrentlyOn(TID_IO)) {
    job->Start();
    return job.get();
  }
  // If the post to IO fails, the job is dropped, `done` never runs, and the caller gets null.
  return PostFunction(TID_IO, [job] { job->Start(); }) ? job.get() : nullptr;
}

}  // namespace cefstandin
