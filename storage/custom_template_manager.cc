/*
 * Keeps the JSON array of custom template records in memory and in index.json in the templates
 * folder. The constructor loads that file or rebuilds it from the template files. AddTemplate and
 * RemoveTemplate edit the array and write it only when asked. RebuildIndex adds each template file
 * without writing, then writes once.
 */
#include "storage/custom_template_manager.h"

#include "platform/device_names.h"
#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "storage/document_layout.h"
#include "platform/json_text.h"
#include "storage/safe_file_names.h"

namespace {

// Detail members are texts; anything else would make jsoncpp throw.
std::string DetailText(const Json::Value& value) {
  // Numbers and booleans become text, so 7 gives "7", while arrays and objects give an empty text.
  return value.isConvertibleTo(Json::stringValue) ? value.asString() : std::string();
}

}  // namespace

CustomTemplateManager::CustomTemplateManager(const std::string& folder)
    : m_folder(folder), m_indexPath(folder + "/index.json") {
  if (!g_fileSystem->Exists(m_indexPath)) {
    // RebuildIndex writes the file, so the read below finds it.
    RebuildIndex();
  }
  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(m_indexPath, &ok);
  Json::Value index;
  if (ok && ParseJsonText(text, &index)) {
    // Any parsable JSON is taken here. HasTemplate treats an index that is no array as holding no
    // records.
    m_index = index;
  } else {
    RebuildIndex();
  }
}

bool CustomTemplateManager::IsValidLabel(const std::string& label) {
  // ".." anywhere is refused, so "a..b" fails as well as "../x".
  if (label.find("..") != std::string::npos) return false;
  for (const char c : label) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so multibyte UTF-8 labels are kept byte for byte.
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return !IsDeviceName(label);
}

bool CustomTemplateManager::HasTemplate(const std::string& label) const {
  if (!m_index.isArray()) return false;
  for (const Json::Value& record : m_index) {
    if (record.isObject() && record["label"].isString() && record["label"].asString() == label) {
      return true;
    }
  }
  return false;
}

std::string CustomTemplateManager::TemplatePath(const std::string& label) const {
  if (!IsValidLabel(label)) return std::string();
  return m_folder + "/" + label + "." + kTemplateExtension;
}

void CustomTemplateManager::AddTemplate(const std::string& path, bool save) {
  const std::string label = PathBaseName(path);
  if (!IsValidLabel(label)) return;
  // The old record goes before the file is read, so an unreadable file leaves the label unlisted
  // in memory.
  RemoveTemplate(label, false);

  Json::Value record(Json::objectValue);
  record["label"] = label;
  record["name"] = label;
  record["id"] = label;
  record["category"] = "custom";
  record["icon"] = "custom";
  record["creator"] = "Anonymous";
  record["description"] = "";

  bool ok = false;
  const std::string text = g_fileSystem->ReadTextFile(path, &ok);
  Json::Value root;
  // Returns before SaveIndex, so index.json keeps whatever it held before this call.
  if (!ok || !ParseJsonText(text, &root)) return;
  if (root.isObject() && root["templateDetails"].isObject()) {
    const Json::Value& details = root["templateDetails"];
    for (const char* member : {"category", "icon", "creator", "description"}) {
      // Only members present replace defaults, and "label", "name" and "id" always stay the label.
      if (details.isMember(member)) record[member] = DetailText(details[member]);
    }
  }
  m_index.append(record);
  if (save) SaveIndex();
}

void CustomTemplateManager::RemoveTemplate(const std::string& label, bool save) {
  Json::Value kept(Json::arrayValue);
  if (m_index.isArray()) {
    for (const Json::Value& record : m_index) {
      const bool same = record.isObject() && record["label"].isString() &&
                        record["label"].asString() == label;
      // Records that are not objects, or have no text label, are kept.
      if (!same) kept.append(record);
    }
  }
  m_index = kept;
  if (save) SaveIndex();
}

void CustomTemplateManager::RebuildIndex() {
  m_index = Json::Value(Json::arrayValue);
  for (const std::string& path : g_fileSystem->ListDirectory(m_folder, {kTemplateExtension}, false)) {
    // Each file is added without a write, and a file whose base name is a refused label is skipped
    // inside AddTemplate.
    AddTemplate(path, false);
  }
  SaveIndex();
}

void CustomTemplateManager::SaveIndex() { g_fileSystem->WriteTextFile(m_indexPath, StyledJsonText(m_index)); }
