/*
 * ReadRepresentation opens a project's binder file and passes the document to RepresentationOf.
 * RepresentationOf gathers the custom fields, their order, option tables, keyword titles and
 * top-level binder items from the document's sections. The caller-supplied readTree builds the
 * tree itself, so both representation forms share everything else. Both functions turn any
 * exception into a null Json value.
 */
#include "scrivener/representation_reader.h"

#include <utility>

#include "scrivener/binder_xml.h"
#include "scrivener/project_fields.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlElement;

Json::Value ReadRepresentation(const std::string& projectPath, bool& isScrivener2,
                               BinderTreeReader readTree) {
  try {
    ScrivenerProject project;
    XmlError error;
    const bool opened = OpenScrivenerProject(projectPath, project, error);
    // This is set before the opened check, so a document that loaded but failed validation still
    // reports its version flag.
    if (project.document) isScrivener2 = project.isScrivener2;
    if (!opened) return Json::Value();
    BinderItemFiles files(project.packageFolder, project.isScrivener2);
    Json::Value representation = RepresentationOf(project, files, readTree);
    // Reading changed nothing in the document: the write that follows a
    // sync's read opens the same text.
    PLLibrary::PLXmlDocument::KeepUnchanged(std::move(project.document));
    return representation;
  } catch (...) {
    return Json::Value();
  }
}

Json::Value RepresentationOf(const ScrivenerProject& project, BinderItemFiles& files,
                             BinderTreeReader readTree) {
  try {
    const PLXmlElement* binder = project.Section(names::kBinder);
    const PLXmlElement* labelSettings = project.Section(names::kLabelSettings);
    const PLXmlElement* statusSettings = project.Section(names::kStatusSettings);
    const PLXmlElement* customSettings = project.Section(names::kCustomMetaDataSettings);
    Json::Value representation(Json::objectValue);
    Json::Value order(Json::arrayValue);
    representation[names::kCustomFields] =
        ReadCustomFields(labelSettings, statusSettings, customSettings, order);
    // ReadCustomFields fills order through its out parameter, so order can only be stored after
    // that call.
    representation[names::kCustomFieldsOrder] = std::move(order);

    RepresentationParts parts;
    parts.optionTable = ReadFieldOptionTables(labelSettings, statusSettings, customSettings);
    ReadKeywordTitles(project.Section(names::kKeywords), parts.keywordTitles);
    parts.topLevelItems = TopLevelBinderItems(binder);
    // Synopses of the top-level items are looked up before readTree runs, through the same files
    // object that readTree then receives.
    files.LookUpSynopsesAhead(parts.topLevelItems);
    readTree(parts, files, representation);
    // This is written after readTree, so anything the tree reader put under this key is replaced.
    representation[names::kNarrativeFolderId] = AttributeText(FindDraftFolder(binder), names::kUuid);
    return representation;
  } catch (...) {
    // Out of memory or a failing file system while reading: the project reads
    // as unreadable rather than ending the program.
    return Json::Value();
  }
}
