/*
 * Exercises the attachment, link-picking and link-opening handlers through a real window. File
 * dialogs and message boxes are answered from scripts, and every open handed to the shell is
 * recorded. Each test posts a broadcast, then checks what the page heard, which paths reached the
 * shell, and which questions or alerts were shown, in order. The opening cases walk each kind of
 * link text through one handler. They check that shares and devices ask before the file system is
 * consulted, and that only files the shell could run as programs raise the file question.
 */
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "storage/failing_file_system_for_tests.h"
#include "storage/timeline_document.h"
#include "webapp/registered_file_type_for_tests.h"
#include "webapp/scripted_file_dialogs_for_tests.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/shell_open_recorder_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Initialised at namespace scope, so the runtime is installed during static initialisation, before
// any test runs.
const bool kRuntime = InstallTimelineWindowRuntime();

using Texts = std::vector<std::string>;

// Mirrors the handler's conversion of "/" to "\", so the paths expected at the shell can be built
// from the forward-slash paths the tests create.
std::string WindowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class TimelineControllerLinksTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }

  TimelineControllerTestPeer Peer() { return TimelineControllerTestPeer(controller_.get()); }

  // The "name|data" lines the page heard after posting `message`, data
  // base64-decoded.
  Texts Post(const std::string& message) {
    Texts heard;
    for (const auto& message_heard : HeardWhile(browser_, "post(" + message + ")"))
      heard.push_back(message_heard.first + "|" + message_heard.second);
    return heard;
  }
  // Posts a broadcast with one text member, quoted as a script literal, so values such as "..\A1"
  // reach the handler as written.
  Texts PostWithKey(const char* name, const char* key, const std::string& value) {
    return Post(std::string("{msg: 'nativeBroadcast:") + name + "', " + key + ": " +
                ToSingleQuotedScriptLiteral(value) + "}");
  }

  // The types the tests' files have open without a question.
  RegisteredFileType text_{L".txt"};
  // Like .txt, .png gets an open command, so these files raise no program question. The .vxnone
  // type used below has none.
  RegisteredFileType pictures_{L".png"};
  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

TEST_F(TimelineControllerLinksTest, PickedPicturesAndFilesBecomeAttachments) {
  // Attachments are stored in the working archives, which must exist first.
  ASSERT_TRUE(Peer().Document().CreateWorkingArchives());
  const std::string pictures = m_folders.UserDataPath("Pics");
  WriteRawFile(pictures + "/cat.png", "cat");
  WriteRawFile(pictures + "/dog.png", "dog");
  ShellOpenRecorder shell;
  ScriptedFileDialogs dialogs({"", pictures + "/cat.png", pictures + "/dog.png"});
  // The first dialog answer is a cancel, so nothing is stored and the page hears nothing.
  EXPECT_EQ(Texts{}, PostWithKey("BROWSE_TO_ADD_IMAGE", "attachmentId", "A1"));
  EXPECT_EQ(Texts{"nativeComms:ADD_IMAGE_BROWSE_RESULT|{\n   \"id\" : \"A1\",\n   \"name\" : "
                  "\"cat.png\",\n   \"path\" : \"vexaEmbedded://attachments/A1\"\n}\n"},
            PostWithKey("BROWSE_TO_ADD_IMAGE", "attachmentId", "A1"));
  // The same identifier again: the new file takes the old one's place.
  EXPECT_EQ(Texts{"nativeComms:ADD_ATTACHMENT_BROWSE_RESULT|{\n   \"id\" : \"A1\",\n   \"name\" : "
                  "\"dog.png\",\n   \"path\" : \"vexaEmbedded://attachments/A1\"\n}\n"},
            PostWithKey("BROWSE_TO_ADD_ATTACHMENT", "attachmentId", "A1"));
  // Opening A1 writes out the stored file, which now holds dog.png's bytes, and hands it to the
  // shell.
  EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", "A1"));
  ASSERT_EQ(1u, shell.Opened().size());
  EXPECT_EQ("dog", ReadRawFile(shell.Opened()[0]));

  // Both add handlers open a dialog. The image one offers the picture types, the attachment one
  // any file.
  ASSERT_EQ(3u, dialogs.Requests().size());
  EXPECT_EQ(L"Image Files", dialogs.Requests()[0].file_types[0].first);
  EXPECT_EQ(L"*.jpg;*.jpeg;*.png;*.gif;*.tiff;*.bmp", dialogs.Requests()[0].file_types[0].second);
  EXPECT_EQ(L"*.*", dialogs.Requests()[2].file_types[0].second);

  // A file that cannot be read is not stored and gets no answer.
  TakeOutput();
  // The picked file does not exist, so adding it fails: the error is logged and no reply is sent.
  dialogs.AddAnswer(pictures + "/gone.png");
  EXPECT_EQ(Texts{}, PostWithKey("BROWSE_TO_ADD_IMAGE", "attachmentId", "B2"));
  EXPECT_NE(std::string::npos, TakeOutput().find("Error: could not add attachment to file : "
                                                 "filepath = " + pictures + "/gone.png\n"));
}

TEST_F(TimelineControllerLinksTest, AnAttachmentIsWrittenOnceAndOpenedEachTime) {
  TimelineDocument& document = Peer().Document();
  ASSERT_TRUE(document.CreateWorkingArchives());
  const std::string sources = m_folders.UserDataPath("Sources");
  WriteRawFile(sources + "/notes", "stored");
  WriteRawFile(sources + "/tool", "MZ");
  // A name with "#", a space and "%20" must reach the shell literally, exactly as the path on
  // disk.
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "notes #1 %20.txt", sources + "/notes"));
  ASSERT_TRUE(document.AddAttachmentFromPath("R1", "tool.EXE", sources + "/tool"));

  ShellOpenRecorder shell;
  // Scripted answers for the two questions R1 raises below. A1 is a registered .txt and must use
  // neither of them.
  ScriptedMessageBoxes boxes({IDCANCEL, IDOK});
  EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", "A1"));
  const std::string written = controller_->WorkingCopyFolder() + "/A1/notes #1 %20.txt";
  // The shell gets the Windows form of the file written under the working folder.
  EXPECT_EQ(Texts{WindowsPath(written)}, shell.Opened());
  // The file on disk, changed by its program, is what opens next time.
  WriteRawFile(written, "edited");
  EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", "A1"));
  EXPECT_EQ((Texts{WindowsPath(written), WindowsPath(written)}), shell.Opened());
  // The second open did not overwrite the file, so the edit survives.
  EXPECT_EQ("edited", ReadRawFile(written));
  EXPECT_TRUE(boxes.Boxes().empty());

  // An identifier that climbs out of the working folder, or none stored.
  for (const std::string id : {"..\\A1", "../A1", "", "Z9"}) {
    EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", id));
  }
  EXPECT_EQ(2u, shell.Opened().size());

  // A program asks first: Cancel opens nothing, OK opens it.
  EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", "R1"));
  EXPECT_EQ(2u, shell.Opened().size());
  // The second question is answered OK, and the file opens.
  EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", "R1"));
  ASSERT_EQ(3u, shell.Opened().size());
  EXPECT_EQ(WindowsPath(controller_->WorkingCopyFolder() + "/R1/tool.EXE"), shell.Opened()[2]);
  ASSERT_EQ(2u, boxes.Boxes().size());
  EXPECT_EQ("Open File", boxes.Boxes()[0].caption);
  // The question names the same Windows path the shell received.
  EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find(shell.Opened()[2]));

  // So does a file the shell may try as a program: no extension, or one
  // that no program opens.
  ASSERT_TRUE(document.AddAttachmentFromPath("R2", "tool", sources + "/tool"));
  // "tool" has no extension and .vxnone has no open command, so both are treated as programs.
  ASSERT_TRUE(document.AddAttachmentFromPath("R3", "tool.vxnone", sources + "/tool"));
  for (const std::string id : {"R2", "R3"}) {
    // Each case gets one cancel, so the count of opens stays at three.
    ScriptedMessageBoxes refused({IDCANCEL});
    EXPECT_EQ(Texts{}, PostWithKey("OPEN_ATTACHMENT", "attachmentId", id));
    EXPECT_EQ(3u, shell.Opened().size()) << id;
    ASSERT_EQ(1u, refused.Boxes().size()) << id;
    EXPECT_EQ("Open File", refused.Boxes()[0].caption);
  }
}

TEST_F(TimelineControllerLinksTest, PickedLinksAreRelativeWhenThePageStoresThemSo) {
  const std::string added = "nativeComms:ADD_LINK_BROWSE_RESULT|";
  const auto Reply = [](const std::string& name, const std::string& link) {
    return "{\n   \"name\" : \"" + name + "\",\n   \"path\" : \"" + link + "\"\n}\n";
  };
  ScriptedFileDialogs dialogs;
  const auto Pick = [&](const std::string& path) {
    dialogs.AddAnswer(path);
    return Post("{msg: 'nativeBroadcast:BROWSE_TO_ADD_LINK'}");
  };
  // Turns the controller's relative storage on. The page hears no reply to a state change.
  EXPECT_EQ(Texts{}, Post("{msg: 'nativeBroadcast:APP_STATE_CHANGED', storeRelativePaths: true}"));
  // Untitled: no relative form yet.
  EXPECT_EQ(Texts{added + Reply("a.pdf", "local://C:/Docs/sub/a.pdf")}, Pick("C:/Docs/sub/a.pdf"));

  controller_->SetDocumentName("C:/Docs/t.vexa");
  EXPECT_EQ(Texts{added + Reply("a.pdf", "relative://" + Base64EncodeToString("sub/a.pdf"))},
            Pick("C:/Docs/sub/a.pdf"));
  EXPECT_EQ(Texts{added + Reply("b.pdf", "local://D:/b.pdf")}, Pick("D:/b.pdf"));
  // An empty answer is a cancelled dialog, so there is no reply.
  EXPECT_EQ(Texts{}, Pick(""));

  // With relative storage off, the same file stays absolute even though a relative form exists.
  EXPECT_EQ(Texts{}, Post("{msg: 'nativeBroadcast:APP_STATE_CHANGED', storeRelativePaths: false}"));
  EXPECT_EQ(Texts{added + Reply("a.pdf", "local://C:/Docs/sub/a.pdf")}, Pick("C:/Docs/sub/a.pdf"));

  dialogs.AddAnswer("C:/Pics/cat.png");
  EXPECT_EQ(Texts{"nativeComms:ADD_IMAGE_LINK_BROWSE_RESULT|" +
                  Reply("cat.png", "local://C:/Pics/cat.png")},
            Post("{msg: 'nativeBroadcast:BROWSE_TO_ADD_IMAGE_LINK'}"));
  // The image-link dialog offers picture types. The first request, for an ordinary link, offered
  // all files.
  EXPECT_EQ(L"Image Files", dialogs.Requests().back().file_types[0].first);
  EXPECT_EQ(L"All Files", dialogs.Requests()[0].file_types[0].first);
}

TEST_F(TimelineControllerLinksTest, OpeningALinkOpensOnlyWhatItShould) {
  const std::string docs = m_folders.UserDataPath("Docs");
  // The document lives in the Docs folder, so relative links resolve there. The .txt files open
  // silently, .exe and .js ask, and tool and data.vxnone ask because the shell may try them as
  // programs.
  controller_->SetDocumentName(docs + "/t.vexa");
  WriteRawFile(docs + "/present.txt", "");
  WriteRawFile(docs + "/a#1 %20.txt", "");
  WriteRawFile(docs + "/run.exe", "");
  WriteRawFile(docs + "/run.js", "");
  WriteRawFile(docs + "/tool", "MZ");
  WriteRawFile(docs + "/data.vxnone", "MZ");

  const std::string kAlert = "alert";
  const std::string kFileQuestion = "Open File";
  const std::string kLinkQuestion = "Open Link";
  const std::string present = WindowsPath(docs + "/present.txt");
  const std::string run = WindowsPath(docs + "/run.exe");
  // One row per link text: the answers scripted for any question, the paths the shell must
  // receive, the boxes shown in order, and a text each question must contain.
  const struct {
    std::string text;
    std::deque<int> answers;
    Texts opened;
    Texts boxes;  // captions, "alert" for the missing-file alert
    std::string named = "";  // what a question names
  } cases[] = {
      {"HTTP://x", {}, {"HTTP://x"}, {}},
      {"https://example.com/a?b#c", {}, {"https://example.com/a?b#c"}, {}},
      {"httpx:foo", {}, {}, {kAlert}},
      {"http:x", {}, {}, {kAlert}},
      {"mailto:someone@example.com", {}, {"mailto:someone@example.com"}, {}},
      {"MAILTO:", {}, {"MAILTO:"}, {}},
      {"local://" + docs + "/missing.txt", {}, {}, {kAlert}},
      {"local://" + docs + "/present.txt", {}, {present}, {}},
      {"Local://" + docs + "/present.txt", {}, {present}, {}},
      {"relative://" + Base64EncodeToString("present.txt"), {}, {present}, {}},
      {"relative://" + Base64EncodeToString("../Docs/present.txt"), {}, {present}, {}},
      {"relative://" + Base64EncodeToString("missing.txt"), {}, {}, {kAlert}},
      {"file:///" + docs + "/present.txt", {}, {present}, {}},
      {"file:///" + docs + "/missing.txt", {}, {}, {kAlert}},
      {"file:///" + docs + "/run.exe", {IDCANCEL}, {}, {kFileQuestion}, run},
      {"file:///" + docs + "/run.exe", {IDOK}, {run}, {kFileQuestion}, run},
      {"local://" + docs + "/run.js", {IDCANCEL}, {}, {kFileQuestion},
       WindowsPath(docs + "/run.js")},
      {docs + "/run.exe", {IDOK}, {run}, {kFileQuestion}, run},
      // Windows drops trailing dots and spaces, so this is run.exe too.
      {docs + "/run.exe. ", {IDCANCEL}, {}, {kFileQuestion}, run},
      // The shell may run a file without an extension, or of a type no
      // program opens, as a program.
      {docs + "/tool", {IDCANCEL}, {}, {kFileQuestion}, WindowsPath(docs + "/tool")},
      {"local://" + docs + "/tool", {IDOK}, {WindowsPath(docs + "/tool")}, {kFileQuestion},
       WindowsPath(docs + "/tool")},
      {"file:///" + docs + "/data.vxnone", {IDCANCEL}, {}, {kFileQuestion},
       WindowsPath(docs + "/data.vxnone")},
      {"ms-settings://x", {IDCANCEL}, {}, {kLinkQuestion}, "ms-settings://x"},
      {"ms-settings://x", {IDOK}, {"ms-settings://x"}, {kLinkQuestion}, "ms-settings://x"},
      // Windows paths: nothing in the name is read as part of a URL.
      {"local://" + docs + "/a#1 %20.txt", {}, {WindowsPath(docs + "/a#1 %20.txt")}, {}},
      {docs + "/present.txt", {}, {present}, {}},
      {"", {}, {}, {kAlert}},
  };
  // Two traced rows. "httpx:foo" is no web address and has no "://" after its letters, so it is
  // taken as a path; that path does not exist, so it gets the missing-file alert. "run.exe. "
  // loses its trailing dot and space, reads as exe and asks, and its question contains run.exe's
  // path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh recorder and fresh scripted boxes for each case, so each case's opens and boxes are
    // counted on their own.
    ShellOpenRecorder shell;
    ScriptedMessageBoxes boxes(c.answers);
    EXPECT_EQ(Texts{}, PostWithKey("OPEN_EXTERNAL_LINK", "path", c.text));
    EXPECT_EQ(c.opened, shell.Opened());
    Texts captions;
    for (const ScriptedMessageBoxes::Box& box : boxes.Boxes()) {
      // The missing-file alert is recognised by caption and text together. Any other box is a
      // question and must name the link or the path.
      if (box.caption == "Could not open file" &&
          box.text == "There is no file at the path specified") {
        captions.push_back(kAlert);
      } else {
        captions.push_back(box.caption);
        EXPECT_NE(std::string::npos, box.text.find(c.named)) << box.text;
      }
    }
    EXPECT_EQ(c.boxes, captions);
  }

  // An untitled document resolves nothing.
  controller_->ClearDocumentName();
  ShellOpenRecorder shell;
  ScriptedMessageBoxes boxes;
  PostWithKey("OPEN_EXTERNAL_LINK", "path", "relative://" + Base64EncodeToString("present.txt"));
  EXPECT_TRUE(shell.Opened().empty());
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Could not open file", boxes.Boxes()[0].caption);
}

TEST_F(TimelineControllerLinksTest, LinksOfLongWordsAreAnsweredAtOnce) {
  const std::string run(6000, 'a');
  std::string words;
  while (words.size() < 360000) words += std::string(3000, 'w') + " ";
  const struct {
    std::string text;
    std::string caption;
  } cases[] = {
      {run, "Could not open file"},
      {run + "://x", "Open Link"},
      {"svn+ssh.x-y://" + run, "Open Link"},
      {words, "Could not open file"},
      {words + "x://y", "Could not open file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    ShellOpenRecorder shell;
    // Scheme questions are cancelled. Every case must show exactly one box and open nothing.
    ScriptedMessageBoxes boxes({IDCANCEL});
    EXPECT_EQ(Texts{}, PostWithKey("OPEN_EXTERNAL_LINK", "path", c.text));
    EXPECT_TRUE(shell.Opened().empty());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(c.caption, boxes.Boxes()[0].caption);
  }
}

TEST_F(TimelineControllerLinksTest, LinksToSharesAndDevicesAskBeforeAnythingTouchesThem) {
  // With the C++ escapes read, this is \\host\share\doc.txt.
  const std::string share = "\\\\host\\share\\doc.txt";
  // A file URL with a host becomes //host/... and is named in Windows form, and %20 in it is
  // decoded to a space. The long UNC and device forms already begin with two separators.
  const struct {
    std::string text;
    std::string named;  // what the question names
  } cases[] = {
      {share, share},
      {"//host/share/doc.txt", share},
      {"file://host/share/doc.txt", share},
      {"FILE://host/share/doc%20one.txt", "\\\\host\\share\\doc one.txt"},
      {"local://" + share, share},
      {"\\\\?\\UNC\\host\\share\\doc.txt", "\\\\?\\UNC\\host\\share\\doc.txt"},
      {"\\\\.\\COM1", "\\\\.\\COM1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // tested collects each path the Exists hook is asked about. Cancelling the question must leave
    // it empty.
    FailingFileSystem files;
    Texts tested;
    files.throwOnExists = [&](const std::string& path) {
      tested.push_back(path);
      return false;
    };
    ShellOpenRecorder shell;
    ScriptedMessageBoxes boxes({IDCANCEL});
    EXPECT_EQ(Texts{}, PostWithKey("OPEN_EXTERNAL_LINK", "path", c.text));
    EXPECT_EQ(Texts{}, shell.Opened());
    EXPECT_EQ(Texts{}, tested);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Open Link", boxes.Boxes()[0].caption);
    EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find(c.named)) << boxes.Boxes()[0].text;
  }

  // Agreed to, the path is tested and opened as any other: here a local
  // file by its device path.
  const std::string docs = m_folders.UserDataPath("Docs");
  WriteRawFile(docs + "/present.txt", "");
  // A device path to a local file starts with two separators, so it asks too. Once agreed to, the
  // file exists and opens, and .txt raises no file question, so there is one box in all.
  const std::string device = "\\\\?\\" + WindowsPath(docs + "/present.txt");
  ShellOpenRecorder shell;
  ScriptedMessageBoxes boxes({IDOK});
  PostWithKey("OPEN_EXTERNAL_LINK", "path", device);
  EXPECT_EQ(Texts{device}, shell.Opened());
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Open Link", boxes.Boxes()[0].caption);
}

}  // namespace
}  // namespace vexatimeline
