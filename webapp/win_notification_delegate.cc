/*
 * Queues each posted notification as a task on the CEF UI thread, where Deliver later receives its
 * name and payload.
 */
#include "webapp/win_notification_delegate.h"

#include "include/cef_task.h"
#include "include/wrapper/cef_closure_task.h"

VXNotificationDelegate* g_notificationDelegate = new VXWINNotificationDelegate();

// Returns before delivery happens, so callers on any thread never block.
void VXWINNotificationDelegate::PostNotification(const std::string& name,
                                                 const Json::Value& payload) {
  // The hub is never destroyed.
  CefPostTask(TID_UI, base::Bind(&VXWINNotificationDelegate::Deliver, base::Unretained(this),
                                 NotificationObject{name, payload}));
}

void VXWINNotificationDelegate::PostNotification(const std::string& name) {
  // A post without a payload delivers a null Json::Value.
  PostNotification(name, Json::Value());
}
