// What the window controllers use of the update code, which lives in the
// network library (that library links this one, not the other way round).
// The program fills the record in once, before the first window; a service
// left empty is skipped by its caller. UI thread.
#ifndef VX_WEBAPP_UPDATE_SERVICES_H_
#define VX_WEBAPP_UPDATE_SERVICES_H_

#include <functional>
#include <string>

#include "network/http_records.h"

namespace vexatimeline {

struct TimelineUpdateServices {
  // VXVersionManager::CheckForUpdate(user initiated).
  std::function<void(bool)> checkForUpdate;
  // VXVersionManager::InstallUpdateNow.
  std::function<void()> installUpdateNow;
  // Sets the version manager's _showUpdateModal.
  std::function<void(bool)> setShowUpdateModal;
  // VXVersionManager::MarkReleaseNotesRead.
  std::function<void()> markReleaseNotesRead;
  // VXVersionManager::UpdateStatusJson: base64 text for the page.
  std::function<std::string()> updateStatusJson;
  // VXVersionManager::ReleaseNotesJson: base64 text for the page.
  std::function<std::string()> releaseNotesJson;
  // VXVersionManager::HasReleaseNotes: loaded notes wait to be shown.
  std::function<bool()> hasReleaseNotes;
  // SendHttpRequest (network/http_client.h): the request's id.
  std::function<std::string(const VXHttpRequest&, HttpResponseCallback)> sendHttpRequest;
  // FetchWebsiteUpdates (network/server_requests.h) of the news feed at the
  // URL, answered by OnWebsiteUpdatesResponse: whatever comes back reaches
  // every window as SHOW_WEBSITE_UPDATES_NOTIFICATION.
  std::function<void(const std::string& url)> fetchWebsiteUpdates;
};

void SetTimelineUpdateServices(TimelineUpdateServices services);
const TimelineUpdateServices& GetTimelineUpdateServices();

}  // namespace vexatimeline

#endif  // VX_WEBAPP_UPDATE_SERVICES_H_
