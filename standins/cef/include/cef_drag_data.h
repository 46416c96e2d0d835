// Data of a drag into or out of a browser. Any thread; each object is locked
// inside. Data CEF hands to the application (a drag the page started) is
// read-only: its setters log an error and change nothing; Clone gives a
// writable copy.

#ifndef CEF_INCLUDE_CEF_DRAG_DATA_H_
#define CEF_INCLUDE_CEF_DRAG_DATA_H_

#include <cstddef>
#include <vector>

#include "include/cef_base.h"
#include "include/cef_image.h"
#include "include/cef_stream.h"
#include "include/internal/cef_browser_records.h"

class CefDragData : public virtual CefBaseRefCounted {
 public:
  // Empty and writable.
  static CefRefPtr<CefDragData> Create();

  virtual CefRefPtr<CefDragData> Clone() = 0;
  virtual bool IsReadOnly() = 0;

  // A link: a link URL and no file to drag out.
  virtual bool IsLink() = 0;
  // Text or markup: no link URL, no file to drag out, some text.
  virtual bool IsFragment() = 0;
  // A file dragged out of the browser (a file name with contents).
  virtual bool IsFile() = 0;

  virtual CefString GetLinkURL() = 0;
  virtual CefString GetLinkTitle() = 0;
  virtual CefString GetLinkMetadata() = 0;
  virtual CefString GetFragmentText() = 0;
  virtual CefString GetFragmentHtml() = 0;
  virtual CefString GetFragmentBaseURL() = 0;
  // The name of the file dragged out of the browser.
  virtual CefString GetFileName() = 0;
  // Writes the contents of the file dragged out of the browser to `writer`
  // and returns their size; with a null writer only returns the size.
  // 0 when there is no such file.
  virtual size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) = 0;
  // The display names of the files dragged into the browser (each file's
  // name when it was added without one).
  virtual bool GetFileNames(std::vector<CefString>& names) = 0;

  virtual void SetLinkURL(const CefString& url) = 0;
  virtual void SetLinkTitle(const CefString& title) = 0;
  virtual void SetLinkMetadata(const CefString& data) = 0;
  virtual void SetFragmentText(const CefString& text) = 0;
  virtual void SetFragmentHtml(const CefString& html) = 0;
  virtual void SetFragmentBaseURL(const CefString& base_url) = 0;
  // Drops the file to drag out (name and contents), so this data can be
  // handed back to the browser as drop data.
  virtual void ResetFileContents() = 0;
  // A file dragged into the browser.
  virtual void AddFile(const CefString& path, const CefString& display_name) = 0;

  // The drag image; the stand-in's drags carry none.
  virtual CefRefPtr<CefImage> GetImage() = 0;
  virtual CefPoint GetImageHotspot() = 0;
  virtual bool HasImage() = 0;
};

#endif  // CEF_INCLUDE_CEF_DRAG_DATA_H_
