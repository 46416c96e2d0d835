/*
 * Holds one response's status code, status text, MIME type, URL and headers behind the CefResponse
 * interface, and CefResponse::Create is the only way to make one. The four scalar fields are read
 * and written under lock_. Each getter returns a copy taken while the lock is held. Header calls
 * pass straight to the HeaderStore and do not take lock_. The object is reference-counted, so
 * callers keep it through CefRefPtr.
 */
#include <mutex>

#include "include/cef_response.h"
#include "standins/cef/src/header_names.h"

namespace {

class ResponseImpl : public CefResponse {
 public:
  int GetStatus() override {
    std::lock_guard<std::mutex> lock(lock_);
    return status_;
  }
  void SetStatus(int status) override {
    std::lock_guard<std::mutex> lock(lock_);
    status_ = status;
  }
  CefString GetStatusText() override {
    std::lock_guard<std::mutex> lock(lock_);
    return status_text_;
  }
  void SetStatusText(const CefString& statusText) override {
    std::lock_guard<std::mutex> lock(lock_);
    status_text_ = statusText;
  }
  CefString GetMimeType() override {
    std::lock_guard<std::mutex> lock(lock_);
    return mime_type_;
  }
  void SetMimeType(const CefString& mimeType) override {
    std::lock_guard<std::mutex> lock(lock_);
    mime_type_ = mimeType;
  }
  // Header lookup and the whole-map calls leave name matching, overwriting and copying to
  // HeaderStore; lock_ is not held around them.
  CefString GetHeaderByName(const CefString& name) override { return headers_.Find(name); }
  void SetHeaderByName(const CefString& name, const CefString& value,
                       bool overwrite) override {
    headers_.SetByName(name, value, overwrite);
  }
  void GetHeaderMap(HeaderMap& headerMap) override { headers_.Get(headerMap); }
  void SetHeaderMap(const HeaderMap& headerMap) override { headers_.Set(headerMap); }
  CefString GetURL() override {
    std::lock_guard<std::mutex> lock(lock_);
    return url_;
  }
  void SetURL(const CefString& url) override {
    std::lock_guard<std::mutex> lock(lock_);
    url_ = url;
  }

 private:
  std::mutex lock_;
  int status_ = 0;
  CefString status_text_;
  CefString mime_type_;
  cefstandin::HeaderStore headers_;
  CefString url_;

  IMPLEMENT_REFCOUNTING(ResponseImpl);
};

}  // namespace

CefRefPtr<CefResponse> CefResponse::Create() { return new ResponseImpl(); }
