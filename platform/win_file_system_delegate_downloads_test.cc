/*
 * Tests DownloadFiles and CancelDownloads against a fake service installed through
 * SetDownloadService for each test and removed afterwards. The fake hands out identifiers from a
 * running count, records each start and cancel, and keeps each completion until Finish calls it; a
 * cancelled one is erased, so it never reports. Each test starts downloads through the delegate,
 * finishes them in a chosen order and checks the identifiers and the reports the completion
 * collected.
 */
#include <map>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/download_service.h"
#include "platform/win_file_system_delegate.h"

namespace {

using testing::ElementsAre;

// Records downloads and lets the test finish them; cancelled ones never report,
// as with the HTTP manager.
class FakeDownloadService : public VXDownloadService {
 public:
  std::string DownloadToFile(const std::string& url, const std::string& destination,
                             std::function<void(bool)> completion, std::function<void(int)> progress) override {
    // The count spans the whole test, so a second DownloadFiles in one test gets REQUEST-2 and
    // REQUEST-3; the tests therefore finish by returned identifiers.
    const std::string identifier = "REQUEST-" + std::to_string(started.size());
    started.push_back(url + " -> " + destination);
    progressGiven = progressGiven || static_cast<bool>(progress);
    pending[identifier] = std::move(completion);
    return identifier;
  }
  void Cancel(const std::string& identifier) override {
    cancelled.push_back(identifier);
    pending.erase(identifier);
  }

  void Finish(const std::string& identifier, bool succeeded) {
    const auto found = pending.find(identifier);
    // Unknown and cancelled identifiers are ignored, as a cancelled download never reports.
    if (found == pending.end()) return;
    const std::function<void(bool)> completion = found->second;
    pending.erase(found);
    completion(succeeded);
  }

  std::vector<std::string> started;
  std::vector<std::string> cancelled;
  std::map<std::string, std::function<void(bool)>> pending;
  bool progressGiven = false;
};

class DownloadFilesTest : public testing::Test {
 protected:
  void SetUp() override { SetDownloadService(&service_); }
  void TearDown() override { SetDownloadService(nullptr); }

  std::vector<std::string> StartTwo() {
    return delegate_.DownloadFiles({{"https://example.com/editor.zip", "C:/cache/editor.zip"},
                                    {"https://example.com/notes.html", "C:/cache/notes.html"}},
                                   [this](bool succeeded) { reports_.push_back(succeeded); });
  }

  FakeDownloadService service_;
  VXWINFileSystemDelegate delegate_;
  std::vector<bool> reports_;
};

TEST_F(DownloadFilesTest, StartsOneDownloadPerRequestInOrder) {
  EXPECT_THAT(StartTwo(), ElementsAre("REQUEST-0", "REQUEST-1"));
  EXPECT_THAT(service_.started, ElementsAre("https://example.com/editor.zip -> C:/cache/editor.zip",
                                            "https://example.com/notes.html -> C:/cache/notes.html"));
  EXPECT_FALSE(service_.progressGiven);
  EXPECT_TRUE(reports_.empty());
}

struct FinishOrder {
  bool first;
  bool second;
  bool reported;
};

TEST_F(DownloadFilesTest, CompletionRunsOnceAfterLastAndReportsAnyFailure) {
  // reported is first && second: with {true, false}, allSucceeded turns false at the second
  // report, which is the last and runs completion once.
  const FinishOrder orders[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const FinishOrder& order : orders) {
    reports_.clear();
    const std::vector<std::string> identifiers = StartTwo();
    service_.Finish(identifiers[0], order.first);
    // Nothing may report while one download of the batch is still outstanding.
    EXPECT_TRUE(reports_.empty());
    service_.Finish(identifiers[1], order.second);
    EXPECT_THAT(reports_, ElementsAre(order.reported)) << order.first << order.second;
  }
}

TEST_F(DownloadFilesTest, SingleRequestPassesItsFlag) {
  for (bool flag : {true, false}) {
    reports_.clear();
    const std::vector<std::string> identifiers =
        delegate_.DownloadFiles({{"u", "d"}}, [this](bool succeeded) { reports_.push_back(succeeded); });
    ASSERT_EQ(1u, identifiers.size());
    service_.Finish(identifiers[0], flag);
    EXPECT_THAT(reports_, ElementsAre(flag));
  }
}

TEST_F(DownloadFilesTest, EmptyListStartsNothing) {
  EXPECT_TRUE(delegate_.DownloadFiles({}, [this](bool succeeded) { reports_.push_back(succeeded); }).empty());
  EXPECT_TRUE(service_.started.empty());
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DownloadFilesTest, CancelledDownloadKeepsCompletionFromRunning) {
  const std::vector<std::string> identifiers = StartTwo();
  // The unknown identifier is still passed to the service: the delegate forwards every identifier
  // without filtering.
  delegate_.CancelDownloads({identifiers[1], "UNKNOWN"});
  EXPECT_THAT(service_.cancelled, ElementsAre(identifiers[1], "UNKNOWN"));
  service_.Finish(identifiers[0], true);
  service_.Finish(identifiers[1], true);
  // The cancelled download never reports, so remaining stays at 1 and completion never runs.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DownloadFilesTest, WithoutServiceNothingStartsAndCompletionFails) {
  // Overrides the service SetUp installed for this test only; TearDown clears it again.
  SetDownloadService(nullptr);
  EXPECT_THAT(StartTwo(), ElementsAre("", ""));
  EXPECT_THAT(reports_, ElementsAre(false));
  delegate_.CancelDownloads({"REQUEST-0"});
  // The fake is no longer installed, so its empty cancelled list shows CancelDownloads returned
  // early.
  EXPECT_TRUE(service_.cancelled.empty());
}

}  // namespace
