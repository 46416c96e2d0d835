/*
 * Builds a project's JSON representation through ReadRepresentation or RepresentationOf, with
 * ReadFlatTree as the tree reader, and then stamps it with a Blake2b hash of its styled text. A
 * null representation, or any exception while hashing or writing, yields a null value or an empty
 * text.
 */
#include "scrivener/project_representation.h"

#include <utility>

#include "network/signature_checks.h"
#include "platform/json_text.h"
#include "scrivener/binder_reader.h"
#include "scrivener/representation_reader.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;

namespace {

// Fills the documents and document "Sac" objects from the top-level items, using the keyword
// titles and option table that come with parts, and then moves both into the representation.
void ReadFlatTree(const RepresentationParts& parts, BinderItemFiles& files, Json::Value& representation) {
  Json::Value documents(Json::objectValue);
  Json::Value documentSac(Json::objectValue);
  ReadBinderTree(parts.topLevelItems, files, documents, documentSac, parts.keywordTitles, parts.optionTable);
  representation[names::kDocuments] = std::move(documents);
  representation[names::kDocumentSac] = std::move(documentSac);
}

// Blake2bBase64 of the representation's styled text, hashed as it is written:
// the text of a large project is megabytes that nothing else needs.
std::string StyledTextHash(const Json::Value& representation) {
  Blake2bBase64Hasher hash;
  if (WriteStyledJsonText(representation,
                          [&hash](const char* data, std::size_t size) { hash.Update(data, size); })) {
    return hash.Final();
  }
  // When the streaming write returns false, the whole styled text is built and hashed instead.
  return Blake2bBase64(StyledJsonText(representation));
}

Json::Value WithHash(Json::Value representation) {
  // A null result from a failed read stays null, with no hash.
  if (representation.isNull()) return representation;
  try {
    // The hash covers the representation as it stands before this key is added.
    representation[names::kLastReadHash] = StyledTextHash(representation);
  } catch (...) {
    // An exception during hashing is reported the same way as a failed read: as null.
    return Json::Value();
  }
  return representation;
}

}  // namespace

Json::Value ReadProjectRepresentation(const std::string& projectPath, bool& isScrivener2) {
  return WithHash(ReadRepresentation(projectPath, isScrivener2, ReadFlatTree));
}

Json::Value ProjectRepresentationOf(const ScrivenerProject& project, BinderItemFiles& files) {
  return WithHash(RepresentationOf(project, files, ReadFlatTree));
}

std::string ReadProjectRepresentationText(const std::string& projectPath, bool& isScrivener2) {
  const Json::Value representation = ReadProjectRepresentation(projectPath, isScrivener2);
  // Gives empty text both for a failed read and for a failure while writing.
  if (representation.isNull()) return std::string();
  try {
    return CompactJsonText(representation);
  } catch (...) {
    return std::string();
  }
}
