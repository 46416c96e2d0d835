// Which main window shows a document: the one already showing it, else an
// empty one, else a new one.

#ifndef CEF_CONTAINER_BROWSER_DOCUMENT_WINDOWS_H_
#define CEF_CONTAINER_BROWSER_DOCUMENT_WINDOWS_H_

#include <string>

namespace vexatimeline {

// For a command line and for the single-instance hand-over: every double
// quote is removed and the rest taken as one path. An existing file goes to
// ShowOrOpenPath; otherwise, with `create_if_none` and no main window yet, an
// empty main window is made.
void OpenDocumentInWindow(const std::string& text, bool create_if_none);
// Brings the window that shows `path` to the top; else opens it in a window
// without a document; else queues it for a new main window and makes one.
void ShowOrOpenPath(const std::string& path);
// For a document recovered at start-up: brings the window that shows
// `last_saved_path` to the top; else opens the autosaved copy in a new main
// window, which knows where the document was last saved.
void OpenRecoveredDocuments(const std::string& autosave_path, const std::string& last_saved_path);

// The page main windows start on: the reader's when `read_only`, else the
// editor's.
std::string GetWebAppStartUrl(bool read_only);

}  // namespace vexatimeline

#endif  // CEF_CONTAINER_BROWSER_DOCUMENT_WINDOWS_H_
