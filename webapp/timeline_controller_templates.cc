// The page's requests about the user's custom templates, and the sender of
// their index. Template names come from the page or from a chosen file's
// name; one the template manager will not turn into a path inside its folder
// leaves every file alone and gets no answer.

#include <string>

#include "platform/diagnostics.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "platform/user_preference_store.h"
#include "storage/custom_template_manager.h"
#include "webapp/file_dialogs.h"
#include "webapp/timeline_controller.h"

namespace vexatimeline {

namespace {

// The pattern keeps its trailing ";", as the dialogs have always shown it.
const FileFilters& TemplateFilters() {
  static const FileFilters filters = {{"Vexa Template Files", "*.vexaTpl;"}};
  return filters;
}

// The template manager exists from the preference store's start on.
CustomTemplateManager* Templates() {
  CustomTemplateManager* manager = g_userPreferenceStore->m_templateManager.get();
  if (!manager) LogLine("TimelineController: no template manager");
  return manager;
}

// The template file of `name`; empty without a template manager, and empty,
// logged, for a name the manager refuses.
std::string TemplateFile(const std::string& name) {
  CustomTemplateManager* manager = Templates();
  if (!manager) return std::string();
  const std::string path = manager->TemplatePath(name);
  if (path.empty()) LogLine("TimelineController: refused template name: " + name);
  return path;
}

// The base64 of the file's bytes; empty when it is unreadable or empty.
std::string Base64OfFile(const std::string& path) {
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(path, &ok);
  return ok ? Base64EncodeToString(text.data(), text.size()) : std::string();
}

}  // namespace

void TimelineController::SendCustomTemplateIndex() {
  if (CustomTemplateManager* manager = Templates()) {
    const std::string index = Base64OfFile(manager->IndexPath());
    if (!index.empty()) SendToWebApp("nativeComms:CUSTOM_TEMPLATE_INDEX", index);
  }
  // The welcome screen lists the templates too.
  if (!_documentExists)
    SendToWebApp("nativeComms:WELCOME_UPDATE_ALL", g_userPreferenceStore->FileListsToBase64Json());
}

bool TimelineController::HandleSaveCustomTemplateDataMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  const std::string name = StringMember(message, "name");
  const std::string path = TemplateFile(name);
  if (path.empty()) return true;
  CustomTemplateManager* manager = Templates();
  if (manager->HasTemplate(name) &&
      !ShowOkCancel("Save Custom Template",
                    "A custom template already exists with that name. Do you wish to overwrite?"))
    return true;
  if (g_fileSystem->WriteTextFile(path, StringMember(message, "json")))
    manager->AddTemplate(path, true);
  SendCustomTemplateIndex();
  return true;
}

bool TimelineController::HandleRequestCustomTemplateIndexMessage(CefRefPtr<CefBrowser>,
                                                                 CefRefPtr<CefDictionaryValue>) {
  SendCustomTemplateIndex();
  return true;
}

bool TimelineController::HandleRequestCustomTemplateMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  const std::string path = TemplateFile(StringMember(message, "name"));
  if (path.empty()) return true;
  const std::string data = Base64OfFile(path);
  if (!data.empty()) SendToWebApp("nativeComms:CUSTOM_TEMPLATE_DATA", data);
  return true;
}

bool TimelineController::HandleDeleteCustomTemplateMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  const std::string name = StringMember(message, "name");
  const std::string path = TemplateFile(name);
  if (path.empty()) return true;
  // The index lets go of the template before its file goes.
  Templates()->RemoveTemplate(name, true);
  if (g_fileSystem->RemoveItem(path)) SendCustomTemplateIndex();
  return true;
}

bool TimelineController::HandleExportCustomTemplateMessage(
    CefRefPtr<CefBrowser>, CefRefPtr<CefDictionaryValue> message) {
  const std::string path = TemplateFile(StringMember(message, "name"));
  if (path.empty()) return true;
  const std::string destination =
      ShowSaveFileDialog(TemplateFilters(), ClassicFilterText(TemplateFilters()));
  if (destination.empty()) return true;
  g_fileSystem->CopyFile(path, destination);
  SendCustomTemplateIndex();
  return true;
}

bool TimelineController::HandleImportCustomTemplateMessage(CefRefPtr<CefBrowser>,
                                                           CefRefPtr<CefDictionaryValue>) {
  if (!Templates()) return true;
  const std::string chosen =
      ShowOpenFileDialog(TemplateFilters(), ClassicFilterText(TemplateFilters()));
  if (chosen.empty()) return true;
  const std::string destination = TemplateFile(PathBaseName(chosen));
  if (destination.empty()) return true;
  // A template of the same name is replaced without asking.
  if (g_fileSystem->CopyFile(chosen, destination)) Templates()->AddTemplate(destination, true);
  SendCustomTemplateIndex();
  return true;
}

}  // namespace vexatimeline
