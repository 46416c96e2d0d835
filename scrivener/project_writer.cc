#include "scrivener/project_writer.h"

#include <exception>
#include <memory>
#include <set>
#include <thread>

#include "platform/date_time.h"
#include "platform/diagnostics.h"
#include "platform/file_replace.h"
#include "platform/file_system_delegate.h"
#include "platform/identifiers.h"
#include "platform/json_text.h"
#include "platform/text_utilities.h"
#include "scrivener/binder_writer.h"
#include "scrivener/binder_xml.h"
#include "scrivener/legacy_representation.h"
#include "scrivener/project_fields.h"
#include "scrivener/project_file.h"
#include "scrivener/project_representation.h"
#include "scrivener/project_settings_writer.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlDocument;
using PLLibrary::PLXmlElement;

namespace {

constexpr char kInvalidJson[] = "Internal error: Invalid JSON found in updateRepresentation";
constexpr char kInvalidTree[] = "Internal error: Invalid tree found in updateRepresentation";
constexpr char kBackupFile[] = "binder.autosave";
constexpr char kCreator[] = "Vexa Timeline 3";
constexpr char kIdSeparator[] = ",";

// What differs between the current and the legacy representation.
struct TreeForm {
  // The representation's member that holds the tree.
  const char* member;
  // Whether the member has the tree's shape at its top.
  bool (*hasTree)(const Json::Value& tree);
  bool (*check)(const Json::Value& tree, const std::string& trashId);
  void (*sync)(BinderSyncContext& context, PLXmlElement& binder, PLXmlElement& trashFolder,
               const Json::Value& tree);
  Json::Value (*read)(const std::string& projectPath, bool& isScrivener2);
  // read for a project already open.
  Json::Value (*readOpen)(const ScrivenerProject& project, BinderItemFiles& files);
};

bool HasFlatTree(const Json::Value& documentSac) {
  return documentSac.isObject() && documentSac[names::kTreeRoot].isObject() &&
         documentSac[names::kTreeRoot][names::kChildrenKey].isArray();
}

bool HasNestedTree(const Json::Value& documentTree) {
  return documentTree.isObject() && documentTree[names::kChildrenKey].isArray();
}

const TreeForm kFlatTree = {names::kDocumentSac, HasFlatTree, CheckFlatTree, SyncBinderTree,
                            ReadProjectRepresentation, ProjectRepresentationOf};
const TreeForm kNestedTree = {names::kDocumentTree, HasNestedTree, CheckNestedTree, SyncLegacyBinderTree,
                              ReadLegacyRepresentation, LegacyRepresentationOf};

std::string FailureReply(const std::string& error) {
  Json::Value reply(Json::objectValue);
  reply["success"] = false;
  reply["error"] = error;
  return CompactJsonText(reply);
}

std::string SuccessReply(const BinderSyncContext& context, Json::Value externalRep) {
  Json::Value ids(Json::arrayValue);
  for (const auto& [localId, externalId] : context.localToExternalIds) {
    Json::Value pair(Json::objectValue);
    pair["localId"] = localId;
    pair["externalId"] = externalId;
    ids.append(pair);
  }
  Json::Value reply(Json::objectValue);
  reply["success"] = true;
  reply["localToExternalIds"] = ids;
  reply["externalRep"].swap(externalRep);
  return CompactJsonText(reply);
}

// The representation as an object with an object "documents" and the tree;
// null for anything else, also for JSON nested too deep to parse.
Json::Value ParseRepresentation(const std::string& text, const TreeForm& form) {
  Json::Value representation;
  try {
    if (!ParseJsonText(text, &representation)) return Json::Value();
  } catch (const std::exception&) {
    return Json::Value();
  }
  if (!representation.isObject() || !representation[names::kDocuments].isObject() ||
      !form.hasTree(representation[form.member])) {
    return Json::Value();
  }
  return representation;
}

void CollectFieldIds(const PLXmlElement& parent, std::multiset<std::string>& ids) {
  for (const PLXmlElement* field : parent.ChildrenNamed(names::kMetaDataField)) {
    ids.insert(AttributeText(field, names::kId));
    if (const PLXmlElement* children = field->FirstChildNamed(names::kChildren)) CollectFieldIds(*children, ids);
  }
}

// Why the project cannot be written safely, or "".
std::string ProjectProblem(const ScrivenerProject& project) {
  const std::string binderProblem = CheckBinderForSync(*project.Section(names::kBinder), project.isScrivener2);
  if (!binderProblem.empty()) return binderProblem;
  if (const PLXmlElement* settings = project.Section(names::kCustomMetaDataSettings)) {
    std::multiset<std::string> ids;
    CollectFieldIds(*settings, ids);
    for (const std::string& id : ids) {
      if (ids.count(id) > 1) return "duplicate or missing ID";
    }
  }
  return std::string();
}

void SetAttribute(PLXmlElement& element, const std::string& name, const std::string& value) {
  element.FindOrCreateAttribute(name)->SetValue(value);
}

// Everything up to and including the save; "" on success, else the reply's
// error text.
std::string ChangeAndSave(const TreeForm& form, const std::string& projectPath, ScrivenerProject& project,
                          const std::string& representationText,
                          const std::string& ignoredIds, const std::string& narrativeFolderId,
                          const std::string& changedContentIds, BinderSyncContext& context,
                          std::string& backup) {
  XmlError error;
  if (!OpenScrivenerProject(projectPath, project, error)) return error.message;
  context.itemFiles = BinderItemFiles(project.packageFolder, project.isScrivener2);
  // Looked up while the representation is parsed and the project checked.
  context.itemFiles.LookUpSynopsesAhead(TopLevelBinderItems(project.Section(names::kBinder)));
  Json::Value representation = ParseRepresentation(representationText, form);
  if (representation.isNull()) return kInvalidJson;
  const std::string problem = ProjectProblem(project);
  if (!problem.empty()) return "Scrivener project contains invalid XML data (" + problem + ")";
  PLXmlElement& root = *project.Root();
  PLXmlElement& binder = *project.Section(names::kBinder);
  PLXmlElement& trashFolder = *FindTrashFolder(&binder);
  const Json::Value& tree = representation[form.member];
  if (!form.check(tree, AttributeText(&trashFolder, names::kUuid))) return kInvalidTree;

  context.documents.swap(representation[names::kDocuments]);
  context.ignoredIds = SplitToSet(ignoredIds, kIdSeparator);
  context.changedContentIds = SplitToSet(changedContentIds, kIdSeparator);
  context.narrativeFolderId = narrativeFolderId;

  PLXmlElement& keywords = *root.FindOrCreateChild(names::kKeywords);
  WriteKeywords(keywords, context.documents);
  ReadKeywordTitles(&keywords, context.keywordTitles);
  ReadKeywordIdsByTitle(&keywords, context.inverseKeywordMap);

  PLXmlElement& labelSettings = *root.FindOrCreateChild(names::kLabelSettings);
  PLXmlElement& statusSettings = *root.FindOrCreateChild(names::kStatusSettings);
  PLXmlElement& customSettings = *root.FindOrCreateChild(names::kCustomMetaDataSettings);
  WriteFieldSettings(labelSettings, statusSettings, customSettings, representation[names::kCustomFields],
                     representation[names::kCustomFieldsOrder], project.isScrivener2);
  context.fieldOptionTable = ReadFieldOptionTables(&labelSettings, &statusSettings, &customSettings);
  context.fieldOptionIds = ReadFieldOptionIdsByText(&labelSettings, &statusSettings, &customSettings);

  context.nextScrivener2Id = project.isScrivener2 ? HighestBinderItemId(&binder) : 0;
  form.sync(context, binder, trashFolder, tree);

  SetAttribute(root, "ModID", GenerateUuidString());
  SetAttribute(root, "Creator", kCreator);
  SetAttribute(root, "Modified", DateTime::FormatWithZone(DateTime::Now()));

  const std::string filesFolder = project.packageFolder + names::kFilesFolder;
  backup = filesFolder + kBackupFile;
  if (!g_fileSystem->IsDirectory(filesFolder)) g_fileSystem->CreateDirectories(filesFolder);
  if (!ReplaceFileWithCopy(project.binderFile, backup)) return "Could not open file for writing: " + backup;
  if (!project.document->SaveFile(project.binderFile, error)) return error.message;
  return std::string();
}

// Loads the saved binder file again and checks that it is a project, on a
// thread of its own while the caller goes on (on the caller's thread when no
// thread can be started or its state allocated). The document as written is
// only read meanwhile.
class BinderReadBack {
 public:
  explicit BinderReadBack(const ScrivenerProject& project)
      : _binderFile(project.binderFile), _written(*project.document) {
    try {
      _thread = std::thread(&BinderReadBack::Run, this);
    } catch (const std::exception&) {
      Run();
    }
  }

  ~BinderReadBack() {
    if (_thread.joinable()) _thread.join();
  }

  BinderReadBack(const BinderReadBack&) = delete;
  BinderReadBack& operator=(const BinderReadBack&) = delete;

  // Waits for the check: "" when the file loads and is a project, else why
  // not. *other is then null when the file loads as the document written,
  // else the document it loads as.
  std::string Finish(std::unique_ptr<PLXmlDocument>* other, bool& isScrivener2) {
    if (_thread.joinable()) _thread.join();
    *other = std::move(_other);
    isScrivener2 = _isScrivener2;
    return _problem;
  }

 private:
  void Run() {
    try {
      XmlError error;
      if (PLXmlDocument::LoadFileExpecting(_binderFile, _written, &_other, error) &&
          ValidateScrivenerProject(_other ? _other.get() : &_written, error, _isScrivener2)) {
        return;
      }
      _problem = error.message;
    } catch (const std::exception& e) {
      _problem = e.what();
    }
  }

  const std::string _binderFile;
  const PLXmlDocument& _written;
  std::unique_ptr<PLXmlDocument> _other;
  bool _isScrivener2 = false;
  std::string _problem;
  std::thread _thread;
};

// The project as a read of its package folder gives it now. That read finds
// the binder file just read back, so the read-back document serves, with the
// item files as this write left them; a package folder that names another
// binder file (or none) is read anew.
Json::Value ReadAfterSave(const TreeForm& form, const ScrivenerProject& saved, BinderItemFiles& files) {
  try {
    if (FindScrivenerProjectFile(saved.packageFolder) == saved.binderFile) return form.readOpen(saved, files);
  } catch (...) {
    return Json::Value();
  }
  bool isScrivener2 = false;
  return form.read(saved.packageFolder, isScrivener2);
}

// The reply for the exception being handled.
std::string InternalErrorReply() {
  try {
    throw;
  } catch (const std::exception& e) {
    return FailureReply(std::string("Internal error: ") + e.what());
  } catch (...) {
    return FailureReply("Internal error: unknown failure");
  }
}

void PutBackBinderFile(const ScrivenerProject& project, const std::string& backup) {
  if (!ReplaceFileWithCopy(backup, project.binderFile)) {
    LogLine("Could not put back " + project.binderFile + " from " + backup);
  }
}

// Everything after the save. itemFilesChanging is set before the first item
// file changes.
std::string ReplyAfterSave(const TreeForm& form, ScrivenerProject& project, BinderSyncContext& context,
                           const std::string& backup, bool& itemFilesChanging) {
  // The representation's documents are no longer needed; their memory serves
  // the read-back.
  context.documents = Json::Value();
  ScrivenerProject saved;
  saved.binderFile = project.binderFile;
  saved.packageFolder = project.packageFolder;
  std::unique_ptr<PLXmlDocument> other;
  std::string reply;
  std::string problem;
  {
    BinderReadBack readBack(project);
    // The item files change only once the binder file has read back. When
    // this write changes none, the reply is built meanwhile from the
    // document as written (whose Version it left alone), which is what the
    // file loads as unless the read-back finds otherwise.
    if (context.fileChanges.empty()) reply = SuccessReply(context, ReadAfterSave(form, project, context.itemFiles));
    problem = readBack.Finish(&other, saved.isScrivener2);
  }
  if (!problem.empty()) {
    PutBackBinderFile(project, backup);
    return FailureReply("The saved Scrivener project does not read back (" + problem + ")");
  }
  if (!reply.empty() && !other) return reply;
  saved.document = other ? std::move(other) : std::move(project.document);
  itemFilesChanging = true;
  ApplyItemFileChanges(context);
  return SuccessReply(context, ReadAfterSave(form, saved, context.itemFiles));
}

std::string WriteRepresentation(const TreeForm& form, const std::string& projectPath,
                                const std::string& representation, const std::string& ignoredIds,
                                const std::string& narrativeFolderId, const std::string& changedContentIds) {
  ScrivenerProject project;
  BinderSyncContext context;
  std::string backup;
  try {
    const std::string failure = ChangeAndSave(form, projectPath, project, representation, ignoredIds, narrativeFolderId,
                                              changedContentIds, context, backup);
    if (!failure.empty()) return FailureReply(failure);
  } catch (...) {
    return InternalErrorReply();
  }
  bool itemFilesChanging = false;
  try {
    return ReplyAfterSave(form, project, context, backup, itemFilesChanging);
  } catch (...) {
    // Until the item files change, the project goes back to what it was;
    // after that the binder file matches them and stays.
    if (!itemFilesChanging) PutBackBinderFile(project, backup);
    return InternalErrorReply();
  }
}

}  // namespace

std::string WriteProjectRepresentation(const std::string& projectPath, const std::string& representation,
                                       const std::string& ignoredIds, const std::string& narrativeFolderId,
                                       const std::string& changedContentIds) {
  return WriteRepresentation(kFlatTree, projectPath, representation, ignoredIds, narrativeFolderId,
                             changedContentIds);
}

std::string LegacyUpdateProjectFromRepresentation(const std::string& projectPath,
                                                  const std::string& representation,
                                                  const std::string& ignoredIds,
                                                  const std::string& narrativeFolderId,
                                                  const std::string& changedContentIds) {
  return WriteRepresentation(kNestedTree, projectPath, representation, ignoredIds, narrativeFolderId,
                             changedContentIds);
}
