#include "scrivener/project_representation.h"

#include "network/signature_checks.h"
#include "platform/json_text.h"
#include "scrivener/binder_reader.h"
#include "scrivener/representation_reader.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;

namespace {

void ReadFlatTree(const ScrivenerProject& project, const RepresentationParts& parts,
                  Json::Value& representation) {
  Json::Value documents(Json::objectValue);
  Json::Value documentSac(Json::objectValue);
  ReadBinderTree(parts.topLevelItems, project.packageFolder, project.isScrivener2, documents,
                 documentSac, parts.keywordTitles, parts.optionTable);
  representation[names::kDocuments] = documents;
  representation[names::kDocumentSac] = documentSac;
}

}  // namespace

Json::Value ReadProjectRepresentation(const std::string& projectPath, bool& isScrivener2) {
  Json::Value representation = ReadRepresentation(projectPath, isScrivener2, ReadFlatTree);
  if (representation.isNull()) return representation;
  try {
    representation[names::kLastReadHash] = Blake2bBase64(StyledJsonText(representation));
  } catch (...) {
    return Json::Value();
  }
  return representation;
}

std::string ReadProjectRepresentationText(const std::string& projectPath, bool& isScrivener2) {
  const Json::Value representation = ReadProjectRepresentation(projectPath, isScrivener2);
  if (representation.isNull()) return std::string();
  try {
    return CompactJsonText(representation);
  } catch (...) {
    return std::string();
  }
}
