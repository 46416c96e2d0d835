/*
 * Drives the import, export and link-conversion handlers through a real window. Each test posts a
 * broadcast from the page, answers the file dialogs and message boxes from scripts, then checks
 * what the page heard back and what landed on disk. Dialog answers are used one per handler that
 * opens a dialog, in order, and "" stands for a cancelled dialog. Link conversions set the
 * document name first, because relative forms are measured from the document's folder.
 */
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/encoding_utilities.h"
#include "platform/raw_files_for_tests.h"
#include "platform/win_scoped_handle.h"
#include "storage/timeline_document.h"
#include "webapp/scripted_file_dialogs_for_tests.h"
#include "webapp/scripted_message_boxes_for_tests.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Initialised at namespace scope, so the runtime is installed during static initialisation, before
// any test runs. The value itself is not read here.
const bool kRuntime = InstallTimelineWindowRuntime();

// The message names the handlers send back. A handler that sends nothing leaves an empty
// HeardList, which is how the tests tell that no reply was sent at all.
const char kImported[] = "nativeComms:IMPORT_CSV_DATA";
const char kRelativeResult[] = "nativeComms:CONVERT_LINKS_TO_RELATIVE_RESULT";
const char kAbsoluteResult[] = "nativeComms:CONVERT_LINKS_TO_ABSOLUTE_RESULT";

using HeardList = std::vector<std::pair<std::string, std::string>>;

// Each test gets a freshly opened window, plus an "Out" folder under the user data path for the
// files it writes and reads.
class TimelineControllerImportExportTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    controller_ = OpenWindow();
    // An ASSERT in SetUp ends the test before its body runs, so no test works on a window whose
    // page never loaded.
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
    out_ = m_folders.UserDataPath("Out");
  }

  TimelineControllerTestPeer Peer() { return TimelineControllerTestPeer(controller_.get()); }

  // What the page heard after posting `message` (a script object literal).
  HeardList Post(const std::string& message) {
    return HeardWhile(browser_, "post(" + message + ")");
  }
  HeardList Import() { return Post("{msg: 'nativeBroadcast:FILE_IMPORT_CSV'}"); }
  // Builds the CONVERT_PATHS_TO_RELATIVE or _ABSOLUTE broadcast. The path map goes as one quoted
  // text member, so the handler gets JSON text and parses it itself; this is how later tests can
  // send text that is no JSON.
  HeardList Convert(const char* direction, const std::string& paths) {
    return Post(std::string("{msg: 'nativeBroadcast:CONVERT_PATHS_TO_") + direction +
                "', paths: " + ToSingleQuotedScriptLiteral(paths) + "}");
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
  std::string out_;
};

TEST_F(TimelineControllerImportExportTest, ImportHandsOverTheFileBytesAsTheyAre) {
  const std::string empty = out_ + "/empty.csv";
  const std::string utf16 = out_ + "/wide.txt";
  // The length is given because the NUL bytes would end a C string. The literal is split after
  // \xFE so that "a" is not read as one more hex digit. The 14 bytes are a UTF-16 little-endian
  // mark followed by "a,b\r\né", two bytes per character.
  const std::string bytes("\xFF\xFE" "a\0,\0b\0\r\0\n\0\xE9\0", 14);
  WriteRawFile(empty, "");
  WriteRawFile(utf16, bytes);

  ScriptedMessageBoxes boxes;
  ScriptedFileDialogs dialogs({"", empty, utf16});
  // The first answer is a cancelled dialog, so the handler returns before reading anything and
  // nothing is heard.
  EXPECT_EQ(HeardList{}, Import());
  // An empty file reads successfully and its size 0 is under the limit, so it is handed over as an
  // empty text rather than refused.
  EXPECT_EQ((HeardList{{kImported, ""}}), Import());
  EXPECT_EQ((HeardList{{kImported, bytes}}), Import());
  // None of the three raised an alert, the empty file included.
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(3u, dialogs.Requests().size());
  // Import uses an open dialog, while the exports below use save dialogs.
  EXPECT_FALSE(dialogs.Requests()[0].save);
  EXPECT_EQ((std::vector<std::pair<std::wstring, std::wstring>>{
                {L"Comma or tab-delimited file", L"*.csv;*.txt;*.tsv"}}),
            dialogs.Requests()[0].file_types);
}

TEST_F(TimelineControllerImportExportTest, AnUnreadableOrHugeFileIsRefusedWithAnAlert) {
  // 512 MiB, sparse: refused by its size, before anything is read.
  const std::string huge = out_ + "/huge.csv";
  {
    // CREATE_NEW fails if the file already exists. The handle closes when the block ends, before
    // the handler opens the file.
    const VXWINScopedHandle file(CreateFileW(Utf8ToWide(huge).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(INVALID_HANDLE_VALUE, file.Get());
    LARGE_INTEGER size;
    // Exactly 512 * 1024 * 1024 = 536,870,912 bytes, the import limit itself. The handler accepts
    // only sizes strictly below it, so this file is refused even though it is not one byte over.
    size.QuadPart = 512ll * 1024 * 1024;
    // Moving the pointer and setting the end gives the file its size without writing any data.
    EXPECT_TRUE(SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()));
  }
  ScriptedMessageBoxes boxes;
  ScriptedFileDialogs dialogs({out_ + "/missing.csv", huge});
  EXPECT_EQ(HeardList{}, Import());
  // The missing file fails to read and the huge one fails the size check. Each gets the same
  // alert, and the page hears nothing.
  EXPECT_EQ(HeardList{}, Import());
  ASSERT_EQ(2u, boxes.Boxes().size());
  for (const ScriptedMessageBoxes::Box& box : boxes.Boxes()) {
    EXPECT_EQ("Could not open file", box.caption);
    EXPECT_EQ("Vexa Timeline was unable to open the selected file", box.text);
  }
}

TEST_F(TimelineControllerImportExportTest, DelimitedAndPictureExportsWriteWhatThePageSent) {
  const std::string csv = out_ + "/plan.csv";
  const std::string png = out_ + "/plan.png";
  const std::string tiny = out_ + "/tiny.pdf";
  // The picture goes through base64 and back, so its NUL and control bytes must survive the trip;
  // that is why its length is given.
  const std::string picture("\x89PNG\r\n\x1A\n\0\x01", 10);
  ScriptedFileDialogs dialogs({"", csv, png, tiny});
  const std::string exportCsv =
      "{msg: 'nativeBroadcast:EXPORT_DATA_CSV', delimiter: ',', data: 'a,\\u00e9\\r\\nb,c'}";
  EXPECT_EQ(HeardList{}, Post(exportCsv));
  // The first dialog was cancelled, so nothing was written even though the page sent data.
  EXPECT_FALSE(g_fileSystem->Exists(csv));
  EXPECT_EQ(HeardList{}, Post(exportCsv));
  EXPECT_EQ("a,\xC3\xA9\r\nb,c", ReadRawFile(csv));

  EXPECT_EQ(HeardList{}, Post("{msg: 'nativeBroadcast:EXPORT_DATA_IMAGE', format: 'image/png', "
                              "data: '" + Base64EncodeToString(picture) + "'}"));
  EXPECT_EQ(picture, ReadRawFile(png));
  // Too short to be base64: an empty file.
  EXPECT_EQ(HeardList{}, Post("{msg: 'nativeBroadcast:EXPORT_DATA_IMAGE', "
                              "format: 'application/pdf', data: 'Q'}"));
  // The decoded data is empty, yet the write still happens, leaving an empty file rather than no
  // file.
  EXPECT_TRUE(g_fileSystem->Exists(tiny));
  EXPECT_EQ("", ReadRawFile(tiny));

  // Four requests, the cancelled one included. The file type offered follows the delimiter or
  // format the page sent.
  ASSERT_EQ(4u, dialogs.Requests().size());
  EXPECT_TRUE(dialogs.Requests()[1].save);
  EXPECT_EQ(L"Comma-Delimited Text", dialogs.Requests()[1].file_types[0].first);
  EXPECT_EQ(L"PNG Image", dialogs.Requests()[2].file_types[0].first);
  EXPECT_EQ(L"PDF Document", dialogs.Requests()[3].file_types[0].first);
}

TEST_F(TimelineControllerImportExportTest, TsfExportWritesTheAttachmentsBesideTheFileOnly) {
  const std::string tsf = out_ + "/plan.tsf";
  const std::string exportTsf =
      "{msg: 'nativeBroadcast:EXPORT_DATA_TSF', data: '{\"events\": []}'}";
  // A new window's working copy is an empty document: an empty folder.
  {
    ScriptedFileDialogs dialogs({tsf});
    // The page's data is written as it came. The attachments folder is still made beside the
    // chosen file, even with nothing to put in it.
    EXPECT_EQ(HeardList{}, Post(exportTsf));
    EXPECT_EQ("{\"events\": []}", ReadRawFile(tsf));
    EXPECT_TRUE(g_fileSystem->IsDirectory(out_ + "/attachments"));
    EXPECT_TRUE(g_fileSystem->ListDirectory(out_ + "/attachments", {}, true).empty());
    ASSERT_EQ(1u, dialogs.Requests().size());
    EXPECT_EQ(L"Timeline Standard Format", dialogs.Requests()[0].file_types[0].first);
  }

  TimelineDocument& document = Peer().Document();
  // Attachments can be added only once the working archives exist.
  ASSERT_TRUE(document.CreateWorkingArchives());
  const std::string sources = m_folders.UserDataPath("Sources");
  WriteRawFile(sources + "/1", "cat bytes");
  WriteRawFile(sources + "/2", "notes");
  WriteRawFile(sources + "/3", "crafted");
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "cat.png", sources + "/1"));
  ASSERT_TRUE(document.AddAttachmentFromPath("B2", "notes.txt", sources + "/2"));
  // A document from someone else may name an attachment so as to climb out.
  ASSERT_TRUE(document.AddAttachmentFromPath("C3", "..\\x", sources + "/3"));

  // One answer for each of the two exports below, both to the same file.
  ScriptedFileDialogs dialogs({tsf, tsf});
  EXPECT_EQ(HeardList{}, Post(exportTsf));
  EXPECT_EQ("cat bytes", ReadRawFile(out_ + "/attachments/A1/cat.png"));
  EXPECT_EQ("notes", ReadRawFile(out_ + "/attachments/B2/notes.txt"));
  // The name "..\x" stays inside C3's folder. Nothing appears at attachments/x or beside the TSF
  // file, and C3 holds exactly one entry.
  EXPECT_FALSE(g_fileSystem->Exists(out_ + "/attachments/x"));
  EXPECT_FALSE(g_fileSystem->Exists(out_ + "/x"));
  EXPECT_EQ(1u, g_fileSystem->ListDirectory(out_ + "/attachments/C3", {}, false).size());

  // Exporting again to the same place writes the attachments anew.
  WriteRawFile(out_ + "/attachments/A1/cat.png", "changed");
  // The second export overwrites the changed file with the stored bytes.
  EXPECT_EQ(HeardList{}, Post(exportTsf));
  EXPECT_EQ("cat bytes", ReadRawFile(out_ + "/attachments/A1/cat.png"));
}

TEST_F(TimelineControllerImportExportTest, LinksBecomeRelativeToTheDocumentAndBack) {
  ScriptedMessageBoxes boxes;
  controller_->SetDocumentName("C:/Docs/t.vexa");
  // Only links of the absolute form, whatever their letter case.
  EXPECT_EQ((HeardList{{kRelativeResult, "{\n   \"a\" : \"relative://" + Base64EncodeToString("x.pdf") +
                                             "\",\n   \"c\" : \"relative://" +
                                             Base64EncodeToString("sub/y.pdf") + "\"\n}\n"}}),
            Convert("RELATIVE", "{\"a\": \"local://C:/Docs/x.pdf\", \"b\": \"C:/Docs/y.pdf\", "
                                "\"c\": \"LOCAL://C:/Docs/sub/y.pdf\", "
                                "\"d\": \"relative://eC5wZGY=\"}"));
  EXPECT_EQ((HeardList{{kAbsoluteResult, "{\n   \"a\" : \"local://C:/Docs/x.pdf\",\n"
                                         "   \"c\" : \"local://C:/Docs/sub/y.pdf\"\n}\n"}}),
            Convert("ABSOLUTE", "{\"a\": \"Relative://" + Base64EncodeToString("x.pdf") +
                                    "\", \"b\": \"local://C:/z.pdf\", \"c\": \"relative://" +
                                    Base64EncodeToString("sub/y.pdf") + "\"}"));
  // Nothing failed, so no alert was shown. Skipped links never count as failures.
  EXPECT_TRUE(boxes.Boxes().empty());

  // Another drive has no relative form: left out, and one alert however
  // many failed.
  EXPECT_EQ((HeardList{{kRelativeResult, "{\n   \"a\" : \"relative://" + Base64EncodeToString("x.pdf") +
                                             "\"\n}\n"}}),
            Convert("RELATIVE", "{\"a\": \"local://C:/Docs/x.pdf\", \"b\": \"local://D:/y.pdf\", "
                                "\"c\": \"local://E:/z.pdf\"}"));
  // D: and E: both fail, but the failure flag is a single bool, so only one alert is shown.
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Convert to Relative", boxes.Boxes()[0].caption);
  EXPECT_EQ("One or more link paths could not be converted to relative paths.",
            boxes.Boxes()[0].text);
}

TEST_F(TimelineControllerImportExportTest, AnUntitledDocumentHasNoRelativeForm) {
  ScriptedMessageBoxes boxes;
  // Without a document name no path has a relative form. The map comes back empty and the failure
  // alert shows once.
  EXPECT_EQ((HeardList{{kRelativeResult, "{}\n"}}),
            Convert("RELATIVE", "{\"a\": \"local://C:/Docs/x.pdf\"}"));
  EXPECT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ((HeardList{{kAbsoluteResult, "{\n   \"a\" : \"local://\"\n}\n"}}),
            Convert("ABSOLUTE", "{\"a\": \"relative://eC5wZGY=\"}"));
  EXPECT_EQ(1u, boxes.Boxes().size());
}

TEST_F(TimelineControllerImportExportTest, PathMapsThatAreNoObjectOfTextsConvertNothing) {
  ScriptedMessageBoxes boxes;
  controller_->SetDocumentName("C:/Docs/t.vexa");
  // An array, a number, a string, and an object whose members are a number, an array, an object
  // and null. Each parses as JSON but has no text member to convert, so the reply is an empty
  // object and no alert shows.
  for (const char* paths : {"[\"local://C:/Docs/x.pdf\"]", "5", "\"local://C:/Docs/x.pdf\"",
                            "{\"a\": 5, \"b\": [\"local://C:/Docs/x.pdf\"], "
                            "\"c\": {\"d\": \"local://C:/Docs/x.pdf\"}, \"e\": null}"}) {
    SCOPED_TRACE(paths);
    EXPECT_EQ((HeardList{{kRelativeResult, "{}\n"}}), Convert("RELATIVE", paths));
  }
  // Not JSON at all: no answer.
  EXPECT_EQ(HeardList{}, Convert("RELATIVE", "{\"a\": "));
  EXPECT_EQ(HeardList{}, Convert("ABSOLUTE", ""));
  // A parse failure returns before the reply and before any alert.
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
}  // namespace vexatimeline
