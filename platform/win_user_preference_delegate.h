// Single preferences over g_userPreferenceStore. Holds no data.
#ifndef VX_PLATFORM_WIN_USER_PREFERENCE_DELEGATE_H_
#define VX_PLATFORM_WIN_USER_PREFERENCE_DELEGATE_H_

#include <string>

#include "platform/user_preference_delegate.h"

class VXWINUserPreferenceDelegate : public VXUserPreferenceDelegate {
 public:
  // True when the preferences have the member; keys with a default always do.
  bool HasKey(const std::string& key) override;
  // Removes the member and saves; a missing key is no error.
  void RemoveKey(const std::string& key) override;
  // The member's text form (PreferenceValueText); empty when missing.
  std::string GetString(const std::string& key) override;
  // UserPreferenceStore::SetString(key, value), which throws for an
  // unlisted key.
  void SetString(const std::string& value, const std::string& key) override;
};

// The process-wide delegate, created before the program's entry and never
// destroyed.
extern VXUserPreferenceDelegate* g_userPreferenceDelegate;

#endif  // VX_PLATFORM_WIN_USER_PREFERENCE_DELEGATE_H_
