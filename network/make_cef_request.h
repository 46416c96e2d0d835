// The CEF request for one of the client's request records.
#ifndef VX_NETWORK_MAKE_CEF_REQUEST_H_
#define VX_NETWORK_MAKE_CEF_REQUEST_H_

#include "include/cef_request.h"
#include "network/http_records.h"

// URL, method and the caller's headers, and post data holding the body when
// there is one. Nothing else is set: no flags, no referrer, no header of its
// own.
CefRefPtr<CefRequest> MakeCefRequest(const VXHttpRequest& request);

#endif  // VX_NETWORK_MAKE_CEF_REQUEST_H_
