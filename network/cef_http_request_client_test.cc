/*
 * Drives a request client directly with a hand-made ended request instead of a live CEF request.
 * Each completion is recorded as "status body", so a test compares answers as strings. Download
 * tests work in a scratch folder and check both the destination's contents and that no temporary
 * file is left.
 */
#include "network/cef_http_request_client.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using testing::ElementsAre;

// A request as CEF hands it to the client once it has ended.
class EndedRequest : public CefURLRequest {
 public:
  EndedRequest(Status status, ErrorCode error, CefRefPtr<CefResponse> response)
      : _status(status), _error(error), _response(response) {}

  // The client reads only the status, error and response, so these two return null.
  CefRefPtr<CefRequest> GetRequest() override { return nullptr; }
  CefRefPtr<CefURLRequestClient> GetClient() override { return nullptr; }
  Status GetRequestStatus() override { return _status; }
  ErrorCode GetRequestError() override { return _error; }
  CefRefPtr<CefResponse> GetResponse() override { return _response; }
  void Cancel() override {}

 private:
  const Status _status;
  const ErrorCode _error;
  const CefRefPtr<CefResponse> _response;

  IMPLEMENT_REFCOUNTING(EndedRequest);
};

CefRefPtr<CefResponse> ResponseWithStatus(int status) {
  // Only the status is set; MIME type and headers are left unset.
  CefRefPtr<CefResponse> response = CefResponse::Create();
  response->SetStatus(status);
  return response;
}

class CefHttpRequestClientTest : public testing::Test {
 protected:
  CefRefPtr<VXCEFHttpRequestClient> MakeClient(bool writeToFile, const std::string& filePath) {
    return new VXCEFHttpRequestClient(
        [this](VXCEFHttpRequestClient*, int status, const std::string&, const std::map<std::string, std::string>&,
               const std::string& body) { answers_.push_back(std::to_string(status) + " " + body); },
        [](VXCEFHttpRequestClient*, int) {}, writeToFile, filePath);
  }

  std::vector<std::string> answers_;
  ScratchFolder folder_;
};

TEST_F(CefHttpRequestClientTest, EndWithoutResponseObjectIsAnsweredAsStatusZero) {
  CefRefPtr<VXCEFHttpRequestClient> client = MakeClient(false, "");
  // A null request works here because OnDownloadData does not use that argument.
  client->OnDownloadData(nullptr, "partial", 7);
  client->OnRequestComplete(new EndedRequest(UR_FAILED, ERR_CONNECTION_REFUSED, nullptr));
  // The partial body is still handed on, but with status 0, since the request ended with UR_FAILED
  // and gave no response.
  EXPECT_THAT(answers_, ElementsAre("0 partial"));
}

TEST_F(CefHttpRequestClientTest, DownloadThatFailsAfterStatus200LeavesTheDestinationAlone) {
  const std::string destination = folder_ / "setup.exe";
  WriteRawFile(destination, "last installer");
  CefRefPtr<VXCEFHttpRequestClient> client = MakeClient(true, destination);
  ASSERT_TRUE(client->CanWriteFile());
  client->OnDownloadData(nullptr, "truncated", 9);
  client->OnRequestComplete(new EndedRequest(UR_FAILED, ERR_FAILED, ResponseWithStatus(200)));

  // Status is 0 despite the 200 because the request did not succeed, and the body is empty because
  // a download writes to its file instead.
  EXPECT_THAT(answers_, ElementsAre("0 "));
  EXPECT_EQ("last installer", ReadRawFile(destination));
  // Only the destination is listed, so the temporary file was removed.
  EXPECT_EQ(std::vector<std::string>{destination}, g_fileSystem->ListDirectory(folder_.Path(), {}, false));
}

TEST_F(CefHttpRequestClientTest, DownloadThatSucceedsReplacesTheDestination) {
  const std::string destination = folder_ / "setup.exe";
  WriteRawFile(destination, "last installer");
  CefRefPtr<VXCEFHttpRequestClient> client = MakeClient(true, destination);
  client->OnDownloadData(nullptr, "new ", 4);
  client->OnDownloadData(nullptr, "installer", 9);
  // The two chunks are written in order, giving "new installer".
  client->OnRequestComplete(new EndedRequest(UR_SUCCESS, ERR_NONE, ResponseWithStatus(200)));

  EXPECT_THAT(answers_, ElementsAre("200 "));
  EXPECT_EQ("new installer", ReadRawFile(destination));
}

TEST_F(CefHttpRequestClientTest, ClientThatNeverCompletesLeavesNoTemporaryFile) {
  const std::string destination = folder_ / "appcast.json";
  {
    CefRefPtr<VXCEFHttpRequestClient> client = MakeClient(true, destination);
    ASSERT_TRUE(client->CanWriteFile());
    client->OnDownloadData(nullptr, "{", 1);
  }
  EXPECT_TRUE(answers_.empty());
  // The folder is empty because the destination never existed and the destructor removed the
  // temporary file.
  EXPECT_TRUE(g_fileSystem->ListDirectory(folder_.Path(), {}, false).empty());
}

}  // namespace
