// The names that a Scrivener project's binder file, its item files and the
// sync representation use, shared by the readers and the writers.
#ifndef VX_SCRIVENER_SCRIVENER_NAMES_H_
#define VX_SCRIVENER_SCRIVENER_NAMES_H_

namespace scrivener_names {

// Binder file elements and attributes.
constexpr char kProjectRoot[] = "ScrivenerProject";
// Binder file names are capitalised, as element and attribute names; the sync representation's
// keys further down are lower camel case, so names that differ only in case get a Key suffix
// there, as with kChildren and kChildrenKey, kId and kIdKey, kType and kTypeKey, kTitle and
// kTitleKey.
constexpr char kVersion[] = "Version";
constexpr char kBinder[] = "Binder";
constexpr char kBinderItem[] = "BinderItem";
constexpr char kChildren[] = "Children";
constexpr char kUuid[] = "UUID";
constexpr char kId[] = "ID";
constexpr char kType[] = "Type";
constexpr char kTitle[] = "Title";
constexpr char kKeywords[] = "Keywords";
constexpr char kKeyword[] = "Keyword";
constexpr char kKeywordId[] = "KeywordID";
constexpr char kMetaData[] = "MetaData";
constexpr char kStatusId[] = "StatusID";
constexpr char kLabelId[] = "LabelID";
constexpr char kCustomMetaData[] = "CustomMetaData";
constexpr char kMetaDataItem[] = "MetaDataItem";
constexpr char kFieldId[] = "FieldID";
constexpr char kValue[] = "Value";
constexpr char kLabelSettings[] = "LabelSettings";
constexpr char kLabels[] = "Labels";
constexpr char kLabel[] = "Label";
constexpr char kColor[] = "Color";
constexpr char kStatusSettings[] = "StatusSettings";
constexpr char kStatusItems[] = "StatusItems";
constexpr char kStatus[] = "Status";
constexpr char kCustomMetaDataSettings[] = "CustomMetaDataSettings";
constexpr char kMetaDataField[] = "MetaDataField";
constexpr char kWraps[] = "Wraps";
constexpr char kAbsolute[] = "Absolute";
constexpr char kListOptions[] = "ListOptions";
constexpr char kOption[] = "Option";

// Attribute values.
constexpr char kDraftFolderType[] = "DraftFolder";
constexpr char kTrashFolderType[] = "TrashFolder";
constexpr char kTextType[] = "Text";
constexpr char kCheckboxType[] = "Checkbox";
constexpr char kDateType[] = "Date";
constexpr char kListType[] = "List";
constexpr char kYes[] = "Yes";
// Held as the text "-1", like every constant here a character array and not an integer.
constexpr char kNoOptionId[] = "-1";

// Files of the package.
constexpr char kBinderFileExtension[] = "scrivx";
constexpr char kPackageExtension[] = "scriv";
// Begins and ends with a slash, while kDataFolder and kDocsFolder end with one only, so the three
// do not join the same way.
constexpr char kFilesFolder[] = "/Files/";
constexpr char kDataFolder[] = "Data/";
constexpr char kDocsFolder[] = "Docs/";
constexpr char kSynopsisFile[] = "synopsis.txt";
constexpr char kContentFile[] = "content.rtf";
// Its presence under Files/ is how the question tests mark a project as open in the editor; a
// write-back then ends with an error reply saying the project cannot be updated while it is open.
constexpr char kLockFile[] = "user.lock";

// The sync representation.
constexpr char kDocuments[] = "documents";
constexpr char kDocumentSac[] = "documentSac";
// Present in the representation from both the current and the legacy manager, as the legacy-editor
// test checks.
constexpr char kDocumentTree[] = "documentTree";
constexpr char kTreeRoot[] = "treeRoot";
constexpr char kSuper[] = "super";
constexpr char kChildrenKey[] = "children";
constexpr char kNarrativeFolderId[] = "narrativeFolderId";
constexpr char kCustomFields[] = "customFields";
constexpr char kCustomFieldsOrder[] = "customFieldsOrder";
// The legacy manager's representation carries no key of this name, which the legacy-editor test
// uses to tell the two managers apart.
constexpr char kLastReadHash[] = "lastReadHash";
constexpr char kIdKey[] = "id";
constexpr char kLabelKey[] = "label";
constexpr char kTypeKey[] = "type";
constexpr char kKeywordsKey[] = "keywords";
constexpr char kPropertiesKey[] = "properties";
constexpr char kSynopsisKey[] = "synopsis";
constexpr char kTitleKey[] = "title";
constexpr char kStatusKey[] = "status";
constexpr char kOptionsKey[] = "options";
constexpr char kColorKey[] = "color";
constexpr char kLabelFieldTitle[] = "Label (Color)";

// Custom field types.
constexpr char kFieldTypeText[] = "syncFieldType_TEXT";
// Six sync field types against the four binder type values kTextType to kListType, so the two sets
// do not map one to one.
constexpr char kFieldTypeMultiText[] = "syncFieldType_MULTITEXT";
constexpr char kFieldTypeCheckbox[] = "syncFieldType_CHECKBOX";
constexpr char kFieldTypeDate[] = "syncFieldType_DATE";
constexpr char kFieldTypeLocalDate[] = "syncFieldType_LOCALDATE";
constexpr char kFieldTypeList[] = "syncFieldType_LIST";

}  // namespace scrivener_names

#endif  // VX_SCRIVENER_SCRIVENER_NAMES_H_
