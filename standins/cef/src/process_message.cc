/*
 * Backs CefProcessMessage::Create with a message that holds a name and an argument list. The
 * message always reports itself valid and writable.
 */
#include "include/cef_process_message.h"

namespace {

class ProcessMessageImpl : public CefProcessMessage {
 public:
  ProcessMessageImpl(const CefString& name, CefRefPtr<CefListValue> args)
      : name_(name), args_(args) {}

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  CefRefPtr<CefProcessMessage> Copy() override {
    // The copy gets its own copy of the arguments, so editing one message's list leaves the other
    // unchanged.
    return new ProcessMessageImpl(name_, args_->Copy());
  }
  CefString GetName() override { return name_; }
  // Returns the held list itself, so callers fill in arguments through it.
  CefRefPtr<CefListValue> GetArgumentList() override { return args_; }

 private:
  const CefString name_;
  const CefRefPtr<CefListValue> args_;
  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
};

}  // namespace

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new ProcessMessageImpl(name, CefListValue::Create());
}
