/*
 * Gathers one CEF URL request's answer, either in memory or, for a download, in a temporary file
 * that the constructor makes beside the destination, and reports progress and completion through
 * the binders. OnDownloadData fills the body or the file. OnRequestComplete settles the status,
 * finishes any file and calls the completion binder. The destructor discards a file that was never
 * finished. FinishFile empties _temporaryPath, so each file is finished at most once.
 */
#include "network/cef_http_request_client.h"

#include <utility>

#include "platform/diagnostics.h"
#include "platform/file_replace.h"
#include "platform/file_system_delegate.h"

VXCEFHttpRequestClient::VXCEFHttpRequestClient(CompletionBinder completionBinder,
                                               ProgressBinder progressBinder, bool writeToFile,
                                               const std::string& filePath)
    : _progressBinder(std::move(progressBinder)),
      _completionBinder(std::move(completionBinder)),
      _writeToFile(writeToFile),
      _filePath(writeToFile ? filePath : std::string()) {
  if (!_writeToFile) return;
  _temporaryPath = CreateReplacementFile(_filePath);
  // An empty path means no replacement file could be made; CanWriteFile then reports false.
  if (_temporaryPath.empty()) return;
  _file = g_fileSystem->OpenOutputStream(_temporaryPath);
  if (!_file.is_open()) {
    // A file that was made but cannot be opened is removed, and clearing the path makes the client
    // report that it cannot write.
    DiscardReplacementFile(_temporaryPath);
    _temporaryPath.clear();
  }
}

VXCEFHttpRequestClient::~VXCEFHttpRequestClient() {
  // A request that never completed leaves no temporary file behind.
  if (!_temporaryPath.empty()) FinishFile(false);
}

bool VXCEFHttpRequestClient::CanWriteFile() const {
  return !_temporaryPath.empty();
}

void VXCEFHttpRequestClient::Detach() {
  _progressBinder = nullptr;
  _completionBinder = nullptr;
}

void VXCEFHttpRequestClient::OnRequestComplete(CefRefPtr<CefURLRequest> request) {
  LogLine("requestStatus: " + std::to_string(static_cast<int>(request->GetRequestStatus())) +
          "; error_code: " + std::to_string(static_cast<int>(request->GetRequestError())));

  int status = 0;
  std::string mimeType;
  std::map<std::string, std::string> headers;
  // Without a response object the request is still answered, as one that got
  // no HTTP answer.
  if (CefRefPtr<CefResponse> response = request->GetResponse()) {
    status = response->GetStatus();
    mimeType = response->GetMimeType().ToString();
    CefResponse::HeaderMap headerMap;
    response->GetHeaderMap(headerMap);
    for (const auto& header : headerMap) headers[header.first.ToString()] = header.second.ToString();
  }
  // A transfer that ended badly (a reset, a body shorter than announced) is
  // answered as no answer at all, whatever status came before the failure.
  if (request->GetRequestStatus() != UR_SUCCESS) status = 0;
  // Example: status 200 with UR_SUCCESS keeps the file, while status 404, or 200 after UR_FAILED,
  // discards it; a failed write or close turns 200 into 0.
  if (_writeToFile && !FinishFile(status == 200)) status = 0;
  // For a download _body stays empty, so the completion gets an empty body.
  if (_completionBinder) _completionBinder(this, status, mimeType, headers, _body);
}

void VXCEFHttpRequestClient::OnUploadProgress(CefRefPtr<CefURLRequest>, int64, int64) {}

void VXCEFHttpRequestClient::OnDownloadProgress(CefRefPtr<CefURLRequest>, int64 current, int64 total) {
  // Multiplying before dividing, in int64, keeps small fractions: 512 of 2048 gives 51200 / 2048 =
  // 25; a total below 1 gives 0.
  const int percent = total >= 1 ? static_cast<int>(current * 100 / total) : 0;
  if (_progressBinder) _progressBinder(this, percent);
}

void VXCEFHttpRequestClient::OnDownloadData(CefRefPtr<CefURLRequest>, const void* data, size_t data_length) {
  if (!_writeToFile) {
    _body.append(static_cast<const char*>(data), data_length);
    return;
  }
  if (_temporaryPath.empty() || _writeFailed) return;
  _file.write(static_cast<const char*>(data), static_cast<std::streamsize>(data_length));
  // The failure is latched: later chunks are skipped and FinishFile will not keep the file.
  _writeFailed = _file.fail();
}

bool VXCEFHttpRequestClient::GetAuthCredentials(bool, const CefString&, int, const CefString&,
                                                const CefString&, CefRefPtr<CefAuthCallback>) {
  return false;
}

bool VXCEFHttpRequestClient::FinishFile(bool keep) {
  if (_temporaryPath.empty()) return false;
  _file.close();
  const bool written = !_writeFailed && !_file.fail();
  const std::string temporary = std::move(_temporaryPath);
  // A moved-from string is left in an unspecified state, so the clear makes sure the path reads as
  // finished.
  _temporaryPath.clear();
  if (keep && written) return PutReplacementInPlace(temporary, _filePath);
  DiscardReplacementFile(temporary);
  return false;
}
