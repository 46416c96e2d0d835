// Native settings: values the program needs that the web application must
// never see, such as keys and server addresses. They live in the per-user
// "Settings/settings.json", a JSON object edited by hand; the program only
// reads it. (preferences.json, by contrast, is sent to the page.) Callers
// never log what they read here.
//
// The file is read on each call, so the functions keep no state and may run
// on any thread.
#ifndef VX_PLATFORM_NATIVE_SETTINGS_H_
#define VX_PLATFORM_NATIVE_SETTINGS_H_

#include <string>

// The string member key of settings.json; fallback when the file is missing
// or unreadable, is not a JSON object, or has no string member of that name.
std::string NativeSettingString(const std::string& key, const std::string& fallback);

#endif  // VX_PLATFORM_NATIVE_SETTINGS_H_
