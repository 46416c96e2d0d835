// Attachments, pictures and links of the timeline's events: the user picks a
// file to store in the document or to link to, and the page asks to open a
// link or an attachment with the program the system associates with it.
//
// Links come from documents, which may come from anyone, so what they name is
// opened with care: web addresses and e-mail go to the shell as they are;
// files must exist, and one that the shell may run as a program opens only
// after the user agreed; any other scheme opens only after the user agreed.
// A file on another computer or a device is not even looked at before the
// user agreed: touching a share authenticates the user to its host. Files go
// to the shell as Windows paths, never as file URLs, so "#", "%" and spaces
// in their names mean what they say.

#include <windows.h>
#include <shlwapi.h>

#include <set>
#include <string>

#include <json/value.h>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "storage/timeline_document.h"
#include "webapp/link_forms.h"
#include "webapp/open_with_shell.h"
#include "webapp/styled_json_reply.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

const FileFilters& PictureFilters() {
  static const FileFilters filters = {{"Image Files", "*.jpg;*.jpeg;*.png;*.gif;*.tiff;*.bmp"}};
  return filters;
}

const FileFilters& AnyFileFilters() {
  static const FileFilters filters = {{"All Files", "*.*"}};
  return filters;
}

// Web addresses, and nothing that merely begins with "http".
bool IsWebAddress(const std::string& text) {
  return StartsWithIgnoreCase(text, "http://") || StartsWithIgnoreCase(text, "https://");
}

// A scheme at the start (letters, digits, "_", "+", "-" and ".", so
// "ms-settings" and "svn+ssh" too) followed by "://".
bool HasOtherScheme(const std::string& text) {
  std::size_t end = 0;
  while (end < text.size() && (IsWordCharacter(text[end]) || text[end] == '+' ||
                               text[end] == '-' || text[end] == '.')) {
    ++end;
  }
  return end > 0 && text.compare(end, 3, "://") == 0;
}

// The path of a file URL, as the shell reads it ("file:///C:/a%20b.txt" is
// C:\a b.txt, "file://server/share/x" \\server\share\x); "" when it names no
// path.
std::string FileUrlPath(const std::string& url) {
  // A host names a share. Not every shell's conversion says so (Wine's
  // gives a relative path), so that form is read here.
  const std::string rest = url.substr(std::string("file://").size());
  if (!rest.empty() && rest[0] != '/' && !StartsWithIgnoreCase(rest, "localhost/"))
    return "//" + PercentDecode(rest);
  const std::wstring wide = Utf8ToWide(url);
  std::wstring path(wide.size() + MAX_PATH, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  if (FAILED(PathCreateFromUrlW(wide.c_str(), &path[0], &length, 0))) return std::string();
  path.resize(length);
  return WideToUtf8(path);
}

// Whether a program opens files of this type (".txt"): the shell's "open"
// has a command for it. Only the registry is read, never the file.
bool HasOpenCommand(const std::string& extension) {
  DWORD length = 0;
  const HRESULT result = AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND,
                                           Utf8ToWide(extension).c_str(), L"open", nullptr, &length);
  return result == S_OK || result == S_FALSE;
}

// Whether the shell may run the file as a program when asked to open it:
// a type that runs code, and also a name without an extension or of a type
// no program opens, which the shell may try as a program.
bool RunsCode(const std::string& path) {
  static const std::set<std::string> kTypes = {
      "exe", "com", "bat", "cmd", "scr", "pif", "lnk", "url", "hta", "js",  "jse", "vbs",
      "vbe", "wsf", "wsh", "ps1", "msi", "msp", "reg", "cpl", "jar", "appref-ms"};
  // Windows drops trailing dots and spaces: "a.exe. " is a.exe.
  std::string name = PathFileName(path);
  name.erase(name.find_last_not_of(". ") + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return true;
  const std::string extension = ToLower(name.substr(dot + 1));
  return kTypes.count(extension) > 0 || !HasOpenCommand("." + extension);
}

// A share or device path ("\\server\share", "//server/share", "\\?\UNC\...",
// "\\.\COM1"): any path that begins with two separators.
bool IsShareOrDevicePath(const std::string& path) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::string WindowsPath(std::string path) {
  ReplaceAll(path, "/", "\\");
  return path;
}

}  // namespace

void TimelineController::BrowseToAddAttachment(const std::string& replyName,
                                               const FileFilters& filters,
                                               CefRefPtr<CefDictionaryValue> message) {
  const std::string id = StringMember(message, "attachmentId");
  const std::string path = ShowOpenFileDialog(filters, ClassicFilterText(filters));
  if (path.empty()) return;
  const std::string title = PathFileName(path);
  if (!_document->AddAttachmentFromPath(id, title, path)) {
    LogLine("Error: could not add attachment to file : filepath = " + path);
    return;
  }
  Json::Value reply;
  reply["id"] = id;
  reply["name"] = title;
  reply["path"] = MakeEmbeddedAttachmentUrl(id);
  SendToWebApp(replyName, StyledJsonReply(reply));
}

bool TimelineController::HandleBrowseToAddImageMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue> message) {
  BrowseToAddAttachment("nativeComms:ADD_IMAGE_BROWSE_RESULT", PictureFilters(), message);
  return true;
}

bool TimelineController::HandleBrowseToAddAttachmentMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  BrowseToAddAttachment("nativeComms:ADD_ATTACHMENT_BROWSE_RESULT", AnyFileFilters(), message);
  return true;
}

bool TimelineController::SendLinkBrowseResult(const std::string& replyName,
                                              const FileFilters& filters,
                                              const std::wstring& classicFilters) {
  const std::string path = ShowOpenFileDialog(filters, classicFilters);
  if (path.empty()) return false;
  // An untitled document, or a file on another drive, keeps the absolute form.
  std::string link = MakeLocalLink(path);
  if (_storeRelativePaths) {
    const std::string relative = MakeDocumentRelativePath(path);
    if (!relative.empty()) link = MakeRelativeLink(relative);
  }
  Json::Value reply;
  reply["name"] = PathFileName(path);
  reply["path"] = link;
  SendToWebApp(replyName, StyledJsonReply(reply));
  return true;
}

bool TimelineController::HandleBrowseToAddLinkMessage(CefRefPtr<CefBrowser>,
                                                      CefRefPtr<CefDictionaryValue>) {
  SendLinkBrowseResult("nativeComms:ADD_LINK_BROWSE_RESULT", AnyFileFilters(),
                       ClassicFilterText(AnyFileFilters()));
  return true;
}

bool TimelineController::HandleBrowseToAddImageLinkMessage(CefRefPtr<CefBrowser>,
                                                           CefRefPtr<CefDictionaryValue>) {
  SendLinkBrowseResult("nativeComms:ADD_IMAGE_LINK_BROWSE_RESULT", PictureFilters(),
                       ClassicFilterText(PictureFilters()));
  return true;
}

bool TimelineController::HandleOpenExternalLinkMessage(CefRefPtr<CefBrowser>,
                                                       CefRefPtr<CefDictionaryValue> message) {
  const std::string text = StringMember(message, "path");
  if (IsWebAddress(text) || StartsWithIgnoreCase(text, "mailto:")) {
    OpenWithShell(text);
    return true;
  }
  std::string path;
  if (IsLocalLink(text)) {
    path = LocalLinkPath(text);
  } else if (IsRelativeLink(text)) {
    path = ResolveDocumentRelativePath(RelativeLinkPath(text));
  } else if (StartsWithIgnoreCase(text, "file://")) {
    path = FileUrlPath(text);
  } else if (HasOtherScheme(text)) {
    // Another program answers this scheme, with whatever the link tells it.
    if (ShowOkCancel("Open Link", "This link will be opened by another program:\n\n" + text +
                                      "\n\nDo you want to open it?"))
      OpenWithShell(text);
    return true;
  } else {
    path = text;
  }
  if (IsShareOrDevicePath(path) &&
      !ShowOkCancel("Open Link", "This link points to another computer or a device:\n\n" +
                                     WindowsPath(path) + "\n\nDo you want to open it?"))
    return true;
  if (path.empty() || !g_fileSystem->Exists(path)) {
    ShowAlert("Could not open file", "There is no file at the path specified");
    return true;
  }
  OpenFileWithShell(path);
  return true;
}

bool TimelineController::HandleOpenAttachmentMessage(CefRefPtr<CefBrowser>,
                                                     CefRefPtr<CefDictionaryValue> message) {
  // Written out once; later opens take the file already there, changed or not.
  const std::string id = StringMember(message, "attachmentId");
  const std::string folder = WorkingCopyFolder();
  if (folder.empty()) return true;
  const std::string file = _document->ExtractAttachmentToFile(id, folder);
  if (!file.empty()) OpenFileWithShell(file);
  return true;
}

void TimelineController::OpenFileWithShell(const std::string& path) {
  const std::string windowsPath = WindowsPath(path);
  if (RunsCode(path) &&
      !ShowOkCancel("Open File", "\"" + windowsPath +
                                     "\" can run a program on this computer.\n\nOpen it only if "
                                     "you trust where it came from. Do you want to open it?"))
    return;
  OpenWithShell(windowsPath);
}

}  // namespace vexatimeline
