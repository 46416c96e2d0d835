/*
 * Tests how the controller answers the page's request for print pictures. Each test opens a
 * window, has the page post REQUEST_PRINT_IMAGES through script, and reads what the page recorded,
 * one "name|data" line per message. The data is base64 of the styled JSON answer.
 * RecordingDownloadService stands in for the network for as long as it is in scope, so a test can
 * end each download when and how it chooses and check that the single answer waits for all of
 * them.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "platform/download_service.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/json_text.h"
#include "platform/raw_files_for_tests.h"
#include "platform/text_utilities.h"
#include "webapp/timeline_controller.h"
#include "webapp/timeline_window_for_tests.h"

namespace vexatimeline {
namespace {

// Evaluated during static initialisation, before any test body runs; only the call matters.
const bool kRuntime = InstallTimelineWindowRuntime();

// The one message the controller sends back; AnswerText strips it and its "|" before decoding.
const char kAnswerName[] = "nativeComms:PRINT_DATA_FROM_NATIVE";

// Records the downloads asked for; the test ends each one as the network
// would, later on the UI thread.
class RecordingDownloadService : public VXDownloadService {
 public:
  // One recorded request; the completion is kept so Finish can call it after the request has
  // returned.
  struct Download {
    std::string url;
    std::string destination;
    std::function<void(bool)> completion;
  };

  // Installs itself and remembers the previous service, which the destructor puts back, so the
  // replacement lasts exactly as long as the local in a test.
  RecordingDownloadService() : previous_(CurrentDownloadService()) { SetDownloadService(this); }
  ~RecordingDownloadService() override { SetDownloadService(previous_); }

  std::string DownloadToFile(const std::string& url, const std::string& destination,
                             std::function<void(bool)> completion,
                             std::function<void(int)>) override {
    downloads.push_back({url, destination, std::move(completion)});
    // The handle is the running count: "1" for the first download, "2" for the second.
    return std::to_string(downloads.size());
  }
  void Cancel(const std::string&) override {}

  // Ends download `index`: `body` written to its destination unless null,
  // then the completion with `ok`.
  void Finish(size_t index, const char* body, bool ok) {
    // Being an ASSERT in a void function, a bad index ends Finish before the vector is touched.
    ASSERT_LT(index, downloads.size());
    // A null body writes nothing, which imitates a download that reports success but left no file.
    if (body) WriteRawFile(downloads[index].destination, body);
    downloads[index].completion(ok);
  }

  std::vector<Download> downloads;

 private:
  VXDownloadService* const previous_;
};

class TimelineControllerPrintingTest : public TimelineWindowTest {
 protected:
  void SetUp() override {
    controller_ = OpenWindow();
    ASSERT_TRUE(controller_) << "the window's page did not load";
    browser_ = controller_->GetBrowser();
  }

  // Posts a print request whose "urls" is `urls` (script text; none when
  // empty) and returns what the page heard, one "name|data" a line.
  std::string Request(const std::string& urls) {
    // An empty `urls` leaves out the key entirely, so Request("") posts only the msg field while
    // Request("[]") posts an empty list.
    RunInPage(browser_, "received = []; post({msg: 'nativeBroadcast:REQUEST_PRINT_IMAGES'" +
                            (urls.empty() ? std::string() : ", urls: " + urls) + "})");
    // Reads at once, so while downloads are still pending this returns "".
    return Heard();
  }
  std::string Heard() { return Evaluate(browser_, "received.join('\\n')"); }

  // The answer's JSON text, from what the page heard; "" when it heard
  // something else.
  static std::string AnswerText(const std::string& heard) {
    const std::string prefix = std::string(kAnswerName) + "|";
    if (heard.compare(0, prefix.size(), prefix) != 0) return std::string();
    return Base64DecodeToString(heard.substr(prefix.size()));
  }
  static Json::Value Answer(const std::string& heard) {
    Json::Value answer;
    // EXPECT rather than ASSERT, so a bad answer yields a null Value and the test goes on, with
    // the raw text in the failure message.
    EXPECT_TRUE(ParseJsonText(AnswerText(heard), &answer)) << heard;
    return answer;
  }
  static Json::Value Picture(const std::string& bytes, const std::string& type) {
    Json::Value picture(Json::objectValue);
    // Same shape as the controller's answer: base64 bytes under "data", extension under "type".
    picture["data"] = Base64EncodeToString(bytes.data(), bytes.size());
    picture["type"] = type;
    return picture;
  }

  CefRefPtr<TimelineController> controller_;
  CefRefPtr<CefBrowser> browser_;
};

// A single-quoted script literal keeps backslashes in share and device paths intact inside the
// posted script.
std::string Quoted(const std::string& text) { return ToSingleQuotedScriptLiteral(text); }

TEST_F(TimelineControllerPrintingTest, AttachmentsAndLocalFilesAreAnsweredAtOnce) {
  RecordingDownloadService downloads;
  TimelineDocument& document = TimelineControllerTestPeer(controller_.get()).Document();
  ASSERT_TRUE(document.CreateWorkingArchives());
  const std::string source = m_folders / "cat source.png";
  WriteRawFile(source, "cat bytes");
  ASSERT_TRUE(document.AddAttachmentFromPath("A1", "cat.png", source));
  const std::string photo = m_folders / "photo.JPG";
  WriteRawFile(photo, "photo bytes");

  const std::string attachment = "vexaEmbedded://attachments/A1";
  const std::string local = "local://" + photo;
  const std::string heard = Request(
      "[" + Quoted(local) + ", " + Quoted(attachment) + ", " + Quoted(local) + ", " +
      Quoted("local://" + m_folders / "missing.png") + ", " +
      Quoted("local://\\\\server\\share\\a.png") + ", " + Quoted("LOCAL://\\\\.\\C:") + ", " +
      Quoted("vexaembedded://attachments/A2") + "]");

  // The mixed-case attachment scheme is expected to be read at once like the lower-case one, so
  // nothing may be downloaded.
  EXPECT_TRUE(downloads.downloads.empty());
  Json::Value expected(Json::objectValue);
  // The attachment URL has no dot, so its type is "".
  expected[attachment] = Picture("cat bytes", "");
  // Listed twice, answered once; missing files, shares and devices give nothing.
  expected[local] = Picture("photo bytes", "JPG");
  // Comparing styled text checks both the keys and their values.
  EXPECT_EQ(StyledJsonText(expected), StyledJsonText(Answer(heard)));

  // The styled writer's layout, in URL order.
  const std::string data = Base64EncodeToString("photo bytes", 11);
  // 11 is the length of "photo bytes"; the styled writer indents by three spaces per level and
  // puts data before type.
  EXPECT_EQ("{\n   \"" + local + "\" : {\n      \"data\" : \"" + data +
                "\",\n      \"type\" : \"JPG\"\n   }\n}\n",
            AnswerText(Request("[" + Quoted(local) + "]")));
}

TEST_F(TimelineControllerPrintingTest, RemotePicturesAreAnsweredOnceEveryDownloadHasEnded) {
  RecordingDownloadService downloads;
  const std::string local = "local://" + m_folders / "a.png";
  WriteRawFile(m_folders / "a.png", "local bytes");
  // Silent at first: the local picture is read at once, but the answer waits until the three
  // downloads have ended.
  EXPECT_EQ("", Request("['http://pictures.test/p.png?x=1', 'https://pictures.test/error.png', " +
                        Quoted(local) + ", 'http://pictures.test/none.gif']"));

  ASSERT_EQ(3u, downloads.downloads.size());
  const std::string folder = controller_->PrintCacheFolder();
  for (const RecordingDownloadService::Download& download : downloads.downloads) {
    EXPECT_EQ(folder, PathParent(download.destination)) << download.url;
    // 36 is the length of a UUID in its hyphenated text form.
    EXPECT_EQ(36u, PathFileName(download.destination).size()) << download.destination;
  }
  EXPECT_NE(downloads.downloads[0].destination, downloads.downloads[1].destination);
  EXPECT_EQ("http://pictures.test/p.png?x=1", downloads.downloads[0].url);

  // Each Finish counts one URL down; the answer can only go out after the third.
  downloads.Finish(0, "remote bytes", true);
  // An error page is no picture, whatever the file holds.
  downloads.Finish(1, "<html>Not Found</html>", false);
  EXPECT_EQ("", Heard());
  // A download that reports success but left no file.
  downloads.Finish(2, nullptr, true);
  // The answer reaches the page asynchronously, so the test waits for it instead of reading once.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !Heard().empty(); }));

  Json::Value expected(Json::objectValue);
  // The type is everything after the URL's last dot, query included, hence "png?x=1"; the error
  // page and none.gif give no entry.
  expected["http://pictures.test/p.png?x=1"] = Picture("remote bytes", "png?x=1");
  expected[local] = Picture("local bytes", "png");
  EXPECT_EQ(StyledJsonText(expected), StyledJsonText(Answer(Heard())));
  // Downloaded pictures stay in the print folder until the window closes.
  EXPECT_EQ("remote bytes", ReadRawFile(downloads.downloads[0].destination));
}

TEST_F(TimelineControllerPrintingTest, ARequestForNothingGetsTheEmptyAnswer) {
  // The answer to no pictures is an empty object, "{}\n" base64-encoded.
  const std::string empty = std::string(kAnswerName) + "|" + Base64EncodeToString("{}\n", 3);
  // A string, an object, null or no key at all all read as no URLs.
  for (const std::string urls : {"[]", "", "'a.png'", "{}", "null"}) {
    EXPECT_EQ(empty, Request(urls)) << urls;
  }
  // Without a network every remote picture is missing.
  EXPECT_EQ(nullptr, CurrentDownloadService());
  // With no download service, both the http URL and the 7, which becomes "", end at once with no
  // bytes.
  EXPECT_EQ(empty, Request("['http://pictures.test/a.png', 7]"));
}

TEST_F(TimelineControllerPrintingTest, ADownloadEndingAfterTheWindowClosedIsDropped) {
  RecordingDownloadService downloads;
  EXPECT_EQ("", Request("['http://pictures.test/a.png']"));
  ASSERT_EQ(1u, downloads.downloads.size());
  // Taken before the close, which is expected to delete this folder.
  const std::string folder = controller_->WorkingCopyFolder();

  browser_->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !controller_->GetBrowser(); }));
  browser_ = nullptr;
  ASSERT_FALSE(g_fileSystem->Exists(folder));
  // The pending download still holds the controller.
  EXPECT_FALSE(controller_->HasOneRef());

  // Ending after the close must neither recreate the folder nor answer a page that is gone.
  downloads.Finish(0, nullptr, true);
  EXPECT_FALSE(g_fileSystem->Exists(folder));
  // Destroying the recorded completion releases its reference, which leaves only the fixture's.
  downloads.downloads.clear();
  EXPECT_TRUE(controller_->HasOneRef());
}

}  // namespace
}  // namespace vexatimeline
