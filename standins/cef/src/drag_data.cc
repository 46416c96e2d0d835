/*
 * Holds the contents of one drag behind a mutex and answers CefDragData queries from them. The
 * kind is derived rather than stored: a file name makes it a file, otherwise a link URL makes it a
 * link, otherwise fragment text makes it a fragment. Every setter, including the
 * SetDragFileContents helper, goes through Writable, so once MakeDragDataReadOnly has run the
 * contents stop changing. Clone copies the contents into a new, writable object.
 */
#include "standins/cef/src/drag_data.h"

#include <mutex>

#include "include/base/cef_logging.h"

namespace cefstandin {
namespace {

struct DroppedFile {
  CefString path;
  CefString display_name;
};

// Everything one drag carries, copied as a whole by Clone.
struct DragContents {
  CefString link_url;
  CefString link_title;
  CefString link_metadata;
  CefString fragment_text;
  CefString fragment_html;
  CefString fragment_base_url;
  CefString file_name;
  std::string file_contents;
  std::vector<DroppedFile> files;
};

// The file name without its folders, for GetFileNames.
CefString BaseName(const CefString& path) {
  const std::wstring text = path.ToWString();
  const size_t slash = text.find_last_of(L"\\/");
  // Splits at the last backslash or slash, so "D:/x/y.png" gives "y.png"; a path with neither
  // comes back whole.
  return slash == std::wstring::npos ? path : CefString(text.substr(slash + 1));
}

class DragDataImpl : public CefDragData {
 public:
  DragDataImpl() = default;
  explicit DragDataImpl(const DragContents& contents) : contents_(contents) {}

  CefRefPtr<CefDragData> Clone() override {
    std::lock_guard<std::mutex> lock(lock_);
    // Only contents_ is passed on, so read_only_ starts false in the clone and the clone's changes
    // never reach this object.
    return new DragDataImpl(contents_);
  }
  bool IsReadOnly() override {
    std::lock_guard<std::mutex> lock(lock_);
    return read_only_;
  }
  bool IsLink() override {
    std::lock_guard<std::mutex> lock(lock_);
    return !contents_.link_url.empty() && contents_.file_name.empty();
  }
  bool IsFragment() override {
    std::lock_guard<std::mutex> lock(lock_);
    return contents_.link_url.empty() && contents_.file_name.empty() &&
           !contents_.fragment_text.empty();
  }
  bool IsFile() override {
    std::lock_guard<std::mutex> lock(lock_);
    return !contents_.file_name.empty();
  }

  CefString GetLinkURL() override { return Get(&DragContents::link_url); }
  CefString GetLinkTitle() override { return Get(&DragContents::link_title); }
  CefString GetLinkMetadata() override { return Get(&DragContents::link_metadata); }
  CefString GetFragmentText() override { return Get(&DragContents::fragment_text); }
  CefString GetFragmentHtml() override { return Get(&DragContents::fragment_html); }
  CefString GetFragmentBaseURL() override { return Get(&DragContents::fragment_base_url); }
  CefString GetFileName() override { return Get(&DragContents::file_name); }

  size_t GetFileContents(CefRefPtr<CefStreamWriter> writer) override {
    std::string contents;
    {
      std::lock_guard<std::mutex> lock(lock_);
      // Returns 0 whenever no file name is set.
      if (contents_.file_name.empty()) return 0;
      // The bytes are copied under the lock and written after it is released, so the writer runs
      // without the lock held.
      contents = contents_.file_contents;
    }
    // Writes one item per byte and returns the stored size whatever the writer reports; a null
    // writer just gets the size.
    if (writer && !contents.empty()) writer->Write(contents.data(), 1, contents.size());
    return contents.size();
  }

  bool GetFileNames(std::vector<CefString>& names) override {
    std::lock_guard<std::mutex> lock(lock_);
    for (const DroppedFile& file : contents_.files)
      names.push_back(file.display_name.empty() ? BaseName(file.path) : file.display_name);
    return true;
  }

  void SetLinkURL(const CefString& url) override { Set(&DragContents::link_url, url); }
  void SetLinkTitle(const CefString& title) override { Set(&DragContents::link_title, title); }
  void SetLinkMetadata(const CefString& data) override {
    Set(&DragContents::link_metadata, data);
  }
  void SetFragmentText(const CefString& text) override {
    Set(&DragContents::fragment_text, text);
  }
  void SetFragmentHtml(const CefString& html) override {
    Set(&DragContents::fragment_html, html);
  }
  void SetFragmentBaseURL(const CefString& base_url) override {
    Set(&DragContents::fragment_base_url, base_url);
  }

  void ResetFileContents() override {
    std::lock_guard<std::mutex> lock(lock_);
    if (!Writable()) return;
    // Clearing the name is what makes IsFile false; the list built by AddFile is separate and is
    // left untouched.
    contents_.file_name.clear();
    contents_.file_contents.clear();
  }
  void AddFile(const CefString& path, const CefString& display_name) override {
    std::lock_guard<std::mutex> lock(lock_);
    if (Writable()) contents_.files.push_back(DroppedFile{path, display_name});
  }

  CefRefPtr<CefImage> GetImage() override { return nullptr; }
  CefPoint GetImageHotspot() override { return CefPoint(); }
  bool HasImage() override { return false; }

  void SetFile(const CefString& file_name, const std::string& contents) {
    std::lock_guard<std::mutex> lock(lock_);
    if (!Writable()) return;
    contents_.file_name = file_name;
    contents_.file_contents = contents;
  }
  void MakeReadOnly() {
    std::lock_guard<std::mutex> lock(lock_);
    read_only_ = true;
  }

 private:
  // Reads one string field through a pointer to member, so each getter is a single line over the
  // same lock.
  CefString Get(CefString DragContents::*field) {
    std::lock_guard<std::mutex> lock(lock_);
    return contents_.*field;
  }
  void Set(CefString DragContents::*field, const CefString& value) {
    std::lock_guard<std::mutex> lock(lock_);
    if (Writable()) contents_.*field = value;
  }
  // Called with the lock held.
  bool Writable() const {
    // A blocked change is logged and skipped, and the caller is not told it failed.
    if (read_only_) LOG(ERROR) << "attempting to modify a read-only object";
    return !read_only_;
  }

  std::mutex lock_;
  DragContents contents_;
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(DragDataImpl);
};

}  // namespace

void SetDragFileContents(CefRefPtr<CefDragData> data, const CefString& file_name,
                         const std::string& contents) {
  // The cast requires `data` to have come from CefDragData::Create here.
  static_cast<DragDataImpl*>(data.get())->SetFile(file_name, contents);
}

void MakeDragDataReadOnly(CefRefPtr<CefDragData> data) {
  static_cast<DragDataImpl*>(data.get())->MakeReadOnly();
}

}  // namespace cefstandin

CefRefPtr<CefDragData> CefDragData::Create() { return new cefstandin::DragDataImpl(); }
