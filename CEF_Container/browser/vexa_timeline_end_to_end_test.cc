// A document's round trip through the whole program: started with a
// document on its command line, the program opens it, a page edits it and
// saves, and the program ends, leaving the edited document on disk.
//
// The page is the placeholder web application with a scenario script,
// installed as a downloaded editor bundle, signed with the test update key
// that this build of the program trusts (VexaTimelineWithTestKey). The
// per-user folders belong to the Wine prefix, so the test runs alone and
// puts back what it changes there.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CEF_Container/browser/testing/program_run_for_tests.h"
#include "network/bundle_updater.h"
#include "network/update_signing_for_tests.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/recent_files_list.h"
#include "storage/document_layout.h"
#include "storage/indexed_archive.h"
#include "storage/indexed_archive_for_tests.h"
#include "storage/scratch_folder_for_tests.h"
#include "storage/timeline_document.h"

namespace vexatimeline {
namespace {

const DWORD kRoundTripTimeoutMs = 120000;

const char kAttachmentId[] = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
const char kAttachmentTitle[] = "picture.png";
const char kAttachmentBytes[] = "\x89PNG\r\n\x1a\n not really a picture";

// The document as the fixture holds it, and as the scenario pushes it: the
// page's JSON.stringify keeps the members' order and writes no spaces.
std::string DocumentText(const std::string& title) {
  return std::string("{\"fileVersion\":14,\"title\":\"") + title +
         "\",\"events\":[{\"id\":\"E1\",\"attachments\":[{\"guid\":\"" + kAttachmentId +
         "\",\"title\":\"" + kAttachmentTitle + "\"}]}]}";
}
const char kEditedTitle[] = "Edited end to end \xc3\xa9";

// Runs after the placeholder's own script: once the document arrives it
// edits the title, pushes the text, saves and leaves.
const char kScenarioScript[] = R"JS(
(function () {
  'use strict';
  var alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  function decodeBase64(text) {
    var bytes = [], bits = 0, value = 0;
    for (var i = 0; i < text.length; ++i) {
      var digit = alphabet.indexOf(text.charAt(i));
      if (digit < 0) continue;
      value = (value << 6) | digit;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes.push((value >> bits) & 0xff);
      }
    }
    return bytes;
  }
  function decodeUtf8(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) {
      var b = bytes[i];
      if (b < 0x80) {
        text += String.fromCharCode(b);
      } else if (b < 0xe0) {
        text += String.fromCharCode(((b & 0x1f) << 6) | (bytes[++i] & 0x3f));
      } else {
        var second = bytes[++i] & 0x3f;
        text += String.fromCharCode(((b & 0x0f) << 12) | (second << 6) | (bytes[++i] & 0x3f));
      }
    }
    return text;
  }

  var receive = window.nativeCommsReceiver;
  var edited = false;
  window.nativeCommsReceiver = function (name, data, source) {
    receive(name, data, source);
    if (name !== 'nativeComms:DATA_FROM_NATIVE' || edited) return;
    edited = true;
    var native = window.CefContainerInterface;
    try {
      var document = JSON.parse(decodeUtf8(decodeBase64(data)));
      document.title = 'Edited end to end \u00e9';
      var json = JSON.stringify(document);
      native.postMessage({msg: 'nativeBroadcast:CONSOLE_LOG', log: 'scenario pushes ' + json});
      native.postMessage({msg: 'nativeBroadcast:PUSH_DATA_TO_NATIVE', actionType: 'edit',
                          json: json, syncEnabled: false, syncPath: '',
                          storeRelativePaths: false});
      native.postMessage({msg: 'nativeBroadcast:FILE_SAVE'});
      native.postMessage({msg: 'nativeBroadcast:FILE_EXIT'});
    } catch (e) {
      native['js-to-cef::JS_ERROR_HANDLER'](String(e));
    }
  };
})();
)JS";

std::string SourceFile(const std::string& name) {
  return ReadRawFile(BuildMachinePath(VX_TEST_SOURCE_DIR "/../resources/webapp/" + name));
}

class VexaTimelineEndToEndTest : public ::testing::Test {
 protected:
  VexaTimelineEndToEndTest()
      : preferences_(g_fileSystem->UserDataDirectory() + "/preferences.json"),
        recent_files_(g_fileSystem->UserDataDirectory() + "/recentFiles.xml"),
        placement_(g_fileSystem->UserDataDirectory() + "/windowPlacement.json"),
        settings_(g_fileSystem->UserDataPath("Settings") + "/settings.json"),
        backup_index_(g_fileSystem->UserDataDirectory() + "/Backup/index.json"),
        backups_(g_fileSystem->UserDataDirectory() + "/Backup"),
        special_backups_(g_fileSystem->UserDataDirectory() + "/SpecialBackup") {}

  void SetUp() override {
    // The update check reaches no server; no crash is left to recover.
    ASSERT_TRUE(g_fileSystem->WriteTextFile(
        g_fileSystem->UserDataPath("Settings") + "/settings.json",
        "{\"AccountServerBaseUrl\": \"http://127.0.0.1:9\"}\n"));
    g_fileSystem->RemoveDirectoryRecursively(g_fileSystem->UserDataPath("Autosave"));
  }

  void TearDown() override {
    if (!bundle_path_.empty()) g_fileSystem->RemoveItem(bundle_path_);
    g_fileSystem->RemoveItem(g_fileSystem->UserDataPath("Cache") + "/scenario.idxar");
  }

  // The fixture: a document of file version 14 with one attachment.
  std::string WriteFixture(const ScratchFolder& folder) {
    TimelineDocument document(folder / "working");
    g_fileSystem->CreateDirectories(folder / "working");
    EXPECT_TRUE(document.CreateWorkingArchives());
    WriteRawFile(folder / kAttachmentTitle, std::string(kAttachmentBytes, sizeof kAttachmentBytes - 1));
    EXPECT_TRUE(document.AddAttachmentFromPath(kAttachmentId, kAttachmentTitle, folder / kAttachmentTitle));
    const std::string path = folder / "Plan.vexa";
    EXPECT_TRUE(document.SaveToDocument(DocumentText("Before"), path));
    return path;
  }

  // Installs the placeholder page with the scenario as the downloaded
  // editor bundle, newer than the program, so that it serves.
  void InstallScenarioBundle() {
    std::string index = SourceFile("index.html");
    const size_t head_end = index.find("</head>");
    ASSERT_NE(std::string::npos, head_end);
    index.insert(head_end, "<script src=\"js/scenario.js\"></script>\n");
    std::map<std::string, std::string> files = {
        {"index.html", index},
        {"js_app.js", SourceFile("js/app.js")},
        {"appVersion.json", "{\"appVersion\":\"99.0.0\",\"fileVersion\":14}"},
    };
    // The signature names the file; a name it would make unusable (a "/"
    // in the base64 text) is avoided by a different comment in the script.
    const std::string unsigned_path = g_fileSystem->UserDataPath("Cache") + "/scenario.idxar";
    for (int variant = 0; bundle_path_.empty() && variant < 100; ++variant) {
      files["js_scenario.js"] = std::string(kScenarioScript) + "// " + std::to_string(variant) + "\n";
      ASSERT_TRUE(IndexedArchive::Create(unsigned_path, {"webapp"}));
      for (const auto& file : files) {
        ASSERT_TRUE(IndexedArchive::CopyWithFile(unsigned_path, unsigned_path + ".new",
                                                 {"webapp", file.first},
                                                 archive_for_tests::Data(file.second, file.first)));
        ASSERT_TRUE(g_fileSystem->MoveItem(unsigned_path + ".new", unsigned_path));
      }
      const std::string signature = SignWithTestUpdateKey(ReadRawFile(unsigned_path));
      const std::string name =
          "editor_99.0.0_" + Base64EncodeToString(signature.data(), signature.size()) + ".idxar";
      if (!IsBundleFileName(name)) continue;
      bundle_name_ = name;
      bundle_path_ = BundleFilePath(name);
      ASSERT_TRUE(g_fileSystem->MoveItem(unsigned_path, bundle_path_));
    }
    ASSERT_FALSE(bundle_path_.empty());
    ASSERT_TRUE(g_fileSystem->WriteTextFile(
        g_fileSystem->UserDataDirectory() + "/preferences.json",
        "{\"launchEditor\": \"" + bundle_name_ + "\", \"editorVersion\": \"99.0.0\"}\n"));
  }

  KeptFile preferences_;
  KeptFile recent_files_;
  KeptFile placement_;
  KeptFile settings_;
  KeptFile backup_index_;
  KeptFolder backups_;
  KeptFolder special_backups_;
  std::string bundle_name_;
  std::string bundle_path_;
};

TEST_F(VexaTimelineEndToEndTest, ADocumentEditedInThePageIsSavedWholeAndTheProgramEnds) {
  ScratchFolder folder;
  const std::string document = WriteFixture(folder);
  InstallScenarioBundle();

  ProgramRun run(VX_TIMELINE_PROGRAM, "\"" + BuildMachinePath(document) + "\"");
  ASSERT_TRUE(run.started());
  ASSERT_EQ(0, run.ExitCode(kRoundTripTimeoutMs)) << run.Output();
  const std::string edited = DocumentText(kEditedTitle);
  EXPECT_NE(std::string::npos, run.Output().find("scenario pushes " + edited)) << run.Output();

  // The pushed text, byte for byte, and the attachment as it was.
  EXPECT_TRUE(IndexedArchive::IsValidDocument(document));
  EXPECT_EQ(edited, archive_for_tests::Text(
                        IndexedArchive::ReadFile(document, {kTimelineBlock, kTimelineFile})));
  EXPECT_EQ(std::string(kAttachmentBytes, sizeof kAttachmentBytes - 1),
            archive_for_tests::Text(
                IndexedArchive::ReadFile(document, {kAttachmentsBlock, kAttachmentId})));
  const std::vector<IndexedArchiveFileInfo> attachments = IndexedArchive::ListAttachments(document);
  ASSERT_EQ(1u, attachments.size());
  EXPECT_EQ(kAttachmentTitle, attachments[0].title);

  // Nothing of the save or of autosave is left behind.
  EXPECT_EQ(std::vector<std::string>{}, FilesMatching(folder.Path(), "vx~*.tmp"));
  EXPECT_EQ(std::vector<std::string>{},
            FilesMatching(g_fileSystem->UserDataPath("Autosave"), "*.*"));

  VXWINRecentFilesList recent_files;
  const std::vector<std::string> paths = recent_files.GetRecentFiles();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(CSTR_EQUAL, CompareStringOrdinal(Utf8ToWide(BuildMachinePath(paths[0])).c_str(), -1,
                                             Utf8ToWide(BuildMachinePath(document)).c_str(), -1,
                                             TRUE))
      << paths[0];
}

}  // namespace
}  // namespace vexatimeline
