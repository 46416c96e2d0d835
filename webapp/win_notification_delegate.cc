#include "webapp/win_notification_delegate.h"

#include <utility>

VXNotificationDelegate* g_notificationDelegate = new VXWINNotificationDelegate();

void VXWINNotificationDelegate::PostNotification(const std::string& name,
                                                 const Json::Value& payload) {
  CefPostTask(TID_UI, new PostNotificationTask(this, NotificationObject{name, payload}));
}

void VXWINNotificationDelegate::PostNotification(const std::string& name) {
  PostNotification(name, Json::Value());
}

PostNotificationTask::PostNotificationTask(VXWINNotificationDelegate* hub,
                                           NotificationObject notification)
    : _hub(hub), _notification(std::move(notification)) {}

void PostNotificationTask::Execute() {
  _hub->Deliver(_notification);
}
