// Downloads of the Windows file-system delegate.
#include <memory>

#include "platform/download_service.h"
#include "platform/win_file_system_delegate.h"

namespace {

// What the downloads of one DownloadFiles call share. Reports arrive on the UI
// thread only, so plain fields do.
struct DownloadBatch {
  // Reports still to come; the one that brings this to 0 runs completion.
  int remaining = 0;
  bool allSucceeded = true;
  std::function<void(bool)> completion;
};

}  // namespace

std::vector<std::string> VXWINFileSystemDelegate::DownloadFiles(std::vector<VXDownloadRequest> requests,
                                                                std::function<void(bool)> completion) {
  std::vector<std::string> identifiers;
  if (requests.empty()) return identifiers;
  VXDownloadService* service = CurrentDownloadService();
  if (!service) {
    // One empty identifier per request keeps the result aligned with requests, and completion runs
    // at once with false.
    identifiers.resize(requests.size());
    completion(false);
    return identifiers;
  }
  // Shared by every report lambda, so the batch lives until the last of them is destroyed, however
  // long the service keeps them after this call returns.
  auto batch = std::make_shared<DownloadBatch>();
  batch->remaining = static_cast<int>(requests.size());
  batch->completion = std::move(completion);
  for (const VXDownloadRequest& request : requests) {
    auto reported = [batch](bool succeeded) {
      // A false sticks: reports true then false leave false, and completion runs once, when
      // remaining reaches 0.
      batch->allSucceeded = batch->allSucceeded && succeeded;
      if (--batch->remaining == 0) batch->completion(batch->allSucceeded);
    };
    identifiers.push_back(service->DownloadToFile(request.url, request.destination, reported, nullptr));
  }
  return identifiers;
}

void VXWINFileSystemDelegate::CancelDownloads(const std::vector<std::string>& requestIdentifiers) {
  VXDownloadService* service = CurrentDownloadService();
  // Without a service nothing can be cancelled, so the identifiers are ignored.
  if (!service) return;
  for (const std::string& identifier : requestIdentifiers) service->Cancel(identifier);
}
