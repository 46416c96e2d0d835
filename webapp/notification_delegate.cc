#include "webapp/notification_delegate.h"

#include <utility>
#include <vector>

const char SHOW_UPDATE_STATUS[] = "SHOW_UPDATE_STATUS";
const char JAVASCRIPT_UPDATED_NOTIFICATION[] = "JAVASCRIPT_UPDATED_NOTIFICATION";
const char SHOW_RELEASE_NOTES_NOTIFICATION[] = "SHOW_RELEASE_NOTES_NOTIFICATION";
const char SHOW_WEBSITE_UPDATES_NOTIFICATION[] = "SHOW_WEBSITE_UPDATES_NOTIFICATION";
const char SHOW_MESSAGE_TO_USER_NOTIFICATION[] = "SHOW_MESSAGE_TO_USER_NOTIFICATION";

void VXNotificationDelegate::AddObserver(const std::string& name, const std::string& observer_id,
                                         NotificationCallback callback) {
  _observers[name].emplace(observer_id, std::move(callback));
}

void VXNotificationDelegate::RemoveObserver(const std::string& observer_id) {
  for (auto& registrations : _observers) registrations.second.erase(observer_id);
}

ScopedRegistration VXNotificationDelegate::Observe(const std::string& name,
                                                  const std::string& observer_id,
                                                  NotificationCallback callback) {
  AddObserver(name, observer_id, std::move(callback));
  return ScopedRegistration([this, name, observer_id] { _observers[name].erase(observer_id); });
}

void VXNotificationDelegate::Deliver(const NotificationObject& notification) {
  // A callback can open a modal box whose loop runs further deliveries and
  // closes windows, so the table may change under us: walk a copy of the ids
  // and look each one up again before calling it.
  std::vector<std::string> ids;
  for (const auto& registration : _observers[notification.name]) ids.push_back(registration.first);
  for (const std::string& id : ids) {
    const auto& registrations = _observers[notification.name];
    auto found = registrations.find(id);
    if (found == registrations.end()) continue;
    // The callback may remove itself, so call a copy.
    NotificationCallback callback = found->second;
    callback(notification);
  }
}
