// The hub's Windows implementation: a post becomes a CEF task on the UI
// thread.
#ifndef VX_WEBAPP_WIN_NOTIFICATION_DELEGATE_H_
#define VX_WEBAPP_WIN_NOTIFICATION_DELEGATE_H_

#include <string>

#include "include/cef_task.h"
#include "webapp/notification_delegate.h"

class VXWINNotificationDelegate : public VXNotificationDelegate {
 public:
  void PostNotification(const std::string& name, const Json::Value& payload) override;
  void PostNotification(const std::string& name) override;

 private:
  friend class PostNotificationTask;
};

// Delivers one posted notification on the UI thread.
class PostNotificationTask : public CefTask {
 public:
  PostNotificationTask(VXWINNotificationDelegate* hub, NotificationObject notification);

  void Execute() override;

 private:
  VXWINNotificationDelegate* _hub;
  NotificationObject _notification;

  IMPLEMENT_REFCOUNTING(PostNotificationTask);
};

#endif  // VX_WEBAPP_WIN_NOTIFICATION_DELEGATE_H_
