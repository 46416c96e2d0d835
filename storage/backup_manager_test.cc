/*
 * Tests the backup manager on real files in a scratch folder. Documents are saved through
 * TimelineDocument working copies. Backups are made either directly with BackupDocument on a
 * disabled manager or by the worker of an enabled one. Results are checked through ToJson, the
 * index file, folder listings and the attachments and timelines inside the archives. The manager's
 * clock is a lambda over a fixture field with its own mutex, so SetNow can date each backup while
 * the worker reads the time. FailingFileSystem objects inject failed moves, failed output streams
 * or throwing existence checks for the length of their block.
 */
#include "storage/backup_manager.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system_delegate.h"
#include "storage/failing_file_system_for_tests.h"
#include "storage/indexed_archive.h"
#include "platform/json_text.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/timeline_document.h"

// Runs one retention step as the worker does, under the manager's lock.
class BackupManagerTestPeer {
 public:
  // Takes the manager's lock first, as ThinBackups expects it held; only a friend of the manager
  // can reach it.
  static void ThinBackups(BackupManager& manager, BackupRecord& record) {
    std::lock_guard<std::mutex> lock(manager.m_lock);
    manager.ThinBackups(record);
  }
};

namespace {

DateTime Date(int year, int month, int day, int hour, int minute) {
  DateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  date.hour = hour;
  date.minute = minute;
  return date;
}

std::string ReadText(const std::string& path) {
  bool ok = false;
  // Whether the read succeeded is ignored; tests compare only the text.
  return g_fileSystem->ReadTextFile(path, &ok);
}

std::set<std::string> AttachmentIds(const std::string& archive) {
  // A set, so neither order nor repeats in the archive affect comparisons.
  std::set<std::string> ids;
  for (const IndexedArchiveFileInfo& info : IndexedArchive::ListAttachments(archive)) {
    ids.insert(info.fileIdentifier);
  }
  return ids;
}

std::string Timeline(const std::string& archive) {
  // Reads the timeline by its block and file identifiers and returns its raw bytes as text.
  const IndexedArchiveData data = IndexedArchive::ReadFile(archive, {"timeline", "timeline3.json"});
  return std::string(reinterpret_cast<const char*>(data.Bytes()), data.size);
}

// Waits for something the worker does on its own; false after ten seconds.
template <typename Condition>
bool Eventually(Condition condition) {
  // Polls every 10 ms until the 10-second deadline.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A user's document, saved through a working copy as the program saves it.
class UserDocument {
 public:
  UserDocument(const std::string& workFolder, const std::string& path)
      : m_work(workFolder), m_path(path), m_document(workFolder) {
    g_fileSystem->CreateDirectories(workFolder);
    // The working archives are made inside the work folder, so the folder is created first.
    m_document.CreateWorkingArchives();
  }
  const std::string& Path() const { return m_path; }
  // ASSERT only ends this helper, not the calling test, but the failure is still recorded against
  // the test.
  void Save(const std::string& text) { ASSERT_TRUE(m_document.SaveToDocument(text, m_path)); }
  void Attach(const std::string& id) {
    // Each attachment gets its own source file, with text built from its id, so different ids have
    // different contents.
    const std::string source = m_work + "/" + id + ".txt";
    g_fileSystem->WriteTextFile(source, "contents of " + id);
    ASSERT_TRUE(m_document.AddAttachmentFromPath(id, id + ".txt", source));
  }

 private:
  std::string m_work;
  std::string m_path;
  TimelineDocument m_document;
};

class BackupManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both store folders exist before any manager is built, as the constructor requires.
    g_fileSystem->CreateDirectories(location);
    g_fileSystem->CreateDirectories(special);
    g_fileSystem->CreateDirectories(folder / "Docs");
  }

  BackupManager::Clock Clock() {
    // Reads now under clockLock, so SetNow on the test thread and reads on the worker do not race.
    return [this] {
      std::lock_guard<std::mutex> lock(clockLock);
      return now;
    };
  }
  void SetNow(const DateTime& date) {
    std::lock_guard<std::mutex> lock(clockLock);
    now = date;
  }
  std::unique_ptr<BackupManager> Manager(bool enabled,
                                         BackupManager::Period period = std::chrono::minutes(1)) {
    return std::make_unique<BackupManager>(location, special, enabled, Clock(), period);
  }
  std::unique_ptr<UserDocument> Document(const std::string& name) {
    // Saved documents share the Docs folder; each has a separate work folder named after it.
    return std::make_unique<UserDocument>(folder / ("work-" + name), folder / ("Docs/" + name));
  }
  // The one record of the manager.
  BackupRecord OnlyRecord(BackupManager& manager) {
    const Json::Value records = manager.ToJson();
    EXPECT_EQ(records.size(), 1u);
    return BackupRecord::FromJson(records[records.getMemberNames().front()]);
  }
  std::vector<std::string> Kinds(const BackupRecord& record) {
    std::vector<std::string> kinds;
    for (const BackupFileEntry& entry : record.backupFiles) kinds.push_back(BackupTypeName(entry.backupType));
    return kinds;
  }
  std::vector<std::string> FilesIn(const std::string& path) {
    std::vector<std::string> names;
    for (const std::string& entry : g_fileSystem->ListDirectory(path, {}, false)) {
      names.push_back(PathFileName(entry));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchFolder folder;
  const std::string location = folder / "Backups";
  const std::string special = folder / "Special";
  std::mutex clockLock;
  DateTime now = Date(2024, 6, 12, 10, 0);
};

TEST_F(BackupManagerTest, FirstBackupIsAFullCopy) {
  // Disabled, so the worker never backs anything up and the test drives BackupDocument itself.
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Attach("A");
  document->Save("{\"fileVersion\": 1}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));

  const Json::Value records = manager->ToJson();
  ASSERT_EQ(records.size(), 1u);
  const std::string key = records.getMemberNames().front();
  EXPECT_TRUE(IsBackupKey(key));
  const Json::Value& record = records[key];
  EXPECT_EQ(record["guid"].asString(), key);
  EXPECT_EQ(record["originalFilePath"].asString(), document->Path());
  EXPECT_EQ(record["latestBackupDate"].asString(), "2024-06-12-10-00-00");
  ASSERT_EQ(record["backupFiles"].size(), 1u);
  EXPECT_EQ(record["backupFiles"][0]["fileName"].asString(), "2024-06-12-10-00-00.full.vexaBk");
  EXPECT_EQ(record["backupFiles"][0]["backupType"].asString(), "Full");
  const std::int64_t size = static_cast<std::int64_t>(g_fileSystem->FileSize(document->Path()));
  // The count covers the dated full backup and latest.vexaBk, both copies of the document, hence
  // twice its size.
  EXPECT_EQ(record["numBackupFiles"].asInt64(), 2);
  EXPECT_EQ(record["totalBackupSize"].asInt64(), 2 * size);
  EXPECT_TRUE(g_fileSystem->FilesEqual(manager->LatestCopyPath(key), document->Path()));
  EXPECT_EQ(FilesIn(manager->DocumentFolder(key)),
            (std::vector<std::string>{"2024-06-12-10-00-00.full.vexaBk", "latest.vexaBk"}));
  // The index on disk equals ToJson text for text, so BackupDocument saved it.
  EXPECT_EQ(ReadText(manager->IndexPath()), StyledJsonText(records));
}

TEST_F(BackupManagerTest, KindFollowsWhatChanged) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Attach("A");
  // attachments is what the new backup file holds, not everything the document holds.
  const struct {
    const char* what;
    const char* attach;
    const char* text;
    bool made;
    const char* kind;
    std::set<std::string> attachments;
  } steps[] = {
      {"first", nullptr, "{\"v\": 1}", true, "Full", {"A"}},
      {"timeline only", nullptr, "{\"v\": 2}", true, "Increment", {}},
      {"new attachment", "B", "{\"v\": 3}", true, "Partial", {"B"}},
      {"nothing", nullptr, "{\"v\": 3}", false, "", {}},
      {"attachment only", "C", "{\"v\": 3}", false, "", {}},
  };
  // Trace: the first backup is Full and holds A. A changed timeline alone leaves A out
  // (Increment). B with a new timeline keeps only B (Partial). An unchanged timeline gives no
  // backup, even when C is added.
  int minute = 0;
  for (const auto& step : steps) {
    SetNow(Date(2024, 6, 12, 10, minute++));
    if (step.attach != nullptr) document->Attach(step.attach);
    document->Save(step.text);
    EXPECT_EQ(manager->BackupDocument(document->Path()), step.made) << step.what;
    const BackupRecord record = OnlyRecord(*manager);
    // A step with no backup only confirms that the record is still the single one.
    if (!step.made) continue;
    EXPECT_EQ(Kinds(record).back(), step.kind) << step.what;
    const std::string file = manager->BackupFilePath(record.guid, record.backupFiles.back().fileName);
    EXPECT_EQ(AttachmentIds(file), step.attachments) << step.what;
    EXPECT_EQ(Timeline(file), step.text) << step.what;
    // After each backup the latest copy equals the saved document byte for byte.
    EXPECT_TRUE(g_fileSystem->FilesEqual(manager->LatestCopyPath(record.guid), document->Path()));
  }
  const BackupRecord record = OnlyRecord(*manager);
  EXPECT_EQ(Kinds(record), (std::vector<std::string>{"Full", "Increment", "Partial"}));
  // No file is left behind by the backups that were not made.
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)).size(), 4u);

  // A document with no attachments has nothing to leave out, so each of its backups counts as
  // Full.
  auto plain = Document("Plain.vexa");
  for (const char* text : {"{\"v\": 1}", "{\"v\": 2}"}) {
    SetNow(Date(2024, 6, 12, 11, minute++));
    plain->Save(text);
    EXPECT_TRUE(manager->BackupDocument(plain->Path()));
  }
  const Json::Value records = manager->ToJson();
  for (const std::string& key : records.getMemberNames()) {
    const BackupRecord other = BackupRecord::FromJson(records[key]);
    if (other.originalFilePath == plain->Path()) {
      EXPECT_EQ(Kinds(other), (std::vector<std::string>{"Full", "Full"}));
    }
  }
}

TEST_F(BackupManagerTest, OlderFileIsComparedWithTheLatestCopy) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  // Backups dated after the file's last write.
  SetNow(Date(2099, 1, 1, 0, 0));
  document->Save("{\"v\": 1}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  SetNow(Date(2099, 1, 1, 0, 1));
  // Unchanged content gives no backup even though time has moved on; the next save with new
  // content is backed up.
  EXPECT_FALSE(manager->BackupDocument(document->Path()));
  document->Save("{\"v\": 2}");
  EXPECT_TRUE(manager->BackupDocument(document->Path()));
  EXPECT_EQ(OnlyRecord(*manager).backupFiles.size(), 2u);
}

TEST_F(BackupManagerTest, DamagedLatestCopyLeadsToAFullBackup) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Attach("A");
  document->Save("{\"v\": 1}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  const std::string key = OnlyRecord(*manager).guid;
  // Bytes that are not a valid document, so no increment can be built against this copy.
  g_fileSystem->WriteTextFile(manager->LatestCopyPath(key), "torn");

  SetNow(Date(2024, 6, 12, 10, 1));
  document->Save("{\"v\": 2}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  // The test expects the second backup to be Full and the latest copy to be rewritten from the
  // document.
  EXPECT_EQ(Kinds(OnlyRecord(*manager)), (std::vector<std::string>{"Full", "Full"}));
  EXPECT_TRUE(g_fileSystem->FilesEqual(manager->LatestCopyPath(key), document->Path()));
}

TEST_F(BackupManagerTest, FailedMoveLeavesTheRecordAndNoTemporaryFile) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Save("{\"v\": 1}");
  {
    FailingFileSystem failing;
    // Fails every move whose target path contains .vexaBk.
    failing.failMoveTarget = FailingFileSystem::Containing(".vexaBk");
    EXPECT_FALSE(manager->BackupDocument(document->Path()));
  }
  BackupRecord record = OnlyRecord(*manager);
  // A failed first backup still leaves a record, but with no entries and an empty folder.
  EXPECT_TRUE(record.backupFiles.empty());
  EXPECT_TRUE(FilesIn(manager->DocumentFolder(record.guid)).empty());

  // The same document backs up once the failing file system is gone.
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  SetNow(Date(2024, 6, 12, 10, 1));
  document->Save("{\"v\": 2}");
  const std::string index = ReadText(manager->IndexPath());
  {
    FailingFileSystem failing;
    failing.failMoveTarget = FailingFileSystem::Containing(".vexaBk");
    EXPECT_FALSE(manager->BackupDocument(document->Path()));
  }
  record = OnlyRecord(*manager);
  EXPECT_EQ(record.backupFiles.size(), 1u);
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)).size(), 2u);
  // The failed second backup leaves the index text exactly as before.
  EXPECT_EQ(ReadText(manager->IndexPath()), index);

  // The increment itself cannot be written.
  {
    FailingFileSystem failing;
    // Output streams to .vexaBk paths fail, so the increment itself cannot be written; no entry or
    // file is added.
    failing.failOutputStream = FailingFileSystem::Containing(".vexaBk");
    EXPECT_FALSE(manager->BackupDocument(document->Path()));
  }
  EXPECT_EQ(OnlyRecord(*manager).backupFiles.size(), 1u);
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)).size(), 2u);
  EXPECT_EQ(ReadText(manager->IndexPath()), index);
}

TEST_F(BackupManagerTest, SaveDuringABackupReachesALaterBackup) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Attach("A");
  document->Save("{\"v\": 1}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));

  SetNow(Date(2024, 6, 12, 10, 1));
  document->Save("{\"v\": 2}");
  {
    // The user saves a new attachment while the backup is being made.
    FailingFileSystem failing;
    bool saved = false;
    // On the first move attempt, a new version with attachment B is saved in mid-backup; returning
    // false lets each move go ahead.
    failing.failMoveTarget = [&](const std::string&) {
      if (!saved) {
        saved = true;
        document->Attach("B");
        document->Save("{\"v\": 3}");
      }
      return false;
    };
    ASSERT_TRUE(manager->BackupDocument(document->Path()));
  }
  SetNow(Date(2024, 6, 12, 10, 2));
  // The backup after the mid-backup save has to bring in B and the v3 timeline; restoring its file
  // checks both.
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  const std::string restored = folder / "Restored.vexa";
  ASSERT_TRUE(manager->RestoreBackup(document->Path(), OnlyRecord(*manager).backupFiles.back().fileName,
                                     restored));
  EXPECT_EQ(AttachmentIds(restored), (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(Timeline(restored), "{\"v\": 3}");
}

TEST_F(BackupManagerTest, BackupsWithinOneSecondKeepTheirFiles) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Attach("A");
  document->Save("{\"v\": 1}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  document->Attach("B");
  document->Save("{\"v\": 2}");
  // Same second as the Full backup, but the kind differs, so the name ends in .partial and no file
  // is replaced.
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  document->Attach("C");
  document->Save("{\"v\": 3}");
  // Same second and same kind as the Partial backup, so this one is refused and C is not backed
  // up.
  EXPECT_FALSE(manager->BackupDocument(document->Path()));

  const BackupRecord record = OnlyRecord(*manager);
  EXPECT_EQ(Kinds(record), (std::vector<std::string>{"Full", "Partial"}));
  const std::string partial = manager->BackupFilePath(record.guid, record.backupFiles[1].fileName);
  EXPECT_EQ(AttachmentIds(partial), (std::set<std::string>{"B"}));
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)).size(), 3u);
}

TEST_F(BackupManagerTest, PathsDifferingInCaseAreTwoDocuments) {
  auto manager = Manager(false);
  auto lower = Document("story.vexa");
  lower->Save("{}");
  ASSERT_TRUE(manager->BackupDocument(lower->Path()));
  // The upper-case spelling gets a record of its own.
  ASSERT_TRUE(manager->BackupDocument(folder / "Docs/STORY.vexa"));
  EXPECT_EQ(manager->ToJson().size(), 2u);
  // A third spelling matches neither record, so the restore fails.
  EXPECT_FALSE(manager->RestoreBackup(folder / "Docs/Story.vexa", "latest.vexaBk", folder / "out.vexa"));
}

class BackupHistoryTest : public BackupManagerTest {
 protected:
  // One backup per step, each with a new timeline and, when named, a new
  // attachment; the record afterwards.
  BackupRecord Build(BackupManager& manager, UserDocument& document,
                     const std::vector<std::pair<DateTime, const char*>>& steps) {
    // Counts from 1, so after step n the timeline is {"v": n}.
    int version = 0;
    for (const auto& [date, attach] : steps) {
      SetNow(date);
      if (attach != nullptr) document.Attach(attach);
      document.Save("{\"v\": " + std::to_string(++version) + "}");
      EXPECT_TRUE(manager.BackupDocument(document.Path()));
    }
    return OnlyRecord(manager);
  }
  std::vector<std::pair<DateTime, const char*>> Today(std::vector<std::pair<DateTime, const char*>> steps) {
    // Appends five backups, one minute apart and without new attachments, on the day of the
    // fixture's clock.
    for (int minute = 0; minute < 5; ++minute) steps.push_back({Date(2024, 6, 12, 10, minute), nullptr});
    return steps;
  }
};

TEST_F(BackupHistoryTest, RestoreMergesTheChainUpToTheRequestedBackup) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  const BackupRecord record = Build(*manager, *document,
                                    {{Date(2024, 6, 12, 9, 0), "A"},
                                     {Date(2024, 6, 12, 9, 1), nullptr},
                                     {Date(2024, 6, 12, 9, 2), "B"},
                                     {Date(2024, 6, 12, 9, 3), nullptr}});
  // Step 1 adds A (Full), step 2 changes only the timeline (Increment), step 3 adds B and leaves A
  // out (Partial), step 4 changes only the timeline (Increment).
  ASSERT_EQ(Kinds(record), (std::vector<std::string>{"Full", "Increment", "Partial", "Increment"}));
  const std::string restored = folder / "Restored.vexa";
  // Restoring the last entry merges the whole chain: A from the Full, B from the Partial and the
  // timeline of the newest member.
  ASSERT_TRUE(manager->RestoreBackup(document->Path(), record.backupFiles[3].fileName, restored));
  EXPECT_TRUE(IndexedArchive::IsValidDocument(restored));
  EXPECT_EQ(AttachmentIds(restored), (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(Timeline(restored), "{\"v\": 4}");

  ASSERT_TRUE(manager->RestoreBackup(document->Path(), record.backupFiles[0].fileName, restored));
  // The first entry is Full and is restored as a byte-for-byte copy of its file.
  EXPECT_TRUE(g_fileSystem->FilesEqual(restored, manager->BackupFilePath(record.guid, record.backupFiles[0].fileName)));
  ASSERT_TRUE(manager->RestoreBackup(document->Path(), "latest.vexaBk", restored));
  EXPECT_TRUE(g_fileSystem->FilesEqual(restored, document->Path()));

  // A name that no entry of the record has fails.
  EXPECT_FALSE(manager->RestoreBackup(document->Path(), "2024-06-12-09-09-09.full.vexaBk", restored));
  // A path that differs only in case has no record.
  EXPECT_FALSE(manager->RestoreBackup(folder / "Docs/story.vexa", "latest.vexaBk", restored));

  // A chain member that cannot be read fails the restore and leaves the
  // destination as it was, with no work files behind.
  const std::string before = ReadText(restored);
  {
    FailingFileSystem failing;
    failing.failOutputStream = FailingFileSystem::Always();
    // With every output stream failing, the merged file cannot be written; the folder still holds
    // the four entries plus latest.vexaBk.
    EXPECT_FALSE(manager->RestoreBackup(document->Path(), record.backupFiles[3].fileName, restored));
  }
  EXPECT_EQ(ReadText(restored), before);
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)).size(), 5u);
  // A chain member that is not a valid document fails the restore in the same way.
  g_fileSystem->WriteTextFile(manager->BackupFilePath(record.guid, record.backupFiles[2].fileName), "torn");
  EXPECT_FALSE(manager->RestoreBackup(document->Path(), record.backupFiles[3].fileName, restored));
  EXPECT_EQ(ReadText(restored), before);
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)).size(), 5u);
}

TEST_F(BackupHistoryTest, DeletingBackups) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  BackupRecord record = Build(*manager, *document,
                              {{Date(2024, 6, 12, 9, 0), "A"}, {Date(2024, 6, 12, 9, 1), nullptr}});
  // Entries and their files go; latest.vexaBk and its recorded size stay.
  ASSERT_TRUE(manager->DeleteAllButLatestBackupForFile(document->Path()));
  EXPECT_EQ(FilesIn(manager->DocumentFolder(record.guid)), (std::vector<std::string>{"latest.vexaBk"}));
  EXPECT_TRUE(OnlyRecord(*manager).backupFiles.empty());
  EXPECT_EQ(OnlyRecord(*manager).latestBackupFileSize, record.latestBackupFileSize);

  // Later backups have no full one before them; the latest copy still restores.
  SetNow(Date(2024, 6, 12, 9, 2));
  document->Save("{\"v\": 3}");
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  record = OnlyRecord(*manager);
  // An increment against the remaining latest copy, with no Full before it, so it cannot be
  // restored on its own.
  EXPECT_EQ(Kinds(record), (std::vector<std::string>{"Increment"}));
  EXPECT_FALSE(manager->RestoreBackup(document->Path(), record.backupFiles[0].fileName, folder / "out.vexa"));
  EXPECT_TRUE(manager->RestoreBackup(document->Path(), "latest.vexaBk", folder / "out.vexa"));

  ASSERT_TRUE(manager->DeleteAllBackupsForFile(document->Path()));
  EXPECT_FALSE(g_fileSystem->Exists(manager->DocumentFolder(record.guid)));
  EXPECT_EQ(manager->ToJson().size(), 0u);
  // The record is gone, so both deletes now return false.
  EXPECT_FALSE(manager->DeleteAllBackupsForFile(document->Path()));
  EXPECT_FALSE(manager->DeleteAllButLatestBackupForFile(document->Path()));

  SetNow(Date(2024, 6, 12, 9, 3));
  ASSERT_TRUE(manager->BackupDocument(document->Path()));
  const BackupRecord fresh = OnlyRecord(*manager);
  // The next backup starts a new record with a new key and a Full copy.
  EXPECT_NE(fresh.guid, record.guid);
  EXPECT_EQ(Kinds(fresh), (std::vector<std::string>{"Full"}));
}

// How a case makes thinning fail: kDamagedMember overwrites a dropped member, kUnwritable fails
// every output stream, kUnmovable fails every move.
enum ThinFailure { kIntact, kDamagedMember, kUnwritable, kUnmovable };

TEST_F(BackupHistoryTest, ThinningRollsDroppedBackupsForward) {
  // Retention is judged at this time, which falls after all the backups in every case.
  SetNow(Date(2024, 6, 12, 10, 30));
  const std::vector<std::pair<DateTime, const char*>> partialThenIncrement{
      {Date(2024, 5, 1, 9, 0), "A"}, {Date(2024, 6, 1, 9, 0), "B"}, {Date(2024, 6, 1, 10, 0), nullptr}};
  // The kinds when thinning gives up and drops nothing: three steps followed by the five backups
  // from Today.
  const std::vector<std::string> nothingDropped{"Full",      "Partial",   "Increment", "Increment",
                                                "Increment", "Increment", "Increment", "Increment"};
  // rolled is the index of the kept entry that the dropped backups are rolled into; rolledName and
  // rolledAttachments describe that entry after thinning.
  const struct {
    const char* what;
    std::vector<std::pair<DateTime, const char*>> steps;
    ThinFailure failure;
    std::vector<std::string> kindsAfter;
    int rolled;
    const char* rolledName;
    std::set<std::string> rolledAttachments;
  } cases[] = {
      {"dropped partial before a kept increment",
       partialThenIncrement,
       kIntact,
       {"Full", "Partial", "Increment", "Increment", "Increment", "Increment", "Increment"},
       1,
       "2024-06-01-10-00-00.partial.vexaBk",
       {"B"}},
      {"dropped full before a kept increment",
       {{Date(2024, 6, 1, 9, 0), "A"}, {Date(2024, 6, 1, 10, 0), nullptr}},
       kIntact,
       {"Full", "Increment", "Increment", "Increment", "Increment", "Increment"},
       0,
       "2024-06-01-10-00-00.full.vexaBk",
       {"A"}},
      {"only increments dropped",
       {{Date(2024, 5, 1, 9, 0), "A"}, {Date(2024, 6, 1, 9, 0), nullptr}, {Date(2024, 6, 1, 10, 0), nullptr}},
       kIntact,
       {"Full", "Increment", "Increment", "Increment", "Increment", "Increment", "Increment"},
       1,
       "2024-06-01-10-00-00.increment.vexaBk",
       {}},
      {"dropped member damaged",
       partialThenIncrement,
       kDamagedMember,
       nothingDropped,
       2,
       "2024-06-01-10-00-00.increment.vexaBk",
       {}},
      {"merged file cannot be written",
       partialThenIncrement,
       kUnwritable,
       nothingDropped,
       1,
       "2024-06-01-09-00-00.partial.vexaBk",
       {"B"}},
      {"merged file cannot take the survivor's name",
       partialThenIncrement,
       kUnmovable,
       nothingDropped,
       1,
       "2024-06-01-09-00-00.partial.vexaBk",
       {"B"}},
      {"merged file takes the name of a dropped full backup of the same second",
       {{Date(2024, 6, 1, 10, 0), "A"}, {Date(2024, 6, 1, 10, 0), nullptr}},
       kIntact,
       {"Full", "Increment", "Increment", "Increment", "Increment", "Increment"},
       0,
       "2024-06-01-10-00-00.full.vexaBk",
       {"A"}},
      {"merged file replaces a survivor of the same name",
       {{Date(2024, 5, 1, 9, 0), "A"}, {Date(2024, 6, 1, 9, 0), "B"}, {Date(2024, 6, 1, 10, 0), "C"}},
       kIntact,
       {"Full", "Partial", "Increment", "Increment", "Increment", "Increment", "Increment"},
       1,
       "2024-06-01-10-00-00.partial.vexaBk",
       {"B", "C"}},
  };
  // First case traced: a Full with A, a Partial with B, then an Increment an hour later, followed
  // by today's five. Retention drops the Partial, so B is merged into the kept Increment, which
  // becomes a Partial under its own time.
  for (const auto& c : cases) {
    ScratchFolder caseFolder;
    // Each case has its own store, so the cases do not see one another's records.
    BackupManager manager(caseFolder / "Backups", special, false, Clock());
    UserDocument document(caseFolder / "work", caseFolder / "Story.vexa");
    BackupRecord record = Build(manager, document, Today(c.steps));
    SetNow(Date(2024, 6, 12, 10, 30));
    // The entry overwritten in the damaged case: the first when rolling into index 0, else the
    // second.
    const std::string dropped = record.backupFiles[c.rolled == 0 ? 0 : 1].fileName;
    if (c.failure == kDamagedMember) {
      // The merge cannot read a torn member, so nothing is dropped and the entry at index 2 stays
      // as it was.
      g_fileSystem->WriteTextFile(manager.BackupFilePath(record.guid, dropped), "torn");
    }
    {
      FailingFileSystem failing;
      if (c.failure == kUnwritable) failing.failOutputStream = FailingFileSystem::Always();
      if (c.failure == kUnmovable) failing.failMoveTarget = FailingFileSystem::Always();
      // In the intact and damaged cases nothing is injected.
      BackupManagerTestPeer::ThinBackups(manager, record);
    }
    EXPECT_EQ(Kinds(record), c.kindsAfter) << c.what;
    ASSERT_GT(record.backupFiles.size(), static_cast<std::size_t>(c.rolled)) << c.what;
    const BackupFileEntry& survivor = record.backupFiles[c.rolled];
    EXPECT_EQ(survivor.fileName, c.rolledName) << c.what;
    const std::string path = manager.BackupFilePath(record.guid, survivor.fileName);
    // The stored size must match the file on disk, including after a merge has replaced it.
    EXPECT_EQ(survivor.fileSize, static_cast<std::int64_t>(g_fileSystem->FileSize(path))) << c.what;
    EXPECT_EQ(AttachmentIds(path), c.rolledAttachments) << c.what;
    // Every entry names a file, and nothing but those files and the latest
    // copy is left in the folder.
    std::vector<std::string> expected{"latest.vexaBk"};
    for (const BackupFileEntry& entry : record.backupFiles) expected.push_back(entry.fileName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(manager.DocumentFolder(record.guid)), expected) << c.what;
  }
}

TEST_F(BackupManagerTest, SpecialBackupsAreNumberedCopies) {
  auto manager = Manager(false);
  auto document = Document("Story.vexa");
  document->Save("{\"v\": 1}");
  EXPECT_TRUE(manager->MakeSpecialBackup(document->Path()));
  // Unchanged content finds the equal copy already there and adds no file.
  EXPECT_TRUE(manager->MakeSpecialBackup(document->Path()));
  document->Save("{\"v\": 2}");
  EXPECT_TRUE(manager->MakeSpecialBackup(document->Path()));
  document->Save("{\"v\": 3}");
  EXPECT_TRUE(manager->MakeSpecialBackup(document->Path()));
  // Three versions give three files: the plain name, then " 2" and " 3" before the extension; a
  // space sorts before the dot.
  EXPECT_EQ(FilesIn(special), (std::vector<std::string>{"Story 2.vexa", "Story 3.vexa", "Story.vexa"}));
  EXPECT_TRUE(g_fileSystem->FilesEqual(special + "/Story 3.vexa", document->Path()));
  // Without reuse the next free number is 4; with reuse, the copy that already holds the current
  // bytes is chosen.
  EXPECT_EQ(manager->SpecialBackupPath(document->Path(), false), special + "/Story 4.vexa");
  EXPECT_EQ(manager->SpecialBackupPath(document->Path(), true), special + "/Story 3.vexa");
}

TEST_F(BackupManagerTest, HostileIndexDeletesNothingOutsideItsFolders) {
  const std::string key = "0A1B2C3D-0000-4000-8000-00000000000A";
  const std::string purged = "0A1B2C3D-0000-4000-8000-00000000000B";
  g_fileSystem->WriteTextFile(location + "/keep.txt", "user file");
  g_fileSystem->WriteTextFile(folder / "outside.vexaBk", "user file");
  g_fileSystem->CreateDirectories(location + "/" + purged);
  g_fileSystem->WriteTextFile(location + "/" + purged + "/latest.vexaBk", "old");
  // The index holds an empty key, a ".." key, a record for a non-document that must be purged, and
  // a record whose entries point outside its folder, one by relative steps and one by absolute
  // path.
  g_fileSystem->WriteTextFile(
      location + "/index.json",
      "{\"\": {\"originalFilePath\": \"C:/notes.txt\"},"
      " \"..\": {\"guid\": \"..\", \"originalFilePath\": \"C:/notes.txt\"},"
      " \"" + purged + "\": {\"guid\": \"" + purged + "\", \"originalFilePath\": \"C:/notes.txt\"},"
      " \"" + key + "\": {\"guid\": \"" + key + "\", \"originalFilePath\": \"C:/gone.vexa\","
      "   \"backupFiles\": [{\"fileName\": \"../../outside.vexaBk\", \"backupType\": \"Full\"},"
      "     {\"fileName\": \"" + NormalizeSlashes(folder / "outside.vexaBk") + "\"}]}}");

  auto manager = Manager(true);
  // Waits for the worker's first maintenance pass to purge the non-document record.
  ASSERT_TRUE(Eventually([&] { return !manager->ToJson().isMember(purged); }));
  // Drops the entries that point outside; neither outside file may be removed.
  manager->DeleteAllButLatestBackupForFile("C:/gone.vexa");
  EXPECT_FALSE(manager->DeleteAllBackupsForFile("C:/notes.txt"));
  // Destroying the manager shuts the worker down and leaves the final index on disk.
  manager.reset();

  EXPECT_TRUE(g_fileSystem->IsDirectory(location));
  EXPECT_EQ(ReadText(location + "/keep.txt"), "user file");
  EXPECT_EQ(ReadText(folder / "outside.vexaBk"), "user file");
  // The purged record's folder lies inside the store and is removed.
  EXPECT_FALSE(g_fileSystem->Exists(location + "/" + purged));
  const BackupRecordMap records = ParseBackupIndex(ReadText(location + "/index.json"));
  // Only the valid key is left; the empty and ".." keys are gone from the index.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records.at(key).backupFiles.empty());
}

TEST_F(BackupManagerTest, IndexNestedPastTheReadersLimitStartsEmpty) {
  const std::string key = "0A1B2C3D-0000-4000-8000-00000000000A";
  g_fileSystem->WriteTextFile(location + "/index.json",
                              "{\"" + key + "\": {\"guid\": \"" + key + "\", \"backupFiles\": " +
                                  std::string(1001, '[') + std::string(1001, ']') + "}}");
  auto manager = Manager(false);
  EXPECT_TRUE(manager->ToJson().empty());
}

TEST_F(BackupManagerTest, WorkerBacksUpSavesFromSeveralThreadsWithoutLosingOne) {
  std::vector<std::unique_ptr<UserDocument>> documents;
  for (int i = 0; i < 12; ++i) {
    documents.push_back(Document("D" + std::to_string(i) + ".vexa"));
    documents.back()->Save("{\"n\": " + std::to_string(i) + "}");
  }
  // Differs from the document extension only in case; it is expected not to be backed up.
  auto upper = Document("Upper.VEXA");
  upper->Save("{}");
  g_fileSystem->WriteTextFile(folder / "Docs/Old.vexazip", "zip");
  // A wrong extension and a file that is not a valid document are both turned away by
  // NotifyDocumentSaved.
  g_fileSystem->WriteTextFile(folder / "Docs/Torn.vexa", "torn");
  {
    auto manager = Manager(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 3; ++round) {
          // Each thread notifies its own three documents three times over; repeats collapse in the
          // pending set.
          for (int i = t; i < 12; i += 4) manager->NotifyDocumentSaved(documents[i]->Path());
          manager->NotifyDocumentSaved(upper->Path());
          manager->NotifyDocumentSaved(folder / "Docs/Old.vexazip");
          manager->NotifyDocumentSaved(folder / "Docs/Torn.vexa");
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  // Leaving the block destroyed the manager, whose Shutdown backed up every pending save before
  // returning.
  const BackupRecordMap records = ParseBackupIndex(ReadText(location + "/index.json"));
  std::set<std::string> backedUp;
  for (const auto& [key, record] : records) {
    // One backup per document, however many notifications it got.
    EXPECT_EQ(record.backupFiles.size(), 1u) << record.originalFilePath;
    backedUp.insert(record.originalFilePath);
  }
  std::set<std::string> expected;
  for (const auto& document : documents) expected.insert(document->Path());
  EXPECT_EQ(backedUp, expected);
}

TEST_F(BackupManagerTest, WorkerGoesOnAfterAFailingBackup) {
  auto broken = Document("Broken.vexa");
  auto fine = Document("Fine.vexa");
  broken->Save("{}");
  fine->Save("{}");
  FailingFileSystem failing;
  // Existence checks on the broken document throw, so its backup throws inside the worker's guard.
  failing.throwOnExists = FailingFileSystem::Containing("Broken.vexa");
  {
    auto manager = Manager(true);
    manager->NotifyDocumentSaved(broken->Path());
    manager->NotifyDocumentSaved(fine->Path());
  }
  const BackupRecordMap records = ParseBackupIndex(ReadText(location + "/index.json"));
  ASSERT_EQ(records.size(), 1u);
  // Only the fine document has a record; the exception from the other did not stop the worker.
  EXPECT_EQ(records.begin()->second.originalFilePath, fine->Path());
}

TEST_F(BackupManagerTest, DisabledManagerDropsPendingAndSwitchingOnWakesTheWorker) {
  auto document = Document("Story.vexa");
  document->Save("{}");
  {
    auto manager = Manager(false);
    // Disabled at shutdown, so the pending save is dropped rather than backed up.
    manager->NotifyDocumentSaved(document->Path());
  }
  EXPECT_TRUE(ParseBackupIndex(ReadText(location + "/index.json")).empty());

  const std::string purged = "0A1B2C3D-0000-4000-8000-00000000000B";
  g_fileSystem->WriteTextFile(location + "/index.json",
                              "{\"" + purged + "\": {\"guid\": \"" + purged + "\", \"originalFilePath\": \"C:/a.txt\"}}");
  auto manager = Manager(false);
  // Wakes the worker from its untimed wait; its maintenance purges the non-document record and
  // rewrites the index.
  manager->SetEnabled(true);
  EXPECT_TRUE(Eventually([&] { return !manager->ToJson().isMember(purged); }));
  EXPECT_TRUE(ParseBackupIndex(ReadText(location + "/index.json")).empty());
}

TEST_F(BackupManagerTest, SavesWithinOnePeriodGiveOneBackupWhenThePeriodEnds) {
  const auto period = std::chrono::seconds(2);
  // Five versions made beforehand, so that the five saves (copies over the
  // document) fit well within one period even on a busy machine.
  std::vector<std::string> versions;
  for (int version = 1; version <= 5; ++version) {
    auto made = Document("V" + std::to_string(version) + ".vexa");
    made->Save("{\"v\": " + std::to_string(version) + "}");
    versions.push_back(made->Path());
  }
  const std::string document = folder / "Docs/Story.vexa";
  const auto start = std::chrono::steady_clock::now();
  auto manager = Manager(true, period);
  for (const std::string& version : versions) {
    // Each copy replaces the document's content; the pending set keeps a single entry for the
    // path.
    ASSERT_TRUE(g_fileSystem->CopyFile(version, document));
    manager->NotifyDocumentSaved(document);
  }
  ASSERT_LT(std::chrono::steady_clock::now() - start, period) << "the saves took longer than one period";
  // Queueing waits for the period to end, so no record exists yet.
  EXPECT_EQ(manager->ToJson().size(), 0u) << "backed up before the period ended";
  ASSERT_TRUE(Eventually([&] { return manager->ToJson().size() == 1; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, period);
  manager->Shutdown();
  const BackupRecord record = OnlyRecord(*manager);
  EXPECT_EQ(record.originalFilePath, document);
  ASSERT_EQ(Kinds(record), (std::vector<std::string>{"Full"}));
  // The one backup holds the content of the last save.
  EXPECT_EQ(Timeline(manager->BackupFilePath(record.guid, record.backupFiles[0].fileName)), "{\"v\": 5}");
}

TEST_F(BackupManagerTest, SwitchingOffDuringTheTimedWaitHoldsBackupsUntilSwitchedOn) {
  const auto period = std::chrono::milliseconds(300);
  auto document = Document("Story.vexa");
  document->Save("{}");
  auto manager = Manager(true, period);
  // The first pass writes the index; the worker then waits for the period.
  ASSERT_TRUE(Eventually([&] { return g_fileSystem->Exists(location + "/index.json"); }));
  // Switched off while the worker is in its timed wait.
  manager->SetEnabled(false);
  manager->NotifyDocumentSaved(document->Path());
  // Past the end of the timed wait the worker finds backups off and queues nothing.
  std::this_thread::sleep_for(3 * period);
  // No record yet: the save stays pending while backups are off.
  EXPECT_EQ(manager->ToJson().size(), 0u);
  manager->SetEnabled(true);
  // Switching on wakes the worker, which finds the period over and queues the save.
  EXPECT_TRUE(Eventually([&] { return manager->ToJson().size() == 1; }));
}

}  // namespace
