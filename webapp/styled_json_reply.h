// The data of the page's answers that carry JSON: the styled text (members in
// ascending order of name, three-space indentation, a line feed at the end)
// as base64.
#ifndef VX_WEBAPP_STYLED_JSON_REPLY_H_
#define VX_WEBAPP_STYLED_JSON_REPLY_H_

#include <string>

#include <json/value.h>

namespace vexatimeline {

std::string StyledJsonReply(const Json::Value& value);

}  // namespace vexatimeline

#endif  // VX_WEBAPP_STYLED_JSON_REPLY_H_
