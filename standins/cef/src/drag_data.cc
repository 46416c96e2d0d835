#include <mutex>

#include "include/cef_drag_handler.h"

namespace {

class DragDataImpl : public CefDragData {
 public:
  bool IsLink() override {
    std::lock_guard<std::mutex> lock(lock_);
    return !link_url_.empty();
  }
  bool IsFragment() override {
    std::lock_guard<std::mutex> lock(lock_);
    return !fragment_text_.empty();
  }
  bool IsFile() override { return false; }
  CefString GetLinkURL() override {
    std::lock_guard<std::mutex> lock(lock_);
    return link_url_;
  }
  CefString GetFragmentText() override {
    std::lock_guard<std::mutex> lock(lock_);
    return fragment_text_;
  }
  void SetLinkURL(const CefString& url) override {
    std::lock_guard<std::mutex> lock(lock_);
    link_url_ = url;
  }
  void SetFragmentText(const CefString& text) override {
    std::lock_guard<std::mutex> lock(lock_);
    fragment_text_ = text;
  }

 private:
  std::mutex lock_;
  CefString link_url_;
  CefString fragment_text_;

  IMPLEMENT_REFCOUNTING(DragDataImpl);
};

}  // namespace

CefRefPtr<CefDragData> CefDragData::Create() { return new DragDataImpl(); }
