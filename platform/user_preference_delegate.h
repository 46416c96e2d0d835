// Access to single preferences by key, for code that should not depend on
// how the preferences are stored.
#ifndef VX_PLATFORM_USER_PREFERENCE_DELEGATE_H_
#define VX_PLATFORM_USER_PREFERENCE_DELEGATE_H_

#include <string>

class VXUserPreferenceDelegate {
 public:
  virtual ~VXUserPreferenceDelegate() = default;

  virtual bool HasKey(const std::string& key) = 0;
  virtual void RemoveKey(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key) = 0;
  // The value comes first, the key second.
  virtual void SetString(const std::string& value, const std::string& key) = 0;
};

#endif  // VX_PLATFORM_USER_PREFERENCE_DELEGATE_H_
