// The HTTP download service that the network subsystem offers to the
// file-system delegate: the process-wide HTTP manager's file downloads.
#ifndef VX_PLATFORM_DOWNLOAD_SERVICE_H_
#define VX_PLATFORM_DOWNLOAD_SERVICE_H_

#include <functional>
#include <string>

class VXDownloadService {
 public:
  virtual ~VXDownloadService() = default;

  // Starts a GET of url into destination and returns the request's
  // identifier. The body goes to a temporary file beside destination (its
  // folder is not created) that takes destination's place only when the
  // answer has HTTP status 200 and was written whole; otherwise destination
  // is left as it was. completion runs once on the UI thread, after this call
  // has returned: true exactly when the file is in place. progress receives
  // percentages. Neither runs once the request has been cancelled. Empty
  // callables are not stored.
  virtual std::string DownloadToFile(const std::string& url, const std::string& destination,
                                     std::function<void(bool)> completion,
                                     std::function<void(int)> progress) = 0;
  // Cancels the request with that identifier; an unknown one is ignored.
  virtual void Cancel(const std::string& requestIdentifier) = 0;
};

// The service the delegate's downloads go through: the network subsystem
// sets it during static initialisation (null in a program without it). Used
// on the UI thread.
void SetDownloadService(VXDownloadService* service);
VXDownloadService* CurrentDownloadService();

#endif  // VX_PLATFORM_DOWNLOAD_SERVICE_H_
