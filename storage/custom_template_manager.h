// The user's custom templates: label + ".vexaTpl" files in the templates
// folder, and the index of their records in "index.json" beside them.
//
// A record is {"label", "name", "id": the label; "category", "icon":
// "custom"; "creator": "Anonymous"; "description": ""}, the last four
// replaced by the template file's "templateDetails" members where present.
// Used on the UI thread only.
#ifndef STORAGE_CUSTOM_TEMPLATE_MANAGER_H_
#define STORAGE_CUSTOM_TEMPLATE_MANAGER_H_

#include <string>

#include <json/value.h>

class CustomTemplateManager {
 public:
  // Loads "index.json" from folder; a missing, unreadable or unparsable one
  // is rebuilt from the template files.
  explicit CustomTemplateManager(const std::string& folder);

  // A label names a file inside the templates folder, so labels with "/",
  // "\\", ":", "..", control characters or a device name (CON, NUL, COM1...)
  // are refused; every other label is used byte for byte.
  static bool IsValidLabel(const std::string& label);

  const std::string& IndexPath() const { return m_indexPath; }
  const Json::Value& Index() const { return m_index; }

  // True when a record's "label" equals label exactly.
  bool HasTemplate(const std::string& label) const;
  // folder + "/" + label + ".vexaTpl"; empty for a refused label.
  std::string TemplatePath(const std::string& label) const;
  // Registers the template file as the last record, replacing a record of
  // the same label. A file that cannot be read or is no JSON only loses that
  // record. Writes "index.json" when save is true.
  void AddTemplate(const std::string& path, bool save);
  // Drops every record of the label; writes "index.json" when save is true.
  void RemoveTemplate(const std::string& label, bool save);
  // Builds the index anew from the template files and writes it.
  void RebuildIndex();
  // Writes the index to "index.json".
  void SaveIndex();

 private:
  std::string m_folder;
  std::string m_indexPath;
  Json::Value m_index;
};

#endif  // STORAGE_CUSTOM_TEMPLATE_MANAGER_H_
