/*
 * Checks both write entry points against small packages built in scratch folders: round trips that
 * change only the binder file and its back-up, refusals that leave the package as it was, failures
 * at the back-up, the save, the read-back and the item files, and replies that match a fresh read
 * of the project. Most cases snapshot the package before a write and compare the entries that
 * changed afterwards. A replaced global operator new can fail one chosen allocation on the thread
 * that armed it. FailAllocationAfterSave arms that failure once the binder file is saved, so every
 * allocation after the save can be made to fail in turn. File share modes and file times come from
 * the Windows API.
 */
#include "scrivener/project_writer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/encoding_utilities.h"
#include "platform/json_text.h"
#include "scrivener/legacy_representation.h"
#include "scrivener/project_representation.h"
#include "scrivener/scrivener_fixture_for_tests.h"
#include "storage/failing_file_system_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

// Once armed, the allocation on the arming thread after a chosen number of
// others fails, once: a test can fail each allocation of a stretch of code
// in turn.
namespace {

// Allocations still allowed before the failing one; -1 means disarmed. Being thread_local, only
// the arming thread counts down, and a thread started later begins disarmed.
thread_local long long t_allocationsBeforeFailure = -1;
// Lets a pass that hit the failure be told apart from one whose code finished before the count ran
// out.
thread_local bool t_allocationFailed = false;

// Clears the flag so a failure from an earlier pass does not carry over. FailAllocationAfter(2)
// lets two allocations through and fails the third.
void FailAllocationAfter(long long allocations) {
  t_allocationFailed = false;
  t_allocationsBeforeFailure = allocations;
}

// Disarms; whether the failure came.
bool StopFailingAllocations() {
  // Disarms before the caller goes on, so the test's own later allocations cannot fail.
  t_allocationsBeforeFailure = -1;
  return t_allocationFailed;
}

}  // namespace

// Kept out of line so the compiler pairs callers' new with delete, not with
// the malloc inside.
__attribute__((noinline)) void* operator new(std::size_t size) {
  // The counter is compared before it is decremented. Armed with 2: 2 becomes 1, 1 becomes 0, then
  // 0 matches and throws while the counter drops to -1, which disarms it. So the failure comes
  // once only.
  if (t_allocationsBeforeFailure >= 0 && t_allocationsBeforeFailure-- == 0) {
    t_allocationFailed = true;
    throw std::bad_alloc();
  }
  // A zero-byte request still gets a distinct non-null block, as operator new must return one even
  // for size 0.
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

// Frees blocks from the malloc above; the sized form is replaced as well, so no delete path
// reaches the library's own allocator.
__attribute__((noinline)) void operator delete(void* block) noexcept { std::free(block); }

__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// The back-up's path inside the package, as the header documents it, in the form the snapshot
// comparison lists.
const char kBackup[] = "Files/binder.autosave";

// Checks the line feed the header promises at the end of every reply, then parses the text. A
// parse failure is reported with the text and yields a null value.
Json::Value Reply(const std::string& text) {
  EXPECT_EQ(text.back(), '\n');
  Json::Value reply;
  EXPECT_TRUE(ParseJsonText(text, &reply)) << text;
  return reply;
}

// The binder file's entry as the snapshot comparison names it.
std::string BinderFileName(const ScrivenerPackageBuilder& package) {
  return PathFileName(package.BinderFilePath());
}

// The binder file's text without the stamp a write gives it.
std::string WithoutStamp(const std::string& text) {
  // Drops each ModID and Modified attribute together with its leading space. Creator stays because
  // every write gives it the same value.
  return std::regex_replace(text, std::regex(" (ModID|Modified)=\"[^\"]*\""), "");
}

// One BinderItem element with the given attributes and inner XML, followed by a line feed.
std::string Item(const std::string& attributes, const std::string& inner = "") {
  return "<BinderItem " + attributes + ">" + inner + "</BinderItem>\n";
}

// A small current-layout project: Draft D holding A, Trash T.
ScrivenerPackageBuilder WriteSmallProject(const std::string& folder, const std::string& binder = "",
                                          const std::string& settings = "") {
  // Version "2.0" gives the current layout. A's synopsis is written to match kSmallRepresentation,
  // so that representation changes no item file.
  ScrivenerPackageBuilder package(folder, "Small");
  package.WriteBinder(ScrivenerBinderText(
      "2.0",
      binder.empty() ? Item("UUID=\"D\" Type=\"DraftFolder\"",
                            "<Title>Draft</Title><Children>" + Item("UUID=\"A\" Type=\"Text\"", "<Title>A</Title>") +
                                "</Children>") +
                           Item("UUID=\"T\" Type=\"TrashFolder\"", "<Title>Trash</Title>")
                     : binder,
      settings));
  package.WriteSynopsis("A", "Synopsis of A");
  return package;
}

// The representation matching WriteSmallProject's default binder. Trash is left out of the tree
// because the tree check refuses a tree that names the trash.
const char kSmallRepresentation[] =
    R"({"documents":{"D":{"type":"DraftFolder","properties":{"title":"Draft"}},)"
    R"("A":{"type":"Text","properties":{"title":"A","synopsis":"Synopsis of A"}}},)"
    R"("documentSac":{"treeRoot":{"children":["D"]},"D":{"children":["A"]}}})";

// Reading a project and writing the same representation back must reproduce it exactly and touch
// nothing but the binder file and the back-up.
TEST(ProjectWriterTest, CurrentRoundTripChangesOnlyTheBinderFile) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder novel = WriteNovelProject(folder.Path());
  // A stale back-up is there first. After the write it must hold the binder file as it was before
  // the write, so the copy replaces an old back-up.
  WriteRawFile(novel.PackagePath() + "/" + kBackup, "an older back-up");
  bool isScrivener2 = false;
  const std::string read = ReadProjectRepresentationText(novel.PackagePath(), isScrivener2);
  const std::string original = ReadRawFile(novel.BinderFilePath());
  const PackageSnapshot before = TakePackageSnapshot(novel.PackagePath());

  const Json::Value reply = Reply(
      WriteProjectRepresentation(novel.PackagePath(), read, "", novel_fixture::kDraft, ""));
  ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  // No new items means no id pairs: the reply carries an empty array, not null.
  EXPECT_EQ(reply["localToExternalIds"], Json::Value(Json::arrayValue));
  EXPECT_EQ(CompactJsonText(reply["externalRep"]), read);
  EXPECT_EQ(ReadProjectRepresentationText(novel.PackagePath(), isScrivener2), read);
  EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(novel.PackagePath())),
            (std::vector<std::string>{kBackup, BinderFileName(novel)}));
  EXPECT_EQ(ReadRawFile(novel.PackagePath() + "/" + kBackup), original);

  // What the sync does not know keeps its value and its place.
  const std::string written = ReadRawFile(novel.BinderFilePath());
  // Elements and attributes the sync does not model. Each must survive the write unchanged.
  for (const char* kept :
       {"<TextSelection>0,0</TextSelection>", "<Collection Type=\"Binder\">", "<PrintSettings PaperSize=\"A4\">",
        "Color=\"teal\"", "Align=\"Left\"", "Default=\"No\"", "Identifier=\"5E0B3C1A-7F2D-4C6B-9A41-0D3E8B2F6A10\"",
        "Device=\"TESTPC\"", "<DefaultLabelID>-1</DefaultLabelID>", "<KeywordID>none</KeywordID>",
        "<KeywordID>12</KeywordID>", "<LabelID>-1</LabelID>", "<StatusID>7</StatusID>",
        "Creator=\"Vexa Timeline 3\""}) {
    EXPECT_NE(written.find(kept), std::string::npos) << kept;
  }
  // Top-level items keep their order: Research, then the untyped item, then Trash.
  const std::size_t research = written.find("<Title>Research</Title>");
  const std::size_t untyped = written.find("<Title>Untyped top level</Title>");
  const std::size_t trash = written.find("<Title>Trash</Title>");
  EXPECT_LT(research, untyped);
  EXPECT_LT(untyped, trash);

  // A second write changes nothing but the stamp.
  ASSERT_TRUE(
      Reply(WriteProjectRepresentation(novel.PackagePath(), read, "", novel_fixture::kDraft, ""))["success"].asBool());
  const std::string again = ReadRawFile(novel.BinderFilePath());
  // Each write stamps a new ModID and Modified time, so the files differ only there.
  EXPECT_NE(again, written);
  EXPECT_EQ(WithoutStamp(again), WithoutStamp(written));
}

TEST(ProjectWriterTest, LegacyRoundTripChangesOnlyTheBinderFile) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder legacy = WriteLegacyProject(folder.Path());
  bool isScrivener2 = false;
  const Json::Value read = ReadLegacyRepresentation(legacy.PackagePath(), isScrivener2);
  const PackageSnapshot before = TakePackageSnapshot(legacy.PackagePath());

  const Json::Value reply = Reply(LegacyUpdateProjectFromRepresentation(
      legacy.PackagePath(), CompactJsonText(read), "", legacy_fixture::kDraft, ""));
  ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  EXPECT_EQ(reply["externalRep"], read);
  EXPECT_EQ(ReadLegacyRepresentation(legacy.PackagePath(), isScrivener2), read);
  EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(legacy.PackagePath())),
            (std::vector<std::string>{kBackup, BinderFileName(legacy)}));
  const std::string written = ReadRawFile(legacy.BinderFilePath());
  // The legacy custom field stays an element with its title as text, and no Title child is added.
  EXPECT_NE(written.find("<MetaDataField ID=\"pov\" Wraps=\"No\">POV</MetaDataField>"), std::string::npos);
  EXPECT_EQ(written.find("<Title>POV</Title>"), std::string::npos);
}

TEST(ProjectWriterTest, RefusalsChangeNothing) {
  const std::string trash = Item("UUID=\"T\" Type=\"TrashFolder\"");
  const std::string draft = Item("UUID=\"D\" Type=\"DraftFolder\"", "<Children>" + Item("UUID=\"A\" Type=\"Text\"") +
                                                                     "</Children>");
  // The prefix ProjectProblem failures get; each case's error adds the problem and the closing
  // parenthesis.
  const std::string invalidXml = "Scrivener project contains invalid XML data (";
  // Two thousand nested arrays. ParseRepresentation turns both a failed and a throwing parse into
  // the invalid-JSON reply.
  std::string deepJson;
  for (int i = 0; i < 2000; ++i) deepJson += "[";
  for (int i = 0; i < 2000; ++i) deepJson += "]";
  // Every case is refused before the back-up copy: by ProjectProblem, the JSON shape, the tree
  // check, or an exception thrown while the binder syncs (the object title). So no entry may
  // change, not even binder.autosave.
  struct Case {
    const char* name;
    std::string binder;
    std::string settings;
    std::string representation;
    std::string error;
  } cases[] = {
      {"no trash", draft, "", kSmallRepresentation, invalidXml + "no Trash folder)"},
      {"trash without UUID", draft + Item("Type=\"TrashFolder\""), "", kSmallRepresentation,
       invalidXml + "no Trash folder)"},
      {"item without UUID", draft + Item("Type=\"Text\"") + trash, "", kSmallRepresentation,
       invalidXml + "duplicate or missing ID)"},
      {"UUID twice", draft + Item("UUID=\"A\" Type=\"Text\"") + trash, "", kSmallRepresentation,
       invalidXml + "duplicate or missing ID)"},
      {"field ID twice", draft + trash,
       "<CustomMetaDataSettings><MetaDataField ID=\"f\"><Children><MetaDataField ID=\"f\"/></Children>"
       "</MetaDataField></CustomMetaDataSettings>",
       kSmallRepresentation, invalidXml + "duplicate or missing ID)"},
      {"path-like UUID", draft + Item("UUID=\"..\\..\\x\" Type=\"Text\"") + trash, "", kSmallRepresentation,
       invalidXml + "invalid binder item ID)"},
      {"tree places an id twice", draft + trash, "",
       R"({"documents":{},"documentSac":{"treeRoot":{"children":["D","A"]},"D":{"children":["A"]}}})",
       "Internal error: Invalid tree found in updateRepresentation"},
      {"cyclic tree", draft + trash, "",
       R"({"documents":{},"documentSac":{"treeRoot":{"children":["D"]},"D":{"children":["D"]}}})",
       "Internal error: Invalid tree found in updateRepresentation"},
      {"tree names the trash", draft + trash, "",
       R"({"documents":{},"documentSac":{"treeRoot":{"children":["D","T"]}}})",
       "Internal error: Invalid tree found in updateRepresentation"},
      {"not JSON", draft + trash, "", "{\"documents\":", "Internal error: Invalid JSON found in updateRepresentation"},
      {"not an object", draft + trash, "", "[1,2]", "Internal error: Invalid JSON found in updateRepresentation"},
      {"no documents", draft + trash, "", R"({"documentSac":{"treeRoot":{"children":["D"]}}})",
       "Internal error: Invalid JSON found in updateRepresentation"},
      {"no tree", draft + trash, "", R"({"documents":{}})",
       "Internal error: Invalid JSON found in updateRepresentation"},
      {"2,000 levels deep", draft + trash, "", deepJson, "Internal error: Invalid JSON found in updateRepresentation"},
      {"title that is an object", draft + trash, "",
       R"({"documents":{"A":{"properties":{"title":{}}}},"documentSac":{"treeRoot":{"children":["D"]},)"
       R"("D":{"children":["A"]}}})",
       "Internal error: Type is not convertible to string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh package per case, so one case's state cannot affect the next.
    ScratchFolder folder;
    const ScrivenerPackageBuilder package = WriteSmallProject(folder.Path(), c.binder, c.settings);
    const PackageSnapshot before = TakePackageSnapshot(package.PackagePath());
    const Json::Value reply = Reply(WriteProjectRepresentation(package.PackagePath(), c.representation, "", "D", ""));
    EXPECT_FALSE(reply["success"].asBool());
    EXPECT_EQ(reply["error"].asString(), c.error);
    // Failure replies never carry externalRep.
    EXPECT_FALSE(reply.isMember("externalRep"));
    EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(package.PackagePath())), std::vector<std::string>());
  }
}

TEST(ProjectWriterTest, LegacyRefusals) {
  ScratchFolder folder;
  ScrivenerPackageBuilder package(folder.Path(), "Old");
  // Legacy binder items carry a decimal ID as well as a UUID.
  const std::string trash = Item("ID=\"2\" UUID=\"T\" Type=\"TrashFolder\"");
  struct Case {
    const char* name;
    std::string binder;
    std::string representation;
    std::string error;
  } cases[] = {
      {"ID not decimal", Item("ID=\"1a\" UUID=\"D\" Type=\"DraftFolder\"") + trash,
       R"({"documents":{},"documentTree":{"children":[{"id":"D"}]}})",
       "Scrivener project contains invalid XML data (invalid binder item ID)"},
      {"id twice", Item("ID=\"1\" UUID=\"D\" Type=\"DraftFolder\"") + trash,
       R"({"documents":{},"documentTree":{"children":[{"id":"D","children":[{"id":"D"}]}]}})",
       "Internal error: Invalid tree found in updateRepresentation"},
      {"node that is no object", Item("ID=\"1\" UUID=\"D\" Type=\"DraftFolder\"") + trash,
       R"({"documents":{},"documentTree":{"children":["D"]}})",
       "Internal error: Invalid tree found in updateRepresentation"},
      {"no tree", Item("ID=\"1\" UUID=\"D\" Type=\"DraftFolder\"") + trash,
       R"({"documents":{},"documentSac":{"treeRoot":{"children":["D"]}}})",
       "Internal error: Invalid JSON found in updateRepresentation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    package.WriteBinder(ScrivenerBinderText("1.5", c.binder, ""));
    const PackageSnapshot before = TakePackageSnapshot(package.PackagePath());
    const Json::Value reply =
        Reply(LegacyUpdateProjectFromRepresentation(package.PackagePath(), c.representation, "", "D", ""));
    EXPECT_EQ(reply["error"].asString(), c.error);
    EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(package.PackagePath())), std::vector<std::string>());
  }
  // A missing package fails while the project opens. The exact text shows the compact form: keys
  // in alphabetical order and a closing line feed.
  EXPECT_EQ(LegacyUpdateProjectFromRepresentation(folder / "Missing.scriv", "{}", "", "", ""),
            "{\"error\":\"Scrivener project does not contain a scrivx file\",\"success\":false}\n");
}

TEST(ProjectWriterTest, FailedBackupOrSaveChangesNoProjectFile) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package = WriteSmallProject(folder.Path());
  const std::string changed =
      R"({"documents":{"A":{"properties":{"title":"A renamed","synopsis":"New synopsis"}},"N":{"label":"New"}},)"
      R"("documentSac":{"treeRoot":{"children":["D"]},"D":{"children":["A","N"]}}})";

  // The back-up cannot be written: a folder stands where it goes.
  g_fileSystem->CreateDirectories(package.PackagePath() + "/" + kBackup);
  // Taken after the folder is made, so only changes made by the write count.
  PackageSnapshot before = TakePackageSnapshot(package.PackagePath());
  Json::Value reply = Reply(WriteProjectRepresentation(package.PackagePath(), changed, "", "D", ""));
  // ReplaceFileWithCopy cannot replace a folder, so the write stops before the save.
  EXPECT_EQ(reply["error"].asString(),
            "Could not open file for writing: " + package.PackagePath() + "/" + kBackup);
  EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(package.PackagePath())), std::vector<std::string>());
  // Removes the folder so the second part can write the back-up.
  g_fileSystem->RemoveItem(package.PackagePath() + "/" + kBackup);

  // The binder file cannot be replaced while another program holds it.
  before = TakePackageSnapshot(package.PackagePath());
  {
    // Sharing only reading lets the binder file be copied to the back-up, but it cannot be
    // replaced. So the back-up is written and the save then fails.
    const HeldOpen binder(package.BinderFilePath(), FILE_SHARE_READ);
    reply = Reply(WriteProjectRepresentation(package.PackagePath(), changed, "", "D", ""));
  }
  EXPECT_EQ(reply["error"].asString(), "Could not open file for writing: " + package.BinderFilePath());
  // The back-up stays; the binder file is as before because its replacement never happened.
  EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(package.PackagePath())),
            std::vector<std::string>{kBackup});
}

TEST(ProjectWriterTest, BinderFileThatDoesNotReadBackIsPutBack) {
  // Folders nested deeper than the XML reader accepts: the save succeeds,
  // the file does not load again. In the older layout new items get no data
  // folder, so without synopses that write changes no item file.
  for (const char* version : {"2.0", "1.5"}) {
    SCOPED_TRACE(version);
    ScratchFolder folder;
    const ScrivenerPackageBuilder package = WriteSmallProject(folder.Path());
    package.WriteBinder(ScrivenerBinderText(
        version, Item("UUID=\"D\" Type=\"DraftFolder\"", "<Children>" + Item("UUID=\"A\" Type=\"Text\"") + "</Children>") +
                     Item("UUID=\"T\" Type=\"TrashFolder\""),
        ""));
    // With synopses, the write has item file changes, so the reply is built only after the
    // read-back. In the older layout without synopses there are none, so the reply is built while
    // the read-back runs. Both paths must refuse the file.
    const bool withSynopses = std::string(version) == "2.0";
    // A chain L0, L1 and so on hangs under D, sixty levels deep, which is past what the XML reader
    // loads.
    std::string sac = R"({"treeRoot":{"children":["D"]},"D":{"children":["A","L0"]})";
    std::string documents = withSynopses ? R"("A":{"properties":{"synopsis":"Changed"}})" : R"("A":{})";
    for (int level = 0; level < 60; ++level) {
      sac += ",\"L" + std::to_string(level) + "\":{\"children\":[\"L" + std::to_string(level + 1) + "\"]}";
      documents += ",\"L" + std::to_string(level) + "\":{\"properties\":{" +
                   (withSynopses ? "\"synopsis\":\"Deep\"" : "") + "}}";
    }
    const std::string original = ReadRawFile(package.BinderFilePath());
    const PackageSnapshot before = TakePackageSnapshot(package.PackagePath());
    const Json::Value reply = Reply(WriteProjectRepresentation(
        package.PackagePath(), "{\"documents\":{" + documents + "},\"documentSac\":" + sac + "}}", "", "D", ""));
    EXPECT_FALSE(reply["success"].asBool());
    EXPECT_EQ(reply["error"].asString(),
              "The saved Scrivener project does not read back (XML Document could not be parsed correctly)");
    // The binder file is put back from the back-up byte for byte.
    EXPECT_EQ(ReadRawFile(package.BinderFilePath()), original);
    // No item file changed, since those change only after a successful read-back.
    EXPECT_EQ(ChangedEntries(before, TakePackageSnapshot(package.PackagePath())),
              std::vector<std::string>{kBackup});
  }
}

// Arms the allocation failure once the binder file is saved, and notes
// whether that file is then read on the writing thread.
class FailAllocationAfterSave : public FailingFileSystem {
 public:
  // Records the constructing thread, which is the one that then calls the write.
  explicit FailAllocationAfterSave(long long allocations)
      : m_allocations(allocations), m_writer(std::this_thread::get_id()) {}

  bool WriteTextFile(const std::string& path, const std::string& text) override {
    const bool written = FailingFileSystem::WriteTextFile(path, text);
    // Arms on the first successful save only, so later binder writes cannot restart the count.
    if (written && IsBinderFile(path) && !m_saved) {
      m_saved = true;
      FailAllocationAfter(m_allocations);
    }
    return written;
  }
  bool ReadTextFileInto(const std::string& path, std::string* text) override {
    // Normally the read-back loads the file on its own thread. A read on the writing thread after
    // the save shows that the thread could not be started and the read-back ran inline.
    if (m_saved && IsBinderFile(path) && std::this_thread::get_id() == m_writer) {
      // The flag is guarded because the file system is also called from the read-back thread.
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_readBackByWriter = true;
    }
    return FailingFileSystem::ReadTextFileInto(path, text);
  }

  bool ReadBackByWriter() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_readBackByWriter;
  }

 private:
  static bool IsBinderFile(const std::string& path) {
    return path.size() > 7 && path.compare(path.size() - 7, 7, ".scrivx") == 0;
  }

  const long long m_allocations;
  const std::thread::id m_writer;
  bool m_saved = false;
  std::mutex m_mutex;
  bool m_readBackByWriter = false;
};

// Whichever allocation fails after the save, the write answers: with the
// failure and the binder file put back while no item file has changed, and
// with success when only the read-back's thread could not be made (the
// read-back then runs on the writing thread).
TEST(ProjectWriterTest, AFailedAllocationAfterTheSaveIsAReply) {
  const std::string tree = R"("documentSac":{"treeRoot":{"children":["D"]},"D":{"children":["A"]}}})";
  // The first changes no item file, the second a synopsis.
  for (const char* synopsis : {"Synopsis of A", "Rewritten"}) {
    SCOPED_TRACE(synopsis);
    ScratchFolder folder;
    const ScrivenerPackageBuilder package = WriteSmallProject(folder.Path());
    const std::string original = ReadRawFile(package.BinderFilePath());
    const std::string representation =
        R"({"documents":{"A":{"properties":{"title":"A renamed","synopsis":")" + std::string(synopsis) + "\"}}}," + tree;
    bool readBackByWriter = false;
    // Each pass fails one allocation later than the last. The loop ends at the first pass where no
    // failure came, that is, once the write needed fewer allocations than the count.
    for (long long allocations = 0;; ++allocations) {
      package.WriteBinder(original);
      package.WriteSynopsis("A", "Synopsis of A");
      // A fresh instance per pass, so m_saved starts false and the count is armed anew.
      FailAllocationAfterSave fileSystem(allocations);
      std::string text;
      bool threw = false;
      try {
        text = WriteProjectRepresentation(package.PackagePath(), representation, "", "D", "");
      } catch (...) {
        threw = true;
      }
      // Disarmed straight away, so the checks below cannot fail an allocation.
      const bool failed = StopFailingAllocations();
      // The write must never throw; every failure has to be a reply.
      ASSERT_FALSE(threw) << allocations;
      const Json::Value reply = Reply(text);
      const std::string binder = ReadRawFile(package.BinderFilePath());
      // A changed synopsis means item files had begun to change, after which the binder file is
      // expected to stay.
      const bool synopsisWritten =
          ReadRawFile(package.PackagePath() + "/Files/Data/A/synopsis.txt") != "Synopsis of A";
      // No failure came: the write completed, with A renamed in the binder.
      if (!failed) {
        EXPECT_TRUE(reply["success"].asBool()) << reply["error"].asString();
        EXPECT_NE(binder.find("A renamed"), std::string::npos);
        break;
      }
      // Success despite a failure: only starting the read-back thread failed, BinderReadBack
      // caught that and ran the check inline.
      if (reply["success"].asBool()) {
        EXPECT_NE(binder.find("A renamed"), std::string::npos) << allocations;
        readBackByWriter = readBackByWriter || fileSystem.ReadBackByWriter();
      } else {
        // The text InternalErrorReply builds from std::bad_alloc's what().
        EXPECT_EQ(reply["error"].asString(), "Internal error: std::bad_alloc") << allocations;
        // The binder file is put back only while no item file has changed; after that it stays to
        // match them.
        if (!synopsisWritten) {
          EXPECT_EQ(binder, original) << allocations;
        }
      }
    }
    // At least one pass must reach the inline read-back, proving the fallback works.
    EXPECT_TRUE(readBackByWriter);
  }
}

TEST(ProjectWriterTest, ItemFilesChangeAfterTheSaveAndFailuresThereKeepTheReply) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package = WriteSmallProject(
      folder.Path(),
      Item("UUID=\"D\" Type=\"DraftFolder\"",
           "<Children>" + Item("UUID=\"A\" Type=\"Text\"") + Item("UUID=\"B\" Type=\"Text\"") +
               Item("UUID=\"C\" Type=\"Text\"") + Item("UUID=\"E\" Type=\"Text\"") + "</Children>") +
          Item("UUID=\"T\" Type=\"TrashFolder\""));
  package.WriteSynopsis("B", "Held by another program");
  package.WriteSynopsis("E", "Removed");
  // C's data folder cannot be made: a file stands where it goes.
  package.WriteFile("Files/Data/C", "not a folder");
  // A gets a new synopsis, B's is held open, C's data folder cannot be made, E's empty synopsis
  // removes the file, and N is new.
  const std::string representation =
      R"({"documents":{"A":{"properties":{"synopsis":"A, rewritten"}},"B":{"properties":{"synopsis":"Lost?"}},)"
      R"("C":{"properties":{"synopsis":"Cannot be written"}},"E":{"properties":{"synopsis":""}},)"
      R"("N":{"label":"New scene","properties":{"synopsis":"Fresh"}}},)"
      R"("documentSac":{"treeRoot":{"children":["D"]},"D":{"children":["A","B","C","E","N"]}}})";
  Json::Value reply;
  {
    // Share mode 0 lets no other open succeed, so writing B's synopsis fails.
    const HeldOpen synopsis(package.PackagePath() + "/Files/Data/B/synopsis.txt", 0);
    reply = Reply(WriteProjectRepresentation(package.PackagePath(), representation, "", "D", ""));
  }
  // Failures among the item files, which come after the read-back, keep the success reply.
  ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  EXPECT_EQ(ReadRawFile(package.PackagePath() + "/Files/Data/A/synopsis.txt"), "A, rewritten");
  EXPECT_EQ(ReadRawFile(package.PackagePath() + "/Files/Data/B/synopsis.txt"), "Held by another program");
  EXPECT_EQ(ReadRawFile(package.PackagePath() + "/Files/Data/C"), "not a folder");
  // An empty synopsis removes the file rather than leaving it empty.
  EXPECT_FALSE(g_fileSystem->Exists(package.PackagePath() + "/Files/Data/E/synopsis.txt"));
  // N is the only new item, so it is the single pair; its external id comes from the write.
  const std::string created = reply["localToExternalIds"][0]["externalId"].asString();
  EXPECT_EQ(reply["localToExternalIds"][0]["localId"].asString(), "N");
  EXPECT_EQ(ReadRawFile(package.PackagePath() + "/Files/Data/" + created + "/synopsis.txt"), "Fresh");
  bool isScrivener2 = false;
  // A fresh read shows what actually reached the disk: B's old text, C without a synopsis, and N's
  // label.
  const Json::Value documents = ReadProjectRepresentation(package.PackagePath(), isScrivener2)["documents"];
  EXPECT_EQ(documents["B"]["properties"]["synopsis"].asString(), "Held by another program");
  EXPECT_EQ(documents["C"]["properties"]["synopsis"].asString(), "");
  EXPECT_EQ(documents[created]["label"].asString(), "New scene");
  EXPECT_EQ(reply["externalRep"]["documents"][created], documents[created]);
}

TEST(ProjectWriterTest, ReplyShowsTheProjectAsItReadsAfterTheWrite) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package = WriteSmallProject(
      folder.Path(),
      Item("UUID=\"D\" Type=\"DraftFolder\"",
           "<Children>" + Item("UUID=\"A\" Type=\"Text\"") + Item("UUID=\"B\" Type=\"Text\"", "<Title>B</Title>") +
               Item("UUID=\"E\" Type=\"Text\"") + "</Children>") +
          Item("UUID=\"T\" Type=\"TrashFolder\""));
  package.WriteSynopsis("E", "Removed. Its title goes with it");
  // A's title comes from its synopsis, so a new synopsis gives a new title;
  // E loses both; N is new.
  const std::string representation =
      R"({"documents":{"A":{"properties":{"synopsis":"Rewritten. More"}},"B":{"properties":{"title":"B2\r\nnext"}},)"
      R"("E":{"properties":{"synopsis":""}},"N":{"label":"New scene","properties":{"synopsis":"Fresh"}}},)"
      R"("documentSac":{"treeRoot":{"children":["D"]},"D":{"children":["A","B","E","N"]}}})";
  const Json::Value reply = Reply(WriteProjectRepresentation(package.PackagePath(), representation, "", "D", ""));
  ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  bool isScrivener2 = false;
  const Json::Value read = ReadProjectRepresentation(package.PackagePath(), isScrivener2);
  // The reply must equal a fresh read, including labels derived from synopses.
  EXPECT_EQ(reply["externalRep"], read);
  // A has no title; from the synopsis "Rewritten. More" it reads as "Rewritten".
  EXPECT_EQ(read["documents"]["A"]["label"].asString(), "Rewritten");
  EXPECT_EQ(read["documents"]["E"]["label"].asString(), "");
  // The file keeps the line break as written; it reads back as a line feed.
  EXPECT_EQ(read["documents"]["B"]["label"].asString(), "B2\nnext");

  // The representation as read, with one title changed: this write changes
  // no item file, so it builds its reply while the binder file reads back.
  // The file loads as another document than the one written, and the reply
  // shows the one it loads as.
  Json::Value changed = read;
  // Only a title changes, so no item file changes. The reply is built during the read-back, but
  // the carriage return loads as a line feed, so Finish hands back another document and the reply
  // is rebuilt from it.
  changed["documents"]["B"]["properties"]["title"] = "B3\r\nnext";
  const Json::Value titleOnly =
      Reply(WriteProjectRepresentation(package.PackagePath(), CompactJsonText(changed), "", "D", ""));
  ASSERT_TRUE(titleOnly["success"].asBool()) << titleOnly["error"].asString();
  const Json::Value readAgain = ReadProjectRepresentation(package.PackagePath(), isScrivener2);
  EXPECT_EQ(titleOnly["externalRep"], readAgain);
  EXPECT_EQ(readAgain["documents"]["B"]["label"].asString(), "B3\nnext");
}

TEST(ProjectWriterTest, ASynopsisChangedAfterTheLastReadIsSeenByTheWrite) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package = WriteSmallProject(folder.Path());
  const std::string synopsis = package.PackagePath() + "/Files/Data/A/synopsis.txt";
  bool isScrivener2 = false;
  // Each time another program gives the synopsis new text of the same size
  // after the project was read; the write puts the representation's back.
  struct Case {
    const char* what;
    // Whether the file was last written an hour before the read.
    bool writtenLongBefore;
    // Whether the other program sets the file's times back after its change.
    bool timesSetBack;
  } cases[] = {
      {"an old file changed", true, false},
      {"a file written just before the read, changed in the same clock step", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileTimes times = GetFileTimes(synopsis);
    if (c.writtenLongBefore) {
      // File times count 100-nanosecond steps, so subtracting 3600 times 10^7 moves the modified
      // time back one hour.
      ULARGE_INTEGER modified{{times.modified.dwLowDateTime, times.modified.dwHighDateTime}};
      modified.QuadPart -= 3600ULL * 10000000ULL;
      times.modified = {modified.LowPart, modified.HighPart};
      SetFileTimes(synopsis, times);
    }
    const std::string read = ReadProjectRepresentationText(package.PackagePath(), isScrivener2);
    ASSERT_NE(read.find("\"Synopsis of A\""), std::string::npos) << read;
    // Same byte count as the old text, so the size gives nothing away.
    WriteRawFile(synopsis, "Synopsis of Z");
    // With the times restored as well, neither size nor time shows the change.
    if (c.timesSetBack) SetFileTimes(synopsis, times);

    const Json::Value reply = Reply(WriteProjectRepresentation(package.PackagePath(), read, "", "D", ""));
    ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
    // The write still finds that the file differs from the representation, and puts the
    // representation's synopsis back.
    EXPECT_EQ(ReadRawFile(synopsis), "Synopsis of A");
    EXPECT_EQ(reply["externalRep"]["documents"]["A"]["properties"]["synopsis"].asString(), "Synopsis of A");
  }
}

TEST(ProjectWriterTest, ABinderFileChangedAfterTheLastReadIsSeenByTheWrite) {
  ScratchFolder folder;
  const ScrivenerPackageBuilder package = WriteSmallProject(folder.Path(), "", " <Other>abc</Other>\n");
  const std::string binderFile = package.BinderFilePath();
  bool isScrivener2 = false;
  const std::string read = ReadProjectRepresentationText(package.PackagePath(), isScrivener2);
  ASSERT_FALSE(read.empty());
  // Another program changes what the sync leaves alone, keeping the file's
  // size and times.
  const FileTimes times = GetFileTimes(binderFile);
  std::string text = ReadRawFile(binderFile);
  // A same-length change inside an element the sync leaves alone.
  text.replace(text.find("abc"), 3, "xyz");
  WriteRawFile(binderFile, text);
  SetFileTimes(binderFile, times);

  const Json::Value reply = Reply(WriteProjectRepresentation(package.PackagePath(), read, "", "D", ""));
  ASSERT_TRUE(reply["success"].asBool()) << reply["error"].asString();
  // The write loads the binder file from disk at write time, so the other program's change is
  // kept.
  EXPECT_NE(ReadRawFile(binderFile).find("<Other>xyz</Other>"), std::string::npos) << ReadRawFile(binderFile);
}

}  // namespace
