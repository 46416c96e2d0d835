// The hub's Windows implementation: a post becomes a CEF task on the UI
// thread.
#ifndef VX_WEBAPP_WIN_NOTIFICATION_DELEGATE_H_
#define VX_WEBAPP_WIN_NOTIFICATION_DELEGATE_H_

#include <string>

#include "webapp/notification_delegate.h"

class VXWINNotificationDelegate : public VXNotificationDelegate {
 public:
  void PostNotification(const std::string& name, const Json::Value& payload) override;
  void PostNotification(const std::string& name) override;
};

#endif  // VX_WEBAPP_WIN_NOTIFICATION_DELEGATE_H_
