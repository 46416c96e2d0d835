// The per-user client id that usage events carry.
#ifndef VX_WEBAPP_ANALYTICS_CLIENT_ID_H_
#define VX_WEBAPP_ANALYTICS_CLIENT_ID_H_

#include <string>

namespace vexatimeline {

// The text of "Settings/user.txt" in the per-user data folder without
// surrounding spaces and line ends. A missing, unreadable or blank file gets
// a new GenerateUuidString value, written as the whole file (without a line
// end); that id is returned even when it could not be stored, also when the
// folder cannot be made.
std::string ReadAnalyticsClientId();

}  // namespace vexatimeline

#endif  // VX_WEBAPP_ANALYTICS_CLIENT_ID_H_
