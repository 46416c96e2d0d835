// Downloads, on the UI thread. The stand-in downloads nothing: these are
// reached only when called directly.

#ifndef CEF_INCLUDE_CEF_DOWNLOAD_HANDLER_H_
#define CEF_INCLUDE_CEF_DOWNLOAD_HANDLER_H_

#include "include/cef_base.h"
#include "include/cef_browser.h"

// One download's state and details, as passed to both handler methods; its progress is the
// received bytes against the total bytes, both 64-bit.
class CefDownloadItem : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  virtual bool IsInProgress() = 0;
  virtual bool IsComplete() = 0;
  virtual bool IsCanceled() = 0;
  virtual int64 GetReceivedBytes() = 0;
  virtual int64 GetTotalBytes() = 0;
  virtual CefString GetFullPath() = 0;
  virtual CefString GetURL() = 0;
  virtual CefString GetSuggestedFileName() = 0;
  virtual CefString GetMimeType() = 0;
};

// Handed to OnBeforeDownload so the handler can say where the file goes.
class CefBeforeDownloadCallback : public virtual CefBaseRefCounted {
 public:
  // Takes the target path and whether a save dialog is shown.
  virtual void Continue(const CefString& download_path, bool show_dialog) = 0;
};

// Handed to OnDownloadUpdated so the handler can cancel, pause or resume that download.
class CefDownloadItemCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Cancel() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

class CefDownloadHandler : public virtual CefBaseRefCounted {
 public:
  // Pure virtual, so every download handler must implement it, unlike OnDownloadUpdated, whose
  // default does nothing.
  virtual void OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDownloadItem> download_item,
                                const CefString& suggested_name,
                                CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> /*browser*/,
                                 CefRefPtr<CefDownloadItem> /*download_item*/,
                                 CefRefPtr<CefDownloadItemCallback> /*callback*/) {}
};

#endif  // CEF_INCLUDE_CEF_DOWNLOAD_HANDLER_H_
