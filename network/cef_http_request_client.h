// The CEF client of one request: collects the answer, in memory or in a
// file, and hands it to the manager through two binders.
//
// CEF calls it on the thread that created the request, the UI thread.
#ifndef VX_NETWORK_CEF_HTTP_REQUEST_CLIENT_H_
#define VX_NETWORK_CEF_HTTP_REQUEST_CLIENT_H_

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "include/cef_urlrequest.h"

class VXCEFHttpRequestClient : public CefURLRequestClient {
 public:
  // (client, status, MIME type, headers, body); status 0 when no HTTP answer
  // came, when the transfer did not end with UR_SUCCESS (the body may then be
  // partial), and for a download whose file was not put in place.
  using CompletionBinder = std::function<void(VXCEFHttpRequestClient* client, int status,
                                              const std::string& mimeType,
                                              const std::map<std::string, std::string>& headers,
                                              const std::string& body)>;
  using ProgressBinder = std::function<void(VXCEFHttpRequestClient* client, int percent)>;

  // With writeToFile the body goes to a temporary file beside filePath, made
  // here; it takes filePath's place only when the request succeeded with
  // status 200 and every write and the close succeeded. Otherwise it is
  // removed and filePath stays as it was.
  VXCEFHttpRequestClient(CompletionBinder completionBinder, ProgressBinder progressBinder,
                         bool writeToFile, const std::string& filePath);
  ~VXCEFHttpRequestClient() override;

  // False for a download whose file could not be made (a missing folder, a
  // folder at the path); such a client must not be started.
  bool CanWriteFile() const;
  // From now on neither binder is called.
  void Detach();

  void OnRequestComplete(CefRefPtr<CefURLRequest> request) override;
  void OnUploadProgress(CefRefPtr<CefURLRequest> request, int64 current, int64 total) override;
  void OnDownloadProgress(CefRefPtr<CefURLRequest> request, int64 current, int64 total) override;
  void OnDownloadData(CefRefPtr<CefURLRequest> request, const void* data, size_t data_length) override;
  bool GetAuthCredentials(bool isProxy, const CefString& host, int port, const CefString& realm,
                          const CefString& scheme, CefRefPtr<CefAuthCallback> callback) override;

 private:
  // Closes the file and puts it in place when keep is set and it was written
  // whole; removes it otherwise. True when it is in place.
  bool FinishFile(bool keep);

  std::string _body;
  ProgressBinder _progressBinder;
  CompletionBinder _completionBinder;
  const bool _writeToFile;
  const std::string _filePath;
  std::string _temporaryPath;  // empty once the file has been finished
  std::ofstream _file;
  bool _writeFailed = false;

  IMPLEMENT_REFCOUNTING(VXCEFHttpRequestClient);
};

#endif  // VX_NETWORK_CEF_HTTP_REQUEST_CLIENT_H_
