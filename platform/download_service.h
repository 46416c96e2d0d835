// The HTTP download service that the network subsystem offers to the
// file-system delegate: the process-wide HTTP manager's file downloads.
#ifndef VX_PLATFORM_DOWNLOAD_SERVICE_H_
#define VX_PLATFORM_DOWNLOAD_SERVICE_H_

#include <functional>
#include <string>

class VXDownloadService {
 public:
  virtual ~VXDownloadService() = default;

  // Starts a GET of url into destination (created or emptied when the
  // download starts; its folder is not created) and returns the request's
  // identifier. completion runs once on the UI thread, true exactly for HTTP
  // status 200; progress receives percentages. Neither runs once the request
  // has been cancelled. Empty callables are not stored.
  virtual std::string DownloadToFile(const std::string& url, const std::string& destination,
                                     std::function<void(bool)> completion,
                                     std::function<void(int)> progress) = 0;
  // Cancels the request with that identifier; an unknown one is ignored.
  virtual void Cancel(const std::string& requestIdentifier) = 0;
};

// The service the delegate's downloads go through; null until the network
// subsystem has set it. Set and used on the UI thread.
void SetDownloadService(VXDownloadService* service);
VXDownloadService* CurrentDownloadService();

#endif  // VX_PLATFORM_DOWNLOAD_SERVICE_H_
