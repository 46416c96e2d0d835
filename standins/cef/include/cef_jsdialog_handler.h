// Script dialogs (alert, confirm, prompt), on the UI thread.

#ifndef CEF_INCLUDE_CEF_JSDIALOG_HANDLER_H_
#define CEF_INCLUDE_CEF_JSDIALOG_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"

typedef enum {
  JSDIALOGTYPE_ALERT = 0,
  JSDIALOGTYPE_CONFIRM,
  JSDIALOGTYPE_PROMPT,
} cef_jsdialog_type_t;

class CefJSDialogCallback : public virtual CefBaseRefCounted {
 public:
  // Resumes the page's script: confirm gets `success`, prompt `user_input`
  // (or null when `success` is false). Any thread; the first call counts.
  virtual void Continue(bool success, const CefString& user_input) = 0;
};

class CefJSDialogHandler : public virtual CefBaseRefCounted {
 public:
  typedef cef_jsdialog_type_t JSDialogType;

  // True: the handler answers through `callback`. False: the default
  // answer (the stand-in shows no dialog: alert returns, confirm gives
  // false, prompt null), as does setting `suppress_message`.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*origin_url*/,
                          JSDialogType /*dialog_type*/, const CefString& /*message_text*/,
                          const CefString& /*default_prompt_text*/,
                          CefRefPtr<CefJSDialogCallback> /*callback*/,
                          bool& /*suppress_message*/) {
    return false;
  }
  virtual bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> /*browser*/,
                                    const CefString& /*message_text*/, bool /*is_reload*/,
                                    CefRefPtr<CefJSDialogCallback> /*callback*/) {
    return false;
  }
  virtual void OnResetDialogState(CefRefPtr<CefBrowser> /*browser*/) {}
  virtual void OnDialogClosed(CefRefPtr<CefBrowser> /*browser*/) {}
};

#endif  // CEF_INCLUDE_CEF_JSDIALOG_HANDLER_H_
