// The page's About and update screens: the website's news feed, an update
// check the user asked for, and the About text on the clipboard.

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/native_settings.h"
#include "webapp/styled_json_reply.h"
#include "webapp/system_queries.h"
#include "webapp/timeline_controller.h"
#include "webapp/update_services.h"

namespace vexatimeline {

namespace {

// The maker's website, scheme and host: a native setting, so a test or a
// private build can point the feed elsewhere.
const char kWebsiteBaseUrlSetting[] = "WebsiteBaseUrl";
const char kDefaultWebsiteBaseUrl[] = "https://www.vexatimeline.example";
const char kProductUpdatesFeedPath[] = "/tag/product-updates/rss/";

// Another program (a clipboard viewer, Wine's X11 bridge) may hold the
// clipboard for a moment, so an opening that fails is tried a few times.
bool OpenClipboardBriefly(HWND owner) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(5);
  }
  return false;
}

// Replaces the clipboard's contents with `text` as Unicode text; Windows
// offers it as CF_TEXT and CF_OEMTEXT in the reader's code pages. False when
// the clipboard is left without it (emptied once it could be opened).
bool PutTextOnClipboard(HWND owner, const std::string& text) {
  const std::wstring wide = Utf8ToWide(text);
  if (!OpenClipboardBriefly(owner)) return false;
  EmptyClipboard();
  const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  bool placed = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* memory = GlobalLock(block)) {
      std::memcpy(memory, wide.c_str(), bytes);
      GlobalUnlock(block);
      // Once accepted, the block belongs to the system.
      placed = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    if (!placed) GlobalFree(block);
  }
  CloseClipboard();
  return placed;
}

}  // namespace

bool TimelineController::HandleRetrieveWebsiteUpdatesMessage(CefRefPtr<CefBrowser>,
                                                             CefRefPtr<CefDictionaryValue>) {
  const TimelineUpdateServices& services = GetTimelineUpdateServices();
  if (!services.fetchWebsiteUpdates) return true;
  std::string base = NativeSettingString(kWebsiteBaseUrlSetting, kDefaultWebsiteBaseUrl);
  while (!base.empty() && base.back() == '/') base.pop_back();
  services.fetchWebsiteUpdates(base + kProductUpdatesFeedPath);
  return true;
}

// The About screen's button: the same check as the update screen's.
bool TimelineController::HandleUserInitiatedUpdateCheckMessage(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefDictionaryValue> message) {
  return HandleCheckForUpdateMessage(browser, message);
}

bool TimelineController::HandleAboutCopyToClipboardMessage(CefRefPtr<CefBrowser>,
                                                           CefRefPtr<CefDictionaryValue> message) {
  const std::string text = "Vexa Timeline\nVersion: " + StringMember(message, "version") +
                           "\nShell Version: " + StringMember(message, "shellVersion") +
                           "\nOpening Mode: " + StringMember(message, "mode") +
                           "\nOperating System: " + GetOperatingSystemName() +
                           "\nDevice Model: " + GetDeviceModel();
  if (!PutTextOnClipboard(_windowHandle, text))
    LogLine("TimelineController: the About text could not be put on the clipboard");
  return true;
}

void TimelineController::SendWebsiteUpdates(const NotificationObject& notification) {
  if (!_webAppInitialized) return;
  SendToWebApp("nativeComms:WEBSITE_UPDATES_RESPONSE", StyledJsonReply(notification.payload));
}

}  // namespace vexatimeline
