/*
 * Converts a CefRequest into an HttpTransferRequest by copying the URL, method, headers and post
 * body. In the other direction, it copies a finished transfer's status, status text, MIME type,
 * final URL and headers into a CefResponse.
 */
#include "standins/cef/src/transfer_request.h"

#include "include/cef_stream.h"

namespace cefstandin {

HttpTransferRequest ToTransferRequest(CefRefPtr<CefRequest> request) {
  HttpTransferRequest transfer;
  transfer.url = request->GetURL().ToString();
  transfer.method = request->GetMethod().ToString();
  CefRequest::HeaderMap headers;
  request->GetHeaderMap(headers);
  for (const auto& header : headers) {
    transfer.headers.emplace_back(header.first.ToString(), header.second.ToString());
  }
  CefRefPtr<CefPostData> post_data = request->GetPostData();
  if (!post_data) return transfer;
  // has_body is set whenever post data exists, so post data with no elements gives an empty body
  // rather than none.
  transfer.has_body = true;
  CefPostData::ElementVector elements;
  post_data->GetElements(elements);
  for (const auto& element : elements) {
    if (element->GetType() == PDE_TYPE_BYTES) {
      std::string bytes(element->GetBytesCount(), '\0');
      // The string is shrunk to the count that GetBytes actually copied.
      bytes.resize(element->GetBytes(bytes.size(), bytes.data()));
      transfer.body += bytes;
    } else if (element->GetType() == PDE_TYPE_FILE) {
      // A file that cannot be opened gives a null reader and adds nothing to the body. Any other
      // file is read in 16 KB pieces and appended in element order.
      CefRefPtr<CefStreamReader> file = CefStreamReader::CreateForFile(element->GetFile());
      char buffer[16 * 1024];
      size_t read = 0;
      while (file && (read = file->Read(buffer, 1, sizeof(buffer))) > 0) {
        transfer.body.append(buffer, read);
      }
    }
  }
  return transfer;
}

void FillResponse(const HttpTransferResponse& from, CefRefPtr<CefResponse> to) {
  to->SetStatus(from.status);
  to->SetStatusText(from.status_text);
  to->SetMimeType(from.mime_type);
  to->SetURL(from.final_url);
  CefResponse::HeaderMap headers;
  for (const auto& header : from.headers) headers.emplace(header.first, header.second);
  to->SetHeaderMap(headers);
}

}  // namespace cefstandin
