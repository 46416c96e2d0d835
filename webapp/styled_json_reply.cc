/*
 * Turns a JSON value into its styled text and returns that text base64-encoded.
 */
#include "webapp/styled_json_reply.h"

#include "platform/encoding_utilities.h"
#include "platform/json_text.h"

namespace vexatimeline {

std::string StyledJsonReply(const Json::Value& value) {
  return Base64EncodeToString(StyledJsonText(value));
}

}  // namespace vexatimeline
