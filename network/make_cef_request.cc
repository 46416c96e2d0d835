/*
 * Copies a VXHttpRequest into a new CefRequest: the URL and method always, the headers only when
 * there are any, and the body as one bytes element of post data only when it is not empty.
 */
#include "network/make_cef_request.h"

CefRefPtr<CefRequest> MakeCefRequest(const VXHttpRequest& request) {
  CefRefPtr<CefRequest> cefRequest = CefRequest::Create();
  cefRequest->SetURL(request.url);
  cefRequest->SetMethod(request.method);
  if (!request.headers.empty()) {
    CefRequest::HeaderMap headers;
    for (const auto& header : request.headers) headers.insert(std::make_pair(CefString(header.first), CefString(header.second)));
    cefRequest->SetHeaderMap(headers);
  }
  // An empty body sets no post data at all.
  if (!request.body.empty()) {
    CefRefPtr<CefPostDataElement> element = CefPostDataElement::Create();
    element->SetToBytes(request.body.size(), request.body.data());
    CefRefPtr<CefPostData> postData = CefPostData::Create();
    postData->AddElement(element);
    cefRequest->SetPostData(postData);
  }
  return cefRequest;
}
