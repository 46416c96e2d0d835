/*
 * Stores one process-wide service pointer without owning it; CurrentDownloadService returns null
 * until set.
 */
#include "platform/download_service.h"

namespace {

VXDownloadService* g_downloadService = nullptr;

}  // namespace

void SetDownloadService(VXDownloadService* service) {
  g_downloadService = service;
}

VXDownloadService* CurrentDownloadService() {
  return g_downloadService;
}
