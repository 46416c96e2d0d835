// The process messages the two halves of the message router exchange.
//   renderer -> browser, query:  [context id, request id, request, persistent]
//   renderer -> browser, cancel: [context id, request id]
//   browser -> renderer, answer: [context id, request id, true, response]
//                             or [context id, request id, false, code, message]

#ifndef STANDINS_CEF_SRC_MESSAGE_ROUTER_NAMES_H_
#define STANDINS_CEF_SRC_MESSAGE_ROUTER_NAMES_H_

#include <string>

#include "include/wrapper/cef_message_router.h"

namespace cefstandin {

inline std::string RouterQueryMessage(const CefMessageRouterConfig& config) {
  return config.js_query_function.ToString() + "Msg";
}

inline std::string RouterCancelMessage(const CefMessageRouterConfig& config) {
  return config.js_cancel_function.ToString() + "Msg";
}

}  // namespace cefstandin

#endif  // STANDINS_CEF_SRC_MESSAGE_ROUTER_NAMES_H_
