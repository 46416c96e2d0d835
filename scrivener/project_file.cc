/*
 * Finds the binder file for a project path through g_fileSystem, loads it, and checks its root,
 * its Binder child and its Version. It also provides lookups over the items of the Binder.
 * OpenScrivenerProject runs find, load and validate in that order, and the first step that fails
 * fills XmlError through Fail and ends the call. Every lookup takes the Binder element and returns
 * an empty result for null.
 */
#include "scrivener/project_file.h"

#include <charconv>

#include "platform/file_system_delegate.h"
#include "platform/text_utilities.h"
#include "scrivener/binder_xml.h"
#include "scrivener/scrivener_names.h"

namespace names = scrivener_names;
using PLLibrary::PLXmlDocument;
using PLLibrary::PLXmlElement;

namespace {

// Looks only at direct BinderItem children. Items without a Type attribute are skipped, and the
// first exact match wins.
PLXmlElement* FirstTopLevelItemOfType(const PLXmlElement* binder, const std::string& type) {
  if (binder == nullptr) return nullptr;
  for (PLXmlElement* item : binder->ChildrenNamed(names::kBinderItem)) {
    const PLLibrary::PLXmlAttribute* attribute = item->AttributeNamed(names::kType);
    if (attribute != nullptr && attribute->Value() == type) return item;
  }
  return nullptr;
}

// The whole text must parse as a decimal number. For example, "1e9" parses "1" and stops at "e",
// so it gives 0. The same goes for "77x", " 88", "", and values beyond the int64 range. "-5" is
// accepted and gives -5.
std::int64_t WholeDecimalOrZero(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const std::from_chars_result result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end ? value : 0;
}

// Overwrites both the code and the message of error.
void Fail(XmlError& error, std::int32_t code, const std::string& message) {
  error.code = code;
  error.message = message;
}

}  // namespace

// The extension is compared exactly, so case or a trailing separator makes the path match neither
// branch.
std::string FindScrivenerProjectFile(const std::string& projectPath) {
  const std::string extension = PathExtension(projectPath);
  // For a path that names a binder file, the only check is that it exists.
  if (extension == names::kBinderFileExtension) {
    return g_fileSystem->Exists(projectPath) ? projectPath : std::string();
  }
  if (extension != names::kPackageExtension) return std::string();

  // The preferred name repeats the package's base name, for example "Novel.scriv/Novel.scrivx".
  const std::string named = projectPath + "/" + PathBaseName(projectPath) + "." +
                            names::kBinderFileExtension;
  if (g_fileSystem->Exists(named)) return named;
  // The fallback takes effect only when exactly one binder file matches, and none or several give
  // empty.
  const std::vector<std::string> found = g_fileSystem->ListDirectoryMatching(
      projectPath, std::string("*.") + names::kBinderFileExtension, false);
  if (found.size() != 1) return std::string();
  const std::string only = projectPath + "/" + found.front();
  return g_fileSystem->Exists(only) ? only : std::string();
}

bool ValidateScrivenerProject(const PLXmlDocument* document, XmlError& error, bool& isScrivener2) {
  // A null document and a document without a root share the same failure.
  const PLXmlElement* root = document != nullptr ? document->Root() : nullptr;
  if (root == nullptr) {
    Fail(error, 17, "Scrivener project could not be opened");
    return false;
  }
  if (root->Name() != names::kProjectRoot) {
    Fail(error, 17, "Scrivener project contains invalid XML data (no ScrivenerProject root)");
    return false;
  }
  if (root->FirstChildNamed(names::kBinder) == nullptr) {
    Fail(error, 17, "Scrivener project contains invalid XML data (no Binder element)");
    return false;
  }
  const PLLibrary::PLXmlAttribute* version = root->AttributeNamed(names::kVersion);
  if (version == nullptr) {
    Fail(error, 17, "Scrivener project contains invalid XML data (no Version attribute)");
    return false;
  }
  // "1.4" falls below 1.5 and fails with code 20. The negated test sends NaN down the same path,
  // because every comparison with NaN is false.
  const float number = version->FloatValue();
  if (!(number >= 1.5f)) {  // also refuses "nan"
    Fail(error, 20, "Scrivener project is an unsupported earlier version");
    return false;
  }
  // 1.5 <= version < 2.0 marks the older layout, so "1.9" gives true while "2.0" and "3" give
  // false.
  isScrivener2 = number < 2.0f;
  return true;
}

PLXmlElement* ScrivenerProject::Section(const std::string& name) const {
  return FirstChild(Root(), name);
}

bool OpenScrivenerProject(const std::string& projectPath, ScrivenerProject& project,
                          XmlError& error) {
  // binderFile is stored even when it is empty.
  project.binderFile = FindScrivenerProjectFile(projectPath);
  if (project.binderFile.empty()) {
    Fail(error, 14, "Scrivener project does not contain a scrivx file");
    return false;
  }
  // The parent of the binder file, which is the package even when projectPath named the ".scrivx"
  // file directly.
  project.packageFolder = PathParent(project.binderFile);
  project.document = PLXmlDocument::LoadFile(project.binderFile, error);
  // A failed load returns false, with error as LoadFile left it.
  if (!project.document) return false;
  // Reset here because validation leaves isScrivener2 alone when it fails, so a reused project
  // never keeps an earlier true.
  project.isScrivener2 = false;
  // A document that fails validation stays loaded in project.document.
  return ValidateScrivenerProject(project.document.get(), error, project.isScrivener2);
}

// Items with no Type attribute are left out as well, and only direct children count.
std::vector<PLXmlElement*> TopLevelBinderItems(const PLXmlElement* binder) {
  std::vector<PLXmlElement*> items;
  if (binder == nullptr) return items;
  for (PLXmlElement* item : binder->ChildrenNamed(names::kBinderItem)) {
    const PLLibrary::PLXmlAttribute* type = item->AttributeNamed(names::kType);
    if (type != nullptr && type->Value() != names::kTrashFolderType) items.push_back(item);
  }
  return items;
}

PLXmlElement* FindDraftFolder(const PLXmlElement* binder) {
  return FirstTopLevelItemOfType(binder, names::kDraftFolderType);
}

PLXmlElement* FindTrashFolder(const PLXmlElement* binder) {
  return FirstTopLevelItemOfType(binder, names::kTrashFolderType);
}

// Takes the element's own ID, then recurses into each child item and keeps the largest. For
// example, a Binder with no ID (0) holding item 0, whose Children hold 41 and then 9000000000,
// gives 9000000000.
std::int64_t HighestBinderItemId(const PLXmlElement* element) {
  if (element == nullptr) return 0;
  std::int64_t highest = WholeDecimalOrZero(AttributeText(element, names::kId));
  const PLXmlElement* children = element->FirstChildNamed(names::kChildren);
  for (const PLXmlElement* item :
       (children != nullptr ? children : element)->ChildrenNamed(names::kBinderItem)) {
    const std::int64_t below = HighestBinderItemId(item);
    if (below > highest) highest = below;
  }
  return highest;
}
