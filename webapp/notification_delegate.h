// The notification hub: a process-wide publish-and-subscribe centre of the
// browser process. Code on any thread posts a named notification, with or
// without a JSON payload; every observer registered for that name gets it
// later, from the UI thread's task queue, never inside the post.
//
// The registration table is touched on the UI thread only, so it has no
// lock. A delivery calls the observers registered under the name when it
// runs, in ascending byte order of observer id; an observer may add or remove
// registrations from its callback (or from a modal loop it opens): an id
// removed meanwhile is skipped, one added meanwhile waits for the next post.
#ifndef VX_WEBAPP_NOTIFICATION_DELEGATE_H_
#define VX_WEBAPP_NOTIFICATION_DELEGATE_H_

#include <functional>
#include <map>
#include <string>

#include <json/value.h>

#include "platform/scoped_registration.h"

// What an observer receives.
struct NotificationObject {
  std::string name;
  // The JSON null value when the notification was posted without one.
  Json::Value payload;
};

typedef std::function<void(const NotificationObject&)> NotificationCallback;

class VXNotificationDelegate {
 public:
  // Any thread. Returns at once; observers run later on the UI thread. A post
  // that cannot be queued (CEF not running) is dropped.
  virtual void PostNotification(const std::string& name, const Json::Value& payload) = 0;
  virtual void PostNotification(const std::string& name) = 0;

  // UI thread. An id already registered under the name keeps its first
  // callback.
  void AddObserver(const std::string& name, const std::string& observer_id,
                   NotificationCallback callback);
  // UI thread. Removes the id under every name; an unknown id changes
  // nothing.
  void RemoveObserver(const std::string& observer_id);
  // UI thread. AddObserver for an id not yet registered under the name, with
  // the registration that removes that one entry when it goes. The hub
  // outlives every registration.
  ScopedRegistration Observe(const std::string& name, const std::string& observer_id,
                             NotificationCallback callback);

 protected:
  // UI thread: calls the observers of the notification's name.
  void Deliver(const NotificationObject& notification);

 private:
  // name -> observer id -> callback; names stay once entered.
  std::map<std::string, std::map<std::string, NotificationCallback>> _observers;
};

// The one hub, made before the program's entry and never destroyed.
extern VXNotificationDelegate* g_notificationDelegate;

// The notifications of the program. SHOW_WEBSITE_UPDATES_NOTIFICATION carries
// {"response": feed text}, SHOW_MESSAGE_TO_USER_NOTIFICATION {"errorMsg":
// text}; the others carry no payload.
extern const char SHOW_UPDATE_STATUS[];
extern const char JAVASCRIPT_UPDATED_NOTIFICATION[];
extern const char SHOW_RELEASE_NOTES_NOTIFICATION[];
extern const char SHOW_WEBSITE_UPDATES_NOTIFICATION[];
extern const char SHOW_MESSAGE_TO_USER_NOTIFICATION[];

#endif  // VX_WEBAPP_NOTIFICATION_DELEGATE_H_
