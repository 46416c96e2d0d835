/*
 * Tests the preference store against a scratch per-user data folder. Each fixture test points
 * g_userPreferenceStore at its own store_, so the free functions and the delegate act on it, and
 * restores the previous pointer afterwards. StoreWithServicesTest adds recording services, so the
 * order and arguments of calls into the injected managers and archive functions can be compared as
 * strings in calls_. Some tests open a second store to read the file as a fresh start would, since
 * store_ keeps its cache until its next save. The threaded tests check that reads during saves see
 * complete objects and that no save is lost to a load holding the file open.
 */
#include "platform/user_preference_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <json/reader.h>

#include "platform/completed_tutorials.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/recent_files_list.h"
#include "platform/scratch_user_data_for_tests.h"
#include "platform/win_scoped_handle.h"
#include "platform/win_user_preference_delegate.h"

// Stand-ins for the storage library's managers, which this test does not link;
// the store only hands them to its services.
class BackupManager {
 public:
  // The recording services set this to the last flag passed to them.
  bool enabled = false;
};
class CustomTemplateManager {};

namespace Json {
// Lets gtest print Json values as styled JSON in failure messages.
void PrintTo(const Value& value, std::ostream* out) { *out << value.toStyledString(); }
}  // namespace Json

namespace {

Json::Value ParseJsonText(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  // A parse failure fails the test and names the text, but still returns whatever was parsed.
  EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << text;
  return value;
}

Json::Value DecodeBase64Json(const std::string& text) {
  return ParseJsonText(Base64DecodeToString(text));
}

class UserPreferenceStoreTest : public ::testing::Test {
 protected:
  // The global is swapped so GetBoolPreference, SetBoolPreference, ExtractExampleFile and the
  // delegate act on store_; the destructor puts the previous store back.
  UserPreferenceStoreTest() : previous_(g_userPreferenceStore) { g_userPreferenceStore = &store_; }
  ~UserPreferenceStoreTest() override { g_userPreferenceStore = previous_; }

  std::string PreferencesText() {
    bool ok = false;
    return g_fileSystem->ReadTextFile(files_ / "preferences.json", &ok);
  }
  void WritePreferences(const std::string& text) {
    ASSERT_TRUE(g_fileSystem->WriteTextFile(files_ / "preferences.json", text));
  }
  // Counts the saves through a preference observer.
  int* CountSaves() {
    // Registered under "counter", so it runs in key order with any other observers.
    store_.m_preferenceObservers["counter"] = [this] { ++saves_; };
    return &saves_;
  }

  // The tests treat files_ / name as the path of name inside the scratch per-user folder.
  ScratchUserDataFileSystem files_;
  UserPreferenceStore store_;
  UserPreferenceStore* previous_;
  int saves_ = 0;
};

TEST_F(UserPreferenceStoreTest, FreshProfileReadsEveryDefaultAndWritesNothing) {
  const Json::Value preferences = store_.GetPreferences();
  EXPECT_EQ(preferences["autoBackupEnabled"], true);
  EXPECT_EQ(preferences["autoCheckUpdates"], true);
  EXPECT_EQ(preferences["autoDownloadUpdates"], true);
  EXPECT_EQ(preferences["autoCloseScrivener"], false);
  EXPECT_EQ(preferences["autoCloseScrivenerRequested"], false);
  EXPECT_TRUE(preferences["globalFontSize"].isInt());
  EXPECT_EQ(preferences["globalFontSize"], 13);
  // Which of the two follows the machine's region (checked per region in
  // locale_date_order_test); a fresh profile has one of them.
  const std::string dateOrder = preferences["dateOrder"].asString();
  EXPECT_TRUE(dateOrder == "MonthDayYear" || dateOrder == "DayMonthYear") << dateOrder;
  EXPECT_EQ(preferences["thousandsSeparator"], "Comma");
  EXPECT_EQ(preferences["skin"], "Light");
  EXPECT_EQ(preferences["inspectorBehavior"], "Automatic");
  // Reading created the Backup folder (checked below) and reports its path.
  EXPECT_EQ(preferences["autoBackupLocation"], files_ / "Backup");
  // Eleven members: the five booleans, globalFontSize and five strings; the nine keys below have
  // no default.
  EXPECT_EQ(preferences.size(), 11u);
  for (const char* key : {"showNotesAfterLaunch", "tutorialSilenced", "editorVersion",
                          "launchEditor", "readerVersion", "launchReader", "editorMinShell",
                          "readerMinShell", "analyticsUserId"}) {
    EXPECT_FALSE(preferences.isMember(key)) << key;
  }
  EXPECT_TRUE(g_fileSystem->IsDirectory(files_ / "Backup"));
  // Defaults filled in by a read are never written back.
  EXPECT_FALSE(g_fileSystem->Exists(files_ / "preferences.json"));
}

// Worked cases: {"skin": ""} has a member, so the empty skin becomes "VexaBlue". Unparsable text
// and a top-level array both read as an empty object, giving "Light". The string "false" is kept
// as text.
TEST_F(UserPreferenceStoreTest, StoredValuesAndTheSkinDefault) {
  const struct {
    std::string file;
    std::string skin;
    bool backups;
  } cases[] = {
      {"{\"skin\": \"\"}", "VexaBlue", true},
      {"{\"autoBackupEnabled\": false}", "VexaBlue", false},
      {"{\"skin\": \"Dark\", \"autoBackupEnabled\": \"false\"}", "Dark", false},
      {"{}", "Light", true},
      {"{ not json", "Light", true},
      {"[\"skin\"]", "Light", true},
  };
  for (const auto& c : cases) {
    WritePreferences(c.file);
    // A new store per case, because store_ would keep its first load cached.
    UserPreferenceStore store;
    const Json::Value preferences = store.GetPreferences();
    EXPECT_EQ(preferences["skin"], c.skin) << c.file;
    EXPECT_EQ(PreferenceValueText(preferences["autoBackupEnabled"]), c.backups ? "true" : "false")
        << c.file;
  }
}

TEST_F(UserPreferenceStoreTest, SaveWritesTheStyledFileAndTellsObserversInOrder) {
  std::vector<std::string> told;
  // Inserted as "b" then "a"; the map still calls "a" first.
  store_.m_preferenceObservers["b"] = [&told] { told.push_back("b"); };
  store_.m_preferenceObservers["a"] = [&told] { told.push_back("a"); };
  Json::Value root;
  root["skin"] = "Dark";
  // Save writes any root it is given, unlisted keys included.
  root["list"].append(1);
  root["list"].append("x");
  store_.Save(root);
  // The styled writer indents by three spaces and sorts members by name.
  EXPECT_EQ(PreferencesText(), "{\n   \"list\" : [ 1, \"x\" ],\n   \"skin\" : \"Dark\"\n}\n");
  EXPECT_EQ(told, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UserPreferenceStoreTest, SaveThatCannotReplaceTheFileLeavesItWhole) {
  WritePreferences("{\"skin\": \"Dark\"}");
  const int* saves = CountSaves();
  // Others may read and write the file but not replace it: a save that
  // truncated and rewrote it in place would get through.
  VXWINScopedHandle holder(CreateFileW(Utf8ToWide(files_ / "preferences.json").c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(holder.Get(), INVALID_HANDLE_VALUE);
  // The write fails silently, and the observers are still told once.
  store_.SetString("skin", "Light");
  holder.Reset();
  EXPECT_EQ(*saves, 1);
  EXPECT_EQ(PreferencesText(), "{\"skin\": \"Dark\"}");
  // The save cleared the cache, so this read reloads the untouched file.
  EXPECT_EQ(store_.GetPreferences()["skin"], "Dark");
}

TEST_F(UserPreferenceStoreTest, SetStringRoundTripsThroughTheFile) {
  const int* saves = CountSaves();
  store_.SetString("editorVersion", "3.2.1");
  EXPECT_EQ(*saves, 1);
  EXPECT_EQ(ParseJsonText(PreferencesText())["editorVersion"], "3.2.1");

  UserPreferenceStore reloaded;
  EXPECT_EQ(reloaded.GetPreferences()["editorVersion"], "3.2.1");
  // The fresh store loaded "Light" from the file; computing it would give "VexaBlue", because the
  // file now has members.
  EXPECT_EQ(reloaded.GetPreferences()["skin"], "Light") << "the default was saved with the key";

  EXPECT_EQ(store_.GetPreferences()["editorVersion"], "3.2.1");
  // Written behind the store's back; store_ does not reload, because no save has run since its
  // last load.
  WritePreferences("{\"editorVersion\": \"4.0.0\"}");
  EXPECT_EQ(store_.GetPreferences()["editorVersion"], "3.2.1") << "cached until the next save";
}

// The update check reads the preferences on its own thread while the UI
// thread saves.
TEST_F(UserPreferenceStoreTest, ReadsFromAnotherThreadWhileSaving) {
  std::atomic<bool> done{false};
  std::atomic<int> incomplete{0};
  std::thread reader([&] {
    while (!done) {
      const Json::Value preferences = store_.GetPreferences();
      // A snapshot is counted as incomplete if it has fewer than the 11 defaulted members or has
      // lost a default, which a read seeing a half-built cache would show.
      if (preferences.size() < 11 || preferences["thousandsSeparator"] != "Comma") ++incomplete;
    }
  });
  // Each SetString reads, changes one key and saves, so the reader keeps running into fresh
  // reloads.
  for (int i = 0; i < 20; ++i) store_.SetString("editorVersion", std::to_string(i));
  done = true;
  reader.join();
  EXPECT_EQ(incomplete, 0);
  // The last of the 20 values, "0" through "19".
  EXPECT_EQ(store_.GetPreferences()["editorVersion"], "19");
}

// Reads that keep the file open a while, like a slow disk does.
class SlowReadingUserData : public ScratchUserDataFileSystem {
 public:
  std::string ReadTextFile(const std::string& path, bool* ok) override {
    // Holds a second handle open for 5 ms before the real read, widening the window in which a
    // save would meet an open file.
    const std::ifstream held(std::filesystem::path(Utf8ToWide(path)), std::ios::binary);
    Sleep(5);
    return ScratchUserDataFileSystem::ReadTextFile(path, ok);
  }
};

// A load on the update check's thread holds the file open, and a file open
// for reading cannot be replaced: no save may run into such a load.
TEST(UserPreferenceStoreThreadsTest, SavesWhileAnotherThreadLoadsAllReachTheFile) {
  SlowReadingUserData files;
  // A plain TEST: this local store is used directly, and the global is not swapped.
  UserPreferenceStore store;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) store.GetPreferences();
  });
  int lost = 0;
  for (int i = 0; i < 20; ++i) {
    Json::Value root;
    root["editorVersion"] = std::to_string(i);
    store.Save(root);
    bool ok = false;
    // Read through the base class, so the check itself does not hold the file open.
    const std::string text =
        files.ScratchUserDataFileSystem::ReadTextFile(files / "preferences.json", &ok);
    // A save that met an open file would leave an older value here.
    if (ParseJsonText(text)["editorVersion"] != std::to_string(i)) ++lost;
  }
  done = true;
  reader.join();
  EXPECT_EQ(lost, 0);
}

TEST_F(UserPreferenceStoreTest, UnlistedKeyThrowsAndWritesNothing) {
  const int* saves = CountSaves();
  try {
    store_.SetString("notAKey", "x");
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(),
                 "Attempting to set preference value for key notAKey which is not listed in "
                 "m_preferenceKeys");
  }
  // "Skin" differs in case from the listed "skin", so it is unlisted too.
  EXPECT_THROW(SetBoolPreference(true, "Skin"), std::runtime_error);
  EXPECT_EQ(*saves, 0);
  // Since nothing was saved, the file was never created.
  EXPECT_FALSE(g_fileSystem->Exists(files_ / "preferences.json"));
}

TEST_F(UserPreferenceStoreTest, BoolPreferencesFromEveryStoredForm) {
  // Worked values: "2.5" and "12abc" read as 2 and 12, which is true; "-3" is not above 0; "True"
  // is not "true" and has no digits; "99999999999" exceeds 32 bits. [1] and null have empty text,
  // and a missing key reads as null, so all give false.
  WritePreferences(
      "{\"t1\": true, \"t2\": \"true\", \"t3\": \"1\", \"t4\": \"2.5\", \"t5\": \"12abc\","
      " \"t6\": 3, \"f1\": false, \"f2\": \"false\", \"f3\": \"0\", \"f4\": \"-3\","
      " \"f5\": \"abc\", \"f6\": \"True\", \"f7\": \"99999999999\", \"f8\": [1], \"f9\": null}");
  for (const char* key : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
    EXPECT_TRUE(GetBoolPreference(key)) << key;
  }
  for (const char* key : {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "missing"}) {
    EXPECT_FALSE(GetBoolPreference(key)) << key;
  }

  SetBoolPreference(false, "autoCheckUpdates");
  // SetBoolPreference stores the string "false", not a JSON boolean.
  EXPECT_EQ(store_.GetPreferences()["autoCheckUpdates"], "false");
  EXPECT_FALSE(GetBoolPreference("autoCheckUpdates"));
}

TEST_F(UserPreferenceStoreTest, SetAutoCloseScrivenerStoresBooleansInOneSave) {
  const int* saves = CountSaves();
  SetAutoCloseScrivener(true);
  EXPECT_EQ(*saves, 1);
  const Json::Value file = ParseJsonText(PreferencesText());
  // Unlike SetBoolPreference, this stores real JSON booleans.
  EXPECT_EQ(file["autoCloseScrivener"], true);
  EXPECT_EQ(file["autoCloseScrivenerRequested"], true);
}

class StoreWithServicesTest : public UserPreferenceStoreTest {
 protected:
  StoreWithServicesTest() {
    UserPreferenceServices services;
    // Each service records its call in calls_. The managers handed back point at fixture members
    // and have no-op deleters, so the store never frees them.
    services.makeBackupManager = [this](const std::string& location, const std::string& special,
                                        bool enabled) {
      calls_.push_back("backup " + location + " " + special + " " + (enabled ? "on" : "off"));
      backups_.enabled = enabled;
      return InjectedOwner<BackupManager>(&backups_, [](BackupManager*) {});
    };
    services.setBackupsEnabled = [this](BackupManager& manager, bool enabled) {
      calls_.push_back(std::string("enable ") + (enabled ? "on" : "off"));
      manager.enabled = enabled;
    };
    services.makeTemplateManager = [this](const std::string& folder) {
      calls_.push_back("templates " + folder);
      return InjectedOwner<CustomTemplateManager>(&templates_, [](CustomTemplateManager*) {});
    };
    services.templateIndex = [](const CustomTemplateManager&) {
      return ParseJsonText("[{\"label\": \"Mine\"}]");
    };
    // Records whether both managers already exist, which checks that Start makes them first.
    services.applyDownloadedBundles = [this] {
      calls_.push_back(std::string("bundles ") +
                       (store_.m_backupManager && store_.m_templateManager ? "after" : "before"));
    };
    services.editorVersionAtLeast320 = [this] { return current_; };
    services.listEmbeddedArchiveEntries = [this](const std::string& archive) {
      calls_.push_back("list " + archive);
      return listing_;
    };
    // Writes "partial" into the target first, then the whole content only when extractSucceeds_ is
    // set, so a failed extraction leaves a truncated file behind.
    services.extractEmbeddedArchiveEntry = [this](const std::string& archive,
                                                  const std::string& file,
                                                  const std::string& block,
                                                  const std::string& destination) {
      calls_.push_back("extract " + archive + " " + file + " " + block);
      extractedTo_ = destination;
      std::ofstream(std::filesystem::path(Utf8ToWide(destination)), std::ios::binary)
          << "partial";
      if (!extractSucceeds_) return false;
      return g_fileSystem->WriteTextFile(destination, "example " + file);
    };
    store_.SetServices(std::move(services));
  }

  std::vector<std::string> calls_;
  BackupManager backups_;
  CustomTemplateManager templates_;
  // Chooses samples.idxar when true and samples_v31.idxar when false.
  bool current_ = true;
  bool extractSucceeds_ = true;
  std::string extractedTo_;
  // One entry in the samples block and one in the webapp block; only "Story.vexa" may be
  // extracted.
  std::string listing_ =
      "[{\"blockIdentifier\":\"samples\",\"fileIdentifier\":\"Story.vexa\",\"name\":\"Story\","
      "\"size\":10},{\"blockIdentifier\":\"webapp\",\"fileIdentifier\":\"index.html\","
      "\"name\":\"index.html\",\"size\":4}]\n";
};

TEST_F(StoreWithServicesTest, StartMakesTheManagersThenAppliesBundles) {
  // A stored false reaches the backup manager as "off".
  WritePreferences("{\"autoBackupEnabled\": false}");
  store_.Start();
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "backup " + (files_ / "Backup") + " " + (files_ / "SpecialBackup") + " off",
                        "templates " + (files_ / "Templates"), "bundles after"}));
  // After Start, SpecialBackup exists as a folder.
  EXPECT_TRUE(g_fileSystem->IsDirectory(files_ / "SpecialBackup"));
  EXPECT_EQ(store_.m_backupManager.get(), &backups_);
  EXPECT_EQ(store_.m_templateManager.get(), &templates_);
}

TEST_F(StoreWithServicesTest, ValuesOfTheWrongTypeDoNotStopStartUp) {
  // A file where a folder is needed, used by the last case.
  ASSERT_TRUE(g_fileSystem->WriteTextFile(files_ / "in-the-way", ""));
  const struct {
    std::string file;
    std::string location;
    bool enabled;
  } cases[] = {
      {"{\"autoBackupLocation\": {\"a\": 1}, \"autoBackupEnabled\": [true]}", files_ / "Backup",
       true},
      {"{\"autoBackupLocation\": [], \"autoBackupEnabled\": \"false\"}", files_ / "Backup", false},
      {"{\"autoBackupEnabled\": 2}", files_ / "Backup", true},
      {"{\"autoBackupLocation\": \"" + (files_ / "in-the-way/Backup") + "\"}",
       files_ / "in-the-way/Backup", true},
  };
  for (const auto& c : cases) {
    // Save clears the cache, so Start reads this case's file.
    store_.Save(ParseJsonText(c.file));
    calls_.clear();
    ASSERT_NO_THROW(store_.Start()) << c.file;
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_[0], "backup " + c.location + " " + (files_ / "SpecialBackup") + " " +
                             (c.enabled ? "on" : "off"))
        << c.file;
  }
}

// A file where one of the store's folders belongs: the program still starts,
// the managers get the folder's usual path (their writes there fail), the
// stored default keeps its value, and the output says which folder and why.
TEST_F(StoreWithServicesTest, AFileWhereAFolderBelongsDoesNotStopStartUp) {
  for (const std::string name : {"Backup", "SpecialBackup", "Templates"}) {
    SCOPED_TRACE(name);
    // Recursive removal clears the folder, which may hold files from earlier iterations.
    g_fileSystem->RemoveDirectoryRecursively(files_ / name);
    ASSERT_TRUE(g_fileSystem->WriteTextFile(files_ / name, "not a folder"));
    calls_.clear();

    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(store_.Start());
    const std::string output = testing::internal::GetCapturedStdout();

    // All three managers and the bundles step still run, with the folders' usual paths.
    EXPECT_EQ(calls_, (std::vector<std::string>{
                          "backup " + (files_ / "Backup") + " " + (files_ / "SpecialBackup") + " on",
                          "templates " + (files_ / "Templates"), "bundles after"}));
    // The stored default keeps the Backup path even when that path is a file.
    EXPECT_EQ(store_.GetPreferences()["autoBackupLocation"], files_ / "Backup");
    EXPECT_NE(output.find("The folder \"" + name + "\" cannot be made: "), std::string::npos)
        << output;
    bool ok = false;
    // The file standing in the folder's place is not overwritten.
    EXPECT_EQ(g_fileSystem->ReadTextFile(files_ / name, &ok), "not a folder");
    EXPECT_TRUE(g_fileSystem->RemoveItem(files_ / name));
  }
}

// The per-user folder itself is a file: nothing can be kept, so the program
// runs on the defaults without the managers that would write there, and the
// lists the page asks for are empty.
TEST_F(StoreWithServicesTest, APerUserFolderThatIsAFileLeavesTheDefaultsAndKeepsNothing) {
  // Reports a per-user folder whose path is already a file, so every attempt to create it fails.
  class UserFolderIsAFile : public ScratchUserDataFileSystem {
   public:
    UserFolderIsAFile() { WriteTextFile(Folder(), "not a folder"); }
    std::string UserDataDirectory() override {
      CreateDirectories(Folder());
      return Folder();
    }
    std::string UserDataPath(const std::string& name) override {
      return UserDataDirectory() + "/" + name;
    }
    std::string Folder() const { return *this / "Vexa Timeline"; }
  } blocked;
  // A recent-files list used in this test instead of g_recentFilesList.
  VXWINRecentFilesList recent;
  int told = 0;
  store_.m_tutorialObservers["w"] = [&told] { ++told; };

  testing::internal::CaptureStdout();
  Json::Value preferences;
  std::string example = "not asked";
  std::vector<std::string> recentFiles = {"not asked"};
  // Every call is expected to return normally even though nothing can be written.
  EXPECT_NO_THROW(preferences = store_.GetPreferences());
  EXPECT_NO_THROW(store_.SetString("skin", "Dark"));
  EXPECT_NO_THROW(store_.Start());
  const std::vector<std::string> startCalls = calls_;
  EXPECT_NO_THROW(example = ExtractExampleFile("Story.vexa"));
  EXPECT_NO_THROW(recent.AddRecentFile(blocked.Folder()));
  EXPECT_NO_THROW(recentFiles = recent.GetRecentFiles());
  EXPECT_NO_THROW(AppendCompletedTutorialStep("a"));
  const std::string output = testing::internal::GetCapturedStdout();

  EXPECT_EQ(preferences["skin"], "Light");
  // DefaultValue gives null without a per-user folder, so the key stays absent.
  EXPECT_FALSE(preferences.isMember("autoBackupLocation"));
  // Neither manager is made, because their folders are empty paths.
  EXPECT_EQ(startCalls, std::vector<std::string>{"bundles before"});
  EXPECT_EQ(example, "");
  // Kept for as long as the program runs.
  EXPECT_EQ(recentFiles, std::vector<std::string>{blocked.Folder()});
  EXPECT_EQ(ReadCompletedTutorialSteps(), "");
  // The observer is told even though the step could not be kept.
  EXPECT_EQ(told, 1);
  EXPECT_NE(output.find("The folder for the user's data cannot be made: "), std::string::npos)
      << output;
  bool ok = false;
  EXPECT_EQ(blocked.ReadTextFile(blocked.Folder(), &ok), "not a folder");
}

TEST_F(StoreWithServicesTest, ApplyFromWebAppCopiesListedKeysAndSwitchesBackups) {
  // Start first, so a backup manager exists for the switch checks.
  store_.Start();
  const int* saves = CountSaves();
  calls_.clear();
  store_.ApplyFromWebApp(ParseJsonText("{\"skin\": \"Dark\", \"notListed\": 1}"));
  EXPECT_EQ(*saves, 1);
  Json::Value file = ParseJsonText(PreferencesText());
  EXPECT_EQ(file["skin"], "Dark");
  EXPECT_FALSE(file.isMember("notListed"));
  EXPECT_EQ(file["autoBackupEnabled"], true);
  // autoBackupEnabled was not posted, so the manager is not touched.
  EXPECT_TRUE(calls_.empty());

  // true becomes false, a change; 15.5 is stored as posted, although the default is an integer.
  store_.ApplyFromWebApp(ParseJsonText("{\"autoBackupEnabled\": false, \"globalFontSize\": 15.5}"));
  EXPECT_EQ(calls_, std::vector<std::string>{"enable off"});
  EXPECT_FALSE(backups_.enabled);
  file = ParseJsonText(PreferencesText());
  EXPECT_EQ(file["globalFontSize"], 15.5);
  EXPECT_EQ(file["skin"], "Dark");

  // Posting the current value again makes no call, but it still saves, which gives three saves.
  store_.ApplyFromWebApp(ParseJsonText("{\"autoBackupEnabled\": false}"));
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_EQ(*saves, 3);
}

TEST_F(StoreWithServicesTest, PreferencesAndFileListsForTheWebApplication) {
  WritePreferences("{\"skin\": \"Dark\"}");
  const Json::Value preferences = DecodeBase64Json(store_.ToBase64Json());
  // The Base64 form decodes to exactly what GetPreferences returns.
  EXPECT_EQ(preferences, store_.GetPreferences());

  const std::string document = files_ / "Story One.vexa";
  ASSERT_TRUE(g_fileSystem->WriteTextFile(document, "doc"));
  g_recentFilesList->AddRecentFile(document);
  // Start makes the template manager, so templateIndex fills customTemplates.
  store_.Start();

  Json::Value lists = DecodeBase64Json(store_.FileListsToBase64Json());
  Json::Value expected;
  Json::Value& row = expected["recentFiles"][0];
  row["fullPath"] = document;
  row["displayPath"] = document.substr(0, document.rfind('/'));
  row["name"] = "Story One";
  expected["customTemplates"] = ParseJsonText("[{\"label\": \"Mine\"}]");
  expected["exampleFiles"] = ParseJsonText(listing_);
  EXPECT_EQ(lists, expected);
  // current_ is true, so the 3.2 archive's listing is used.
  EXPECT_EQ(calls_.back(), "list samples.idxar");

  current_ = false;
  // Listing text that cannot be parsed must give an empty exampleFiles array.
  listing_ = "not json";
  g_fileSystem->RemoveItem(document);
  lists = DecodeBase64Json(store_.FileListsToBase64Json());
  EXPECT_EQ(calls_.back(), "list samples_v31.idxar");
  EXPECT_EQ(lists["exampleFiles"], Json::Value(Json::arrayValue));
  // The test expects a recent file that no longer exists to be left out of the rows.
  EXPECT_EQ(lists["recentFiles"], Json::Value(Json::arrayValue));
}

TEST(RecentFileRowsTest, FolderAndNameOfEachPathInOrder) {
  // A forward-slash path, a backslash path and a path with no separator, whose displayPath is the
  // whole path.
  const Json::Value rows = RecentFileRows({"C:/Plans/Big Plan.vexa", "D:\\Old\\a.b.vexa", "Loose.vexa"});
  ASSERT_EQ(rows.size(), 3u);
  const char* const expected[][3] = {{"C:/Plans/Big Plan.vexa", "C:/Plans", "Big Plan"},
                                     {"D:\\Old\\a.b.vexa", "D:\\Old", "a.b"},
                                     {"Loose.vexa", "Loose.vexa", "Loose"}};
  for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]["fullPath"], expected[i][0]);
    EXPECT_EQ(rows[i]["displayPath"], expected[i][1]);
    EXPECT_EQ(rows[i]["name"], expected[i][2]);
  }
  EXPECT_EQ(RecentFileRows({}), Json::Value(Json::arrayValue));
}

TEST_F(StoreWithServicesTest, ExtractExampleFileWritesOnlyListedExamplesWhole) {
  const std::string destination = files_ / "Examples/Story.vexa";
  EXPECT_EQ(ExtractExampleFile("Story.vexa"), destination);
  EXPECT_EQ(calls_.back(), "extract samples.idxar Story.vexa samples");
  // The extractor wrote elsewhere, into the temporary file that was then moved into place.
  EXPECT_NE(extractedTo_, destination);
  bool ok = false;
  EXPECT_EQ(g_fileSystem->ReadTextFile(destination, &ok), "example Story.vexa");

  ASSERT_TRUE(g_fileSystem->WriteTextFile(destination, "the user's copy"));
  // The extractor now leaves a partial file and fails.
  extractSucceeds_ = false;
  EXPECT_EQ(ExtractExampleFile("Story.vexa"), "");
  EXPECT_EQ(g_fileSystem->ReadTextFile(destination, &ok), "the user's copy");
  // The user's copy survives, and the temporary file is gone.
  EXPECT_EQ(g_fileSystem->ListDirectory(files_ / "Examples", {}, false),
            std::vector<std::string>{destination});
  extractSucceeds_ = true;
  EXPECT_EQ(ExtractExampleFile("Story.vexa"), destination);
  EXPECT_EQ(g_fileSystem->ReadTextFile(destination, &ok), "example Story.vexa");

  ASSERT_TRUE(g_fileSystem->RemoveItem(destination));
  ASSERT_TRUE(g_fileSystem->RemoveItem(files_ / "Examples"));
  // A file where the Examples folder belongs makes the call fail before any extraction.
  ASSERT_TRUE(g_fileSystem->WriteTextFile(files_ / "Examples", "a file in the way"));
  EXPECT_EQ(ExtractExampleFile("Story.vexa"), "");

  calls_.clear();
  // A webapp entry, an unlisted name, names with separators or a colon, "..", and the empty name.
  for (const char* name : {"index.html", "Other.vexa", "../Story.vexa", "a/Story.vexa",
                           "..\\preferences.json", "C:Story.vexa", "..", ""}) {
    EXPECT_EQ(ExtractExampleFile(name), "") << name;
  }
  // None of these names reach the extractor; only the listing was asked for.
  for (const std::string& call : calls_) EXPECT_EQ(call.rfind("extract", 0), std::string::npos);
}

TEST(DateOrderTest, FirstDayBeforeFirstMonthMeansDayMonthYear) {
  const struct {
    const char* pattern;
    const char* order;
  } cases[] = {
      {"dd/MM/yyyy", "DayMonthYear"}, {"M/d/yyyy", "MonthDayYear"},
      {"yyyy-MM-dd", "MonthDayYear"}, {"d.M.yyyy", "DayMonthYear"},
      {"dd/MM", "MonthDayYear"},      {"", "MonthDayYear"},
  };
  // "dd/MM" lacks "y", so the default order applies even though d comes first.
  for (const auto& c : cases) EXPECT_EQ(DateOrderOfPattern(c.pattern), c.order) << c.pattern;
}

TEST_F(UserPreferenceStoreTest, CompletedTutorialStepsAppendAsPlainText) {
  int told = 0;
  store_.m_tutorialObservers["w"] = [&told] { ++told; };
  EXPECT_EQ(CompletedTutorialsFilePath(), files_ / "completedTutorials.json");
  EXPECT_EQ(ReadCompletedTutorialSteps(), "");
  AppendCompletedTutorialStep("a");
  EXPECT_EQ(ReadCompletedTutorialSteps(), "a");
  // Text is appended as given, so "b,c" adds two steps and repeats are kept.
  AppendCompletedTutorialStep("b,c");
  AppendCompletedTutorialStep("a");
  EXPECT_EQ(ReadCompletedTutorialSteps(), "a,b,c,a");
  // One observer call per append.
  EXPECT_EQ(told, 3);
}

TEST_F(UserPreferenceStoreTest, DelegateReadsTextFormsAndRemovesKeys) {
  WritePreferences("{\"editorVersion\": \"3.1.0\", \"launchEditor\": [1], \"tutorialSilenced\": true}");
  VXUserPreferenceDelegate& delegate = *g_userPreferenceDelegate;
  // Reported as present through the filled-in default, although the file lacks it.
  EXPECT_TRUE(delegate.HasKey("skin"));
  EXPECT_TRUE(delegate.HasKey("editorVersion"));
  EXPECT_FALSE(delegate.HasKey("readerVersion"));
  EXPECT_EQ(delegate.GetString("editorVersion"), "3.1.0");
  EXPECT_EQ(delegate.GetString("tutorialSilenced"), "true");
  // Numbers come back in their text form.
  EXPECT_EQ(delegate.GetString("globalFontSize"), "13");
  // An array has no text form, so the delegate gives the same empty string as for a missing key.
  EXPECT_EQ(delegate.GetString("launchEditor"), "");
  EXPECT_EQ(delegate.GetString("readerVersion"), "");

  const int* saves = CountSaves();
  // The delegate takes the value first and the key second.
  delegate.SetString("3.2.0", "readerVersion");
  EXPECT_EQ(delegate.GetString("readerVersion"), "3.2.0");
  delegate.RemoveKey("editorVersion");
  delegate.RemoveKey("notThere");
  // One save for the set and one for each removal, including the key that was not there.
  EXPECT_EQ(*saves, 3);
  EXPECT_FALSE(ParseJsonText(PreferencesText()).isMember("editorVersion"));
  // The delegate's SetString applies the same listed-key check and throws.
  EXPECT_THROW(delegate.SetString("x", "unlisted"), std::runtime_error);
}

}  // namespace
