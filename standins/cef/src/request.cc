/*
 * Keeps a request's URL, method, body and headers in memory, along with the body's elements. Each
 * object guards its own fields with its own mutex. Header calls go straight to the HeaderStore,
 * without taking the request's mutex. SetPostData also changes the method: attaching a body to a
 * GET or HEAD request makes it a POST. The objects are made only through the static Create
 * factories at the end.
 */
#include <algorithm>
#include <mutex>
#include <vector>

#include "include/cef_request.h"
#include "standins/cef/src/header_names.h"

namespace {

class PostDataElementImpl : public CefPostDataElement {
 public:
  void SetToFile(const CefString& fileName) override {
    std::lock_guard<std::mutex> lock(lock_);
    type_ = PDE_TYPE_FILE;
    file_ = fileName;
    // A file element holds no bytes, so GetBytesCount then gives 0.
    bytes_.clear();
  }
  void SetToBytes(size_t size, const void* bytes) override {
    std::lock_guard<std::mutex> lock(lock_);
    type_ = PDE_TYPE_BYTES;
    file_ = CefString();
    const char* begin = static_cast<const char*>(bytes);
    // A null pointer stores zero bytes whatever the size, yet the type still becomes
    // PDE_TYPE_BYTES.
    bytes_.assign(begin, begin + (bytes ? size : 0));
  }
  cef_postdataelement_type_t GetType() override {
    std::lock_guard<std::mutex> lock(lock_);
    return type_;
  }
  CefString GetFile() override {
    std::lock_guard<std::mutex> lock(lock_);
    return file_;
  }
  size_t GetBytesCount() override {
    std::lock_guard<std::mutex> lock(lock_);
    return bytes_.size();
  }
  size_t GetBytes(size_t size, void* bytes) override {
    std::lock_guard<std::mutex> lock(lock_);
    // Copies from the start, at most size bytes: with 10 stored and size 4, it copies 4 and
    // returns 4.
    size_t count = std::min(size, bytes_.size());
    if (count > 0) std::copy(bytes_.begin(), bytes_.begin() + count, static_cast<char*>(bytes));
    return count;
  }

 private:
  std::mutex lock_;
  cef_postdataelement_type_t type_ = PDE_TYPE_EMPTY;
  CefString file_;
  std::vector<char> bytes_;

  IMPLEMENT_REFCOUNTING(PostDataElementImpl);
};

class PostDataImpl : public CefPostData {
 public:
  size_t GetElementCount() override {
    std::lock_guard<std::mutex> lock(lock_);
    return elements_.size();
  }
  void GetElements(ElementVector& elements) override {
    std::lock_guard<std::mutex> lock(lock_);
    // Copies the vector of references; the caller shares the element objects themselves.
    elements = elements_;
  }
  bool AddElement(CefRefPtr<CefPostDataElement> element) override {
    // A null element is rejected before locking and is never stored.
    if (!element) return false;
    std::lock_guard<std::mutex> lock(lock_);
    elements_.push_back(element);
    return true;
  }

 private:
  std::mutex lock_;
  ElementVector elements_;

  IMPLEMENT_REFCOUNTING(PostDataImpl);
};

class RequestImpl : public CefRequest {
 public:
  CefString GetURL() override {
    std::lock_guard<std::mutex> lock(lock_);
    return url_;
  }
  void SetURL(const CefString& url) override {
    std::lock_guard<std::mutex> lock(lock_);
    url_ = url;
  }
  CefString GetMethod() override {
    std::lock_guard<std::mutex> lock(lock_);
    return method_;
  }
  void SetMethod(const CefString& method) override {
    std::lock_guard<std::mutex> lock(lock_);
    method_ = method;
  }
  CefRefPtr<CefPostData> GetPostData() override {
    std::lock_guard<std::mutex> lock(lock_);
    return post_data_;
  }
  void SetPostData(CefRefPtr<CefPostData> postData) override {
    std::lock_guard<std::mutex> lock(lock_);
    post_data_ = postData;
    // Body-less methods turn into POST, as in CEF.
    if (post_data_ && (method_ == CefString("GET") || method_ == CefString("HEAD"))) {
      method_ = "POST";
    }
  }
  void GetHeaderMap(HeaderMap& headerMap) override { headers_.Get(headerMap); }
  void SetHeaderMap(const HeaderMap& headerMap) override { headers_.Set(headerMap); }
  CefString GetHeaderByName(const CefString& name) override { return headers_.Find(name); }
  void SetHeaderByName(const CefString& name, const CefString& value,
                       bool overwrite) override {
    headers_.SetByName(name, value, overwrite);
  }

 private:
  std::mutex lock_;
  CefString url_;
  // A new request is a GET until SetMethod or SetPostData changes it.
  CefString method_ = "GET";
  CefRefPtr<CefPostData> post_data_;
  cefstandin::HeaderStore headers_;

  IMPLEMENT_REFCOUNTING(RequestImpl);
};

}  // namespace

CefRefPtr<CefPostDataElement> CefPostDataElement::Create() {
  return new PostDataElementImpl();
}

CefRefPtr<CefPostData> CefPostData::Create() { return new PostDataImpl(); }

CefRefPtr<CefRequest> CefRequest::Create() { return new RequestImpl(); }
