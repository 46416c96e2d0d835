// Conversions between the CEF request/response objects and WinHTTP transfers.

#ifndef STANDINS_CEF_SRC_TRANSFER_REQUEST_H_
#define STANDINS_CEF_SRC_TRANSFER_REQUEST_H_

#include "include/cef_request.h"
#include "include/cef_response.h"
#include "standins/cef/src/http_transfer.h"

namespace cefstandin {

// Byte elements are sent in order; file elements are read from disk.
// A request without post data sends no body.
HttpTransferRequest ToTransferRequest(CefRefPtr<CefRequest> request);
void FillResponse(const HttpTransferResponse& from, CefRefPtr<CefResponse> to);

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_TRANSFER_REQUEST_H_
