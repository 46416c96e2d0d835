// Timeline data to and from files the user picks: delimited text in, the
// timeline out as TSF (with the document's attachments beside it), as
// delimited text or as the picture or PDF the page rendered; and the page's
// link paths between their absolute and document-relative forms. The page
// makes every export's content; these handlers only place it.

#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "storage/indexed_archive_file.h"
#include "webapp/import_export_filters.h"
#include "webapp/link_forms.h"
#include "webapp/styled_json_reply.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

// The page receives an import as one base64 text, whose length must stay
// within 32 bits.
const std::uint64_t kLargestImportBytes = 512ull * 1024 * 1024;

// Converts the links of the page's path map, a JSON object from identifiers
// to link texts, whose text is in the form `isSource` recognises; `convert`
// gives the new link, or "" when there is none. *result holds the converted
// members alone, *failed tells whether any had no conversion. False when
// `pathsText` is no JSON. Anything but an object converts nothing, and
// members that are no text are not links.
bool ConvertPathMap(const std::string& pathsText,
                    const std::function<bool(const std::string&)>& isSource,
                    const std::function<std::string(const std::string&)>& convert,
                    Json::Value* result, bool* failed) {
  Json::Value paths;
  if (!ParseJsonText(pathsText, &paths)) return false;
  *result = Json::Value(Json::objectValue);
  *failed = false;
  if (!paths.isObject()) return true;
  for (const std::string& name : paths.getMemberNames()) {
    const Json::Value& value = paths[name];
    if (!value.isString() || !isSource(value.asString())) continue;
    const std::string converted = convert(value.asString());
    if (converted.empty())
      *failed = true;
    else
      (*result)[name] = converted;
  }
  return true;
}

}  // namespace

bool TimelineController::HandleImportCsvMessage(CefRefPtr<CefBrowser>,
                                                CefRefPtr<CefDictionaryValue>) {
  const ImportExportFilters filters = DelimitedImportFilters();
  const std::string path =
      ShowOpenFileDialog(filters.filters, ClassicFilterText(filters.classic));
  if (path.empty()) return true;
  // The bytes go as they are: the page knows the file's character set.
  bool ok = false;
  std::string bytes;
  if (g_fileSystem->FileSize(path) < kLargestImportBytes)
    bytes = g_fileSystem->ReadTextFile(path, &ok);
  if (!ok || bytes.size() >= kLargestImportBytes) {
    ShowAlert("Could not open file", "Vexa Timeline was unable to open the selected file");
    return true;
  }
  SendToWebApp("nativeComms:IMPORT_CSV_DATA", Base64EncodeToString(bytes.data(), bytes.size()));
  return true;
}

bool TimelineController::HandleExportTsfMessage(CefRefPtr<CefBrowser>,
                                                CefRefPtr<CefDictionaryValue> message) {
  const ImportExportFilters filters = TsfExportFilters();
  const std::string path =
      ShowSaveFileDialog(filters.filters, ClassicFilterText(filters.classic));
  if (path.empty()) return true;
  g_fileSystem->WriteTextFile(path, StringMember(message, "data"));

  // The timeline names its attachments by identifier; they go beside it as
  // attachments/<identifier>/<file name>. Nothing has been written into a
  // working archive that does not open yet.
  std::unique_ptr<std::istream> archiveStream = g_fileSystem->OpenInputStream(_document->ArchivePath());
  if (!*archiveStream) return true;
  IndexedArchiveFile archive(*archiveStream);
  archive.ExtractBlockToFolder(*archiveStream, PathParent(path) + "/attachments");
  return true;
}

bool TimelineController::HandleExportCsvMessage(CefRefPtr<CefBrowser>,
                                                CefRefPtr<CefDictionaryValue> message) {
  const ImportExportFilters filters = DelimitedExportFilters(StringMember(message, "delimiter"));
  const std::string path =
      ShowSaveFileDialog(filters.filters, ClassicFilterText(filters.classic));
  if (path.empty()) return true;
  g_fileSystem->WriteTextFile(path, StringMember(message, "data"));
  return true;
}

bool TimelineController::HandleExportImageMessage(CefRefPtr<CefBrowser>,
                                                  CefRefPtr<CefDictionaryValue> message) {
  const ImportExportFilters filters = PictureExportFilters(StringMember(message, "format"));
  const std::string path =
      ShowSaveFileDialog(filters.filters, ClassicFilterText(filters.classic));
  if (path.empty()) return true;
  // Pictures and PDF documents alike arrive rendered and are written as sent.
  g_fileSystem->WriteBinaryFile(path, Base64DecodeToBytes(StringMember(message, "data")));
  return true;
}

bool TimelineController::HandleConvertPathsToRelativeMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  Json::Value result;
  bool failed = false;
  // An untitled document, or a file on another drive, has no relative form.
  const auto toRelative = [this](const std::string& link) {
    const std::string relative = MakeDocumentRelativePath(LocalLinkPath(link));
    return relative.empty() ? std::string() : MakeRelativeLink(relative);
  };
  if (!ConvertPathMap(StringMember(message, "paths"), &IsLocalLink, toRelative, &result, &failed))
    return true;
  SendToWebApp("nativeComms:CONVERT_LINKS_TO_RELATIVE_RESULT", StyledJsonReply(result));
  if (failed)
    ShowAlert("Convert to Relative",
              "One or more link paths could not be converted to relative paths.");
  return true;
}

bool TimelineController::HandleConvertPathsToAbsoluteMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  Json::Value result;
  bool failed = false;
  // An untitled document resolves every path to "": the link keeps its
  // scheme alone.
  const auto toAbsolute = [this](const std::string& link) {
    return MakeLocalLink(ResolveDocumentRelativePath(RelativeLinkPath(link)));
  };
  if (!ConvertPathMap(StringMember(message, "paths"), &IsRelativeLink, toAbsolute, &result,
                      &failed))
    return true;
  SendToWebApp("nativeComms:CONVERT_LINKS_TO_ABSOLUTE_RESULT", StyledJsonReply(result));
  return true;
}

}  // namespace vexatimeline
