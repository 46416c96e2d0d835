// Scrivener project packages for tests, written into a scratch folder.
//
// ScrivenerPackageBuilder writes any package; WriteNovelProject and
// WriteLegacyProject write two realistic ones. The novel (current layout,
// "Version" 2.0) has a non-ASCII package name and holds: a Draft with folders
// nested three deep, a Research folder, a Trash with content, untyped items
// at the top and nested, titles from a synopsis with leading blank lines and
// from an RTF first paragraph ("\'e9" and "\u" escapes), nested keywords with
// a shared title, an untitled keyword and a "KeywordID" that names none,
// labels and statuses with "-1" entries, custom fields of all six types and
// one of an unknown type, list values that are and are not option IDs, and
// elements and attributes the sync does not know. The legacy project
// ("Version" 1.5) has numeric item IDs, its synopses in
// "Files/Docs/<ID>_synopsis.txt" and field titles as element text.
#ifndef VX_SCRIVENER_SCRIVENER_FIXTURE_FOR_TESTS_H_
#define VX_SCRIVENER_SCRIVENER_FIXTURE_FOR_TESTS_H_

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system_delegate.h"
#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "platform/win_scoped_handle.h"
#include "platform/xml_document.h"

// An XML fragment (no declaration) parsed into a document; a parse failure
// fails the test.
inline std::unique_ptr<PLLibrary::PLXmlDocument> ParseXmlFragment(const std::string& xml) {
  XmlError error;
  auto document =
      PLLibrary::PLXmlDocument::Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml, error);
  EXPECT_TRUE(document) << error.message;
  return document;
}

// The file's creation and modification times; set moves them there.
struct FileTimes {
  FILETIME created;
  FILETIME modified;
};

inline FileTimes GetFileTimes(const std::string& path) {
  FileTimes times{};
  WIN32_FILE_ATTRIBUTE_DATA data;
  EXPECT_TRUE(GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &data)) << path;
  times.created = data.ftCreationTime;
  times.modified = data.ftLastWriteTime;
  return times;
}

inline void SetFileTimes(const std::string& path, const FileTimes& times) {
  const VXWINScopedHandle file(CreateFileW(Utf8ToWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE) << path;
  EXPECT_TRUE(SetFileTime(file.Get(), &times.created, nullptr, &times.modified));
}

// Opens a file, sharing it with others only as share allows.
class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD share)
      : m_handle(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(m_handle.Get(), INVALID_HANDLE_VALUE) << path;
  }

 private:
  const VXWINScopedHandle m_handle;
};

// Every file and folder below a package, by path relative to it: a file's
// bytes, "<folder>" for a folder.
using PackageSnapshot = std::map<std::string, std::string>;

inline PackageSnapshot TakePackageSnapshot(const std::string& package) {
  PackageSnapshot entries;
  for (const std::string& path : g_fileSystem->ListDirectory(package, {}, true)) {
    entries[path.substr(package.size() + 1)] = g_fileSystem->IsDirectory(path) ? "<folder>" : ReadRawFile(path);
  }
  return entries;
}

// The entries that were added, removed or changed between two snapshots.
inline std::vector<std::string> ChangedEntries(const PackageSnapshot& before, const PackageSnapshot& after) {
  std::vector<std::string> changed;
  for (const auto& [path, bytes] : after) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != bytes) changed.push_back(path);
  }
  for (const auto& [path, bytes] : before) {
    if (after.count(path) == 0) changed.push_back(path);
  }
  return changed;
}

// Writes the files of one package "<folder>/<name>.scriv"; every write
// creates the folders it needs and replaces what was there.
class ScrivenerPackageBuilder {
 public:
  ScrivenerPackageBuilder(const std::string& folder, const std::string& name)
      : m_name(name), m_package(folder + "/" + name + ".scriv") {
    g_fileSystem->CreateDirectories(m_package);
  }

  const std::string& PackagePath() const { return m_package; }
  std::string BinderFilePath() const { return m_package + "/" + m_name + ".scrivx"; }

  void WriteBinder(const std::string& xml) const { WriteFile(m_name + ".scrivx", xml); }
  // A file at a path relative to the package.
  void WriteFile(const std::string& relative, const std::string& bytes) const {
    const std::string path = m_package + "/" + relative;
    g_fileSystem->CreateDirectories(PathParent(path));
    WriteRawFile(path, bytes);
  }
  void WriteSynopsis(const std::string& uuid, const std::string& text) const {
    WriteFile("Files/Data/" + uuid + "/synopsis.txt", text);
  }
  void WriteContentRtf(const std::string& uuid, const std::string& rtf) const {
    WriteFile("Files/Data/" + uuid + "/content.rtf", rtf);
  }
  void WriteLegacySynopsis(const std::string& id, const std::string& text) const {
    WriteFile("Files/Docs/" + id + "_synopsis.txt", text);
  }

 private:
  std::string m_name;
  std::string m_package;
};

// The binder file's text for the given root "Version" and the contents of
// "Binder" and of the settings after it (each already XML).
inline std::string ScrivenerBinderText(const std::string& version, const std::string& binder,
                                       const std::string& settings) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<ScrivenerProject Template=\"No\" Version=\"" + version +
         "\" Identifier=\"5E0B3C1A-7F2D-4C6B-9A41-0D3E8B2F6A10\" Creator=\"SCRWIN-3.1.5.1\""
         " Device=\"TESTPC\" Modified=\"2024-01-02 10:00:00 +0000\">\n"
         " <Binder>\n" + binder + " </Binder>\n" + settings + "</ScrivenerProject>\n";
}

// Label and status settings as Scrivener writes them.
inline std::string ScrivenerLabelAndStatusSettings() {
  return R"( <LabelSettings><Title>Label</Title><DefaultLabelID>-1</DefaultLabelID>
  <Labels><Label ID="-1">No Label</Label><Label ID="0" Color="0.5 0.6 0.7">Concept</Label><Label ID="1" Color="0.9 0.2 0.2">Chapter</Label><Label ID="2">Uncoloured</Label></Labels>
 </LabelSettings>
 <StatusSettings><Title>Status</Title>
  <StatusItems><Status ID="-1">No Status</Status><Status ID="0">To Do</Status><Status ID="1">First Draft</Status><Status ID="2">Done</Status></StatusItems>
 </StatusSettings>
)";
}

namespace novel_fixture {

constexpr char kName[] = "Roman f\xC3\xBCr \xC3\x89lodie";
constexpr char kDraft[] = "1F6B1C2E-0A4D-4E59-8C7B-2D1E3F4A5B60";
constexpr char kOpening[] = "2A7C2D3F-1B5E-4F6A-9D8C-3E2F4A5B6C71";
constexpr char kSecondScene[] = "3B8D3E4A-2C6F-4A7B-8E9D-4F3A5B6C7D82";
constexpr char kPartTwo[] = "4C9E4F5B-3D7A-4B8C-9FAE-5A4B6C7D8E93";
constexpr char kChapter[] = "5DAF5A6C-4E8B-4C9D-8ABF-6B5C7D8E9FA4";
constexpr char kSceneGroup[] = "6EBA6B7D-5F9C-4DAE-9BCA-7C6D8E9FAAB5";
constexpr char kCafe[] = "7FCB7C8E-6AAD-4EBF-8CDB-8D7E9FAABBC6";
constexpr char kUntypedNested[] = "80DC8D9F-7BBE-4FCA-9DEC-9E8FAABBCCD7";
constexpr char kResearch[] = "91ED9EAA-8CCF-4ADB-8EFD-AF9ABBCCDDE8";
constexpr char kLisbon[] = "A2FEAFBB-9DDA-4BEC-9FAE-BAABCCDDEEF9";
constexpr char kUntypedTop[] = "B30FBACC-AEEB-4CFD-8ABF-CBBCDDEEFF0A";
constexpr char kTrash[] = "C41ACBDD-BFFC-4DAE-9BCA-DCCDEEFF001B";
constexpr char kCutScene[] = "D52BDCEE-CAAD-4EBF-8CDB-EDDEFF00112C";

inline std::string BinderText() {
  return ScrivenerBinderText("2.0", std::string() + R"(  <BinderItem UUID=")" + kDraft + R"(" Type="DraftFolder" Created="2024-01-01 09:00:00 +0000" Modified="2024-01-01 09:00:00 +0000">
   <Title>Draft</Title>
   <MetaData><IncludeInCompile>Yes</IncludeInCompile></MetaData>
   <Children>
    <BinderItem UUID=")" + kOpening + R"(" Type="Text" Created="2024-01-01 09:05:00 +0000" Modified="2024-01-01 09:05:00 +0000">
     <Title>Opening &amp; Arrival</Title>
     <MetaData>
      <CustomMetaData>
       <MetaDataItem><FieldID>pov</FieldID><Value>Anna</Value></MetaDataItem>
       <MetaDataItem><FieldID>notes</FieldID><Value>Rain, then sun.</Value></MetaDataItem>
       <MetaDataItem><FieldID>done</FieldID><Value>Yes</Value></MetaDataItem>
       <MetaDataItem><FieldID>when</FieldID><Value>2024-05-01 08:00:00 +0000</Value></MetaDataItem>
       <MetaDataItem><FieldID>day</FieldID><Value>2024-05-02</Value></MetaDataItem>
       <MetaDataItem><FieldID>mood</FieldID><Value>1</Value></MetaDataItem>
       <MetaDataItem><FieldID>odd</FieldID><Value>7</Value></MetaDataItem>
       <MetaDataItem><FieldID></FieldID><Value>dropped</Value></MetaDataItem>
      </CustomMetaData>
      <LabelID>1</LabelID><StatusID>2</StatusID><IncludeInCompile>Yes</IncludeInCompile>
     </MetaData>
     <Keywords><KeywordID>3</KeywordID><KeywordID>none</KeywordID><KeywordID>9</KeywordID><KeywordID>12</KeywordID><KeywordID>15</KeywordID></Keywords>
     <TextSettings><TextSelection>0,0</TextSelection></TextSettings>
    </BinderItem>
    <BinderItem UUID=")" + kSecondScene + R"(" Type="Text" Color="teal">
     <MetaData><LabelID>-1</LabelID><StatusID>7</StatusID><CustomMetaData><MetaDataItem><FieldID>mood</FieldID><Value>Elated</Value></MetaDataItem></CustomMetaData></MetaData>
     <Keywords><KeywordID>4</KeywordID></Keywords>
    </BinderItem>
    <BinderItem UUID=")" + kPartTwo + R"(" Type="Folder"><Title>Part Two</Title>
     <Children>
      <BinderItem UUID=")" + kChapter + R"(" Type="Folder"><Title>Chapter Three</Title>
       <Children>
        <BinderItem UUID=")" + kSceneGroup + R"(" Type="Folder"><Title>Scene Group</Title>
         <Children>
          <BinderItem UUID=")" + kCafe + R"(" Type="Text"><MetaData><LabelID>0</LabelID></MetaData></BinderItem>
          <BinderItem UUID=")" + kUntypedNested + R"("><Title>Untyped nested</Title></BinderItem>
         </Children>
        </BinderItem>
       </Children>
      </BinderItem>
     </Children>
    </BinderItem>
   </Children>
  </BinderItem>
  <BinderItem UUID=")" + kResearch + R"(" Type="ResearchFolder"><Title>Research</Title>
   <Children><BinderItem UUID=")" + kLisbon + R"(" Type="Text"><Title>Notes on Lisbon</Title></BinderItem></Children>
  </BinderItem>
  <BinderItem UUID=")" + kUntypedTop + R"("><Title>Untyped top level</Title></BinderItem>
  <BinderItem UUID=")" + kTrash + R"(" Type="TrashFolder"><Title>Trash</Title>
   <Children><BinderItem UUID=")" + kCutScene + R"(" Type="Text"><Title>Cut scene</Title></BinderItem></Children>
  </BinderItem>
)",
      R"( <Collections><Collection Type="Binder"><Title>Binder</Title></Collection></Collections>
)" + ScrivenerLabelAndStatusSettings() +
          R"( <CustomMetaDataSettings>
  <MetaDataField Type="Text" ID="pov" Wraps="No" Align="Left"><Title>POV</Title></MetaDataField>
  <MetaDataField Type="Text" ID="notes" Wraps="Yes"><Title>Notes</Title></MetaDataField>
  <MetaDataField Type="Checkbox" ID="done" Default="No"><Title>Done?</Title></MetaDataField>
  <MetaDataField Type="Date" ID="when" Absolute="Yes" DateType="Medium+Time"><Title>When</Title></MetaDataField>
  <MetaDataField Type="Date" ID="day" Absolute="No"><Title>Day</Title></MetaDataField>
  <MetaDataField Type="List" ID="mood"><Title>Mood</Title><ListOptions None="None"><Option ID="-1">None</Option><Option ID="0">Happy</Option><Option ID="1">Sad</Option></ListOptions></MetaDataField>
  <MetaDataField Type="Slider" ID="odd"><Title>Odd</Title></MetaDataField>
 </CustomMetaDataSettings>
 <Keywords>
  <Keyword ID="3"><Title>Plot</Title><Color>0.5 0.5 0.5</Color></Keyword>
  <Keyword ID="7"><Title>Moon</Title><Color>0.1 0.2 0.3</Color>
   <Children><Keyword ID="9"><Title>Anna</Title></Keyword><Keyword ID="4"><Title>Anna</Title></Keyword></Children>
  </Keyword>
  <Keyword ID="12"><Title></Title></Keyword>
  <Keyword><Title>Places</Title><Children><Keyword ID="15"><Title>Harbour</Title></Keyword></Children></Keyword>
 </Keywords>
 <PrintSettings PaperSize="A4"/>
)");
}

// The first paragraph is "Café at dawn — a short first paragraph".
constexpr char kCafeRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}}\n"
    "\\pard\\f0\\fs24 Caf\\'e9 at dawn \\u8212? a short first paragraph\\par\n"
    "Second paragraph.\\par\n}";

}  // namespace novel_fixture

// Writes the novel project into folder; gives its package.
inline ScrivenerPackageBuilder WriteNovelProject(const std::string& folder) {
  using namespace novel_fixture;
  ScrivenerPackageBuilder package(folder, kName);
  package.WriteBinder(BinderText());
  package.WriteSynopsis(kOpening, "A storm.\nSecond line");
  package.WriteSynopsis(kSecondScene, "\n \n\t\nSecond scene begins here. More follows.");
  package.WriteContentRtf(kCafe, kCafeRtf);
  package.WriteSynopsis(kCutScene, "Never synced");
  package.WriteFile("Files/Data/docs.checksum", "checksums\n");
  package.WriteFile("Settings/recents.txt", "");
  return package;
}

namespace legacy_fixture {

constexpr char kName[] = "\xC3\x84ltere Fassung";
constexpr char kDraft[] = "0A1B2C3D-4E5F-4061-8273-948596A7B8C9";
constexpr char kNumbered[] = "1B2C3D4E-5F60-4172-9384-A596B7C8D9EA";
constexpr char kTitled[] = "2C3D4E5F-6071-4283-84A5-B6C7D8E9FA0B";
constexpr char kResearch[] = "3D4E5F60-7182-4394-95B6-C7D8E9FA0B1C";
constexpr char kTrash[] = "4E5F6071-8293-44A5-86C7-D8E9FA0B1C2D";

inline std::string BinderText() {
  return ScrivenerBinderText("1.5", std::string() + R"(  <BinderItem ID="0" UUID=")" + kDraft + R"(" Type="DraftFolder"><Title>Draft</Title>
   <Children>
    <BinderItem ID="12" UUID=")" + kNumbered + R"(" Type="Text"><MetaData><LabelID>0</LabelID><CustomMetaData><MetaDataItem><FieldID>pov</FieldID><Value>Marta</Value></MetaDataItem></CustomMetaData></MetaData></BinderItem>
    <BinderItem ID="41" UUID=")" + kTitled + R"(" Type="Text"><Title>Harbour at night</Title></BinderItem>
   </Children>
  </BinderItem>
  <BinderItem ID="1" UUID=")" + kResearch + R"(" Type="ResearchFolder"><Title>Research</Title></BinderItem>
  <BinderItem ID="2" UUID=")" + kTrash + R"(" Type="TrashFolder"><Title>Trash</Title></BinderItem>
)",
      ScrivenerLabelAndStatusSettings() +
          R"( <CustomMetaDataSettings>
  <MetaDataField ID="pov" Wraps="No">POV</MetaDataField>
 </CustomMetaDataSettings>
)");
}

}  // namespace legacy_fixture

// Writes the legacy project into folder; gives its package.
inline ScrivenerPackageBuilder WriteLegacyProject(const std::string& folder) {
  using namespace legacy_fixture;
  ScrivenerPackageBuilder package(folder, kName);
  package.WriteBinder(BinderText());
  package.WriteLegacySynopsis("12", "The ferry leaves: nobody waves.");
  // The current layout's synopsis of the same item is not the one read.
  package.WriteSynopsis(kNumbered, "Wrong layout");
  return package;
}

#endif  // VX_SCRIVENER_SCRIVENER_FIXTURE_FOR_TESTS_H_
