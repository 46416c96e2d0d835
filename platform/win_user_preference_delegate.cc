/*
 * Maps each VXUserPreferenceDelegate call onto g_userPreferenceStore. Reads go through the store's
 * current preferences. RemoveKey copies them, drops the member and saves the whole copy, and
 * SetString hands the key and value to the store.
 */
#include "platform/win_user_preference_delegate.h"

#include <json/value.h>

#include "platform/user_preference_store.h"

VXUserPreferenceDelegate* g_userPreferenceDelegate = new VXWINUserPreferenceDelegate();

bool VXWINUserPreferenceDelegate::HasKey(const std::string& key) {
  return g_userPreferenceStore->GetPreferences().isMember(key);
}

void VXWINUserPreferenceDelegate::RemoveKey(const std::string& key) {
  Json::Value root = g_userPreferenceStore->GetPreferences();
  root.removeMember(key);
  g_userPreferenceStore->Save(root);
}

std::string VXWINUserPreferenceDelegate::GetString(const std::string& key) {
  return PreferenceValueText(g_userPreferenceStore->GetPreferences()[key]);
}

void VXWINUserPreferenceDelegate::SetString(const std::string& value, const std::string& key) {
  g_userPreferenceStore->SetString(key, value);
}
