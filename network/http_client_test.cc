/*
 * Tests the HTTP client against a loopback server on this machine, covering plain requests,
 * downloads to files, the CEF request builder and the manager's dispatch of answers. Each test
 * sets routes on the server, starts requests through SendHttpRequest, DownloadToFile or the
 * file-system delegate, and pumps the message loop with RunUntil until a callback count is reached
 * or the request id is no longer tracked by g_httpManager. It then checks what the server
 * received, which callbacks ran and on which thread, and what was left on disk. The tests share
 * the global g_httpManager and g_fileSystem, and a Gate lets the server hold back part of a body
 * until the client has reported progress.
 */
#include "network/http_client.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "include/cef_app.h"
#include "include/cef_task.h"
#include "network/make_cef_request.h"
#include "platform/encoding_utilities.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "platform/win_file_system_delegate.h"
#include "platform/win_scoped_handle.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/loopback_http_server.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

using cefstandin::LoopbackHttpServer;
using cefstandin::LoopbackRequest;
using cefstandin::LoopbackResponse;
using cefstandin::RunUntil;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Installs the CEF test runtime during static initialization, before any test in this file runs;
// the comma expression lets a namespace-scope constant carry the call.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

// Builds a route that gives the same response to every request; the response is captured by value,
// so the route does not depend on the caller's copy.
LoopbackHttpServer::Route Answer(LoopbackResponse response) {
  return [response](const LoopbackRequest&) { return response; };
}

// Header names arrive in whatever case the sender used, so the checks compare lowercased names;
// the cast to unsigned char keeps std::tolower away from negative char values.
std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Lets a test hold the rest of a body back until the client has seen what
// came before it. The server waits on its own thread; Release comes from the
// UI thread.
class Gate {
 public:
  // Waits (at most ten seconds) until `count` releases have happened.
  void WaitFor(int count) {
    std::unique_lock<std::mutex> lock(_mutex);
    // The predicate guards against spurious wakeups; after the timeout the wait returns anyway, so
    // a server part is delayed but never held forever.
    _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _released >= count; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(_mutex);
    // A count rather than a flag: once any release has happened, every later WaitFor(1) returns at
    // once.
    ++_released;
    _changed.notify_all();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  int _released = 0;
};

// Each test gets its own started loopback server and scratch folder.
class HttpClientTest : public testing::Test {
 protected:
  // ASSERT here stops the test before its body when the server cannot start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  // Lists, without descending into subfolders, the files in the scratch folder whose path contains
  // "/vx~", which the tests treat as a download's temporary files.
  std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> found;
    for (const std::string& file : g_fileSystem->ListDirectory(folder_.Path(), {}, false)) {
      if (file.find("/vx~") != std::string::npos) found.push_back(file);
    }
    return found;
  }

  LoopbackHttpServer server_;
  ScratchFolder folder_;
};

// Checks that a POST carries the caller's headers and body and only the headers the transport
// itself needs.
TEST_F(HttpClientTest, PostArrivesWithCallerHeadersAndBodyOnly) {
  server_.SetRoute("/update/checkForUpdate", Answer(LoopbackResponse()));
  VXHttpRequest request;
  request.url = server_.Url("/update/checkForUpdate");
  request.method = "POST";
  request.headers = {{"x-vexa-signature", "c2lnbmF0dXJl"}, {"Accept", "application/json"}};
  request.body = "operatingSystem=Windows 10&platform=desktop";
  int answers = 0;
  SendHttpRequest(request, [&](const VXHttpResponse&) { ++answers; });
  // RunUntil pumps the message loop until the callback has run once, or fails the assertion.
  ASSERT_TRUE(RunUntil([&] { return answers == 1; }));

  ASSERT_EQ(1u, server_.requests().size());
  const LoopbackRequest arrived = server_.requests()[0];
  EXPECT_EQ("POST", arrived.method);
  EXPECT_EQ(request.body, arrived.body);
  std::set<std::string> names;
  // A std::set is sorted and ignores order of arrival, so the expected names below are listed
  // alphabetically.
  for (const auto& header : arrived.headers) names.insert(LowerCase(header.first));
  // Apart from the caller's two headers only connection, content-length and host are expected, so
  // no user agent or content type is added.
  EXPECT_THAT(names, ElementsAre("accept", "connection", "content-length", "host", "x-vexa-signature"));
  EXPECT_EQ("c2lnbmF0dXJl", arrived.Header("x-vexa-signature"));
}

// Builds CEF requests directly, with no network, to check that post data is attached only when the
// body is not empty.
TEST_F(HttpClientTest, CefRequestCarriesPostDataOnlyForABody) {
  VXHttpRequest request;
  request.url = "https://example.com/collect";
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"}};
  CefRefPtr<CefRequest> empty = MakeCefRequest(request);
  EXPECT_EQ("POST", empty->GetMethod().ToString());
  EXPECT_EQ(request.url, empty->GetURL().ToString());
  EXPECT_EQ(nullptr, empty->GetPostData().get());
  CefRequest::HeaderMap headers;
  empty->GetHeaderMap(headers);
  // Only the caller's single header is present.
  ASSERT_EQ(1u, headers.size());
  EXPECT_EQ("application/json", headers.begin()->second.ToString());

  request.body = "{\"events\":[]}";
  CefRefPtr<CefPostData> postData = MakeCefRequest(request)->GetPostData();
  ASSERT_NE(nullptr, postData.get());
  CefPostData::ElementVector elements;
  postData->GetElements(elements);
  ASSERT_EQ(1u, elements.size());
  // Sizes the string to the element's byte count and copies the bytes into it.
  std::string bytes(elements[0]->GetBytesCount(), '\0');
  elements[0]->GetBytes(bytes.size(), &bytes[0]);
  EXPECT_EQ(request.body, bytes);
}

// Two requests are in flight at once, so their answers may come in either order.
TEST_F(HttpClientTest, ResponseCallbackGetsStatusHeadersMimeTypeAndBody) {
  LoopbackResponse feed;
  // A header name sent twice: the response's map is expected to keep the last value, "second".
  feed.headers = {{"Content-Type", "application/rss+xml; charset=utf-8"}, {"X-Served-By", "first"},
                  {"X-Served-By", "second"}};
  feed.body = "<rss/>";
  server_.SetRoute("/tag/product-updates/rss/", Answer(feed));

  std::vector<VXHttpResponse> responses;
  VXHttpRequest request;
  request.url = server_.Url("/tag/product-updates/rss/");
  const std::string fetched = SendHttpRequest(request, [&](const VXHttpResponse& r) { responses.push_back(r); });
  // No route is set for this path; the server's answer is expected to be 404 with the body "not
  // found".
  request.url = server_.Url("/missing");
  const std::string missing = SendHttpRequest(request, [&](const VXHttpResponse& r) { responses.push_back(r); });
  ASSERT_TRUE(RunUntil([&] { return responses.size() == 2; }));

  // Puts the answer for the first request first, matching by request id.
  if (responses[0].requestId != fetched) std::swap(responses[0], responses[1]);
  EXPECT_EQ(fetched, responses[0].requestId);
  EXPECT_EQ(200, responses[0].status);
  // The charset parameter is expected to be stripped from the Content-Type.
  EXPECT_EQ("application/rss+xml", responses[0].mimeType);
  EXPECT_EQ("second", responses[0].headers["X-Served-By"]);
  EXPECT_EQ("<rss/>", responses[0].body);
  EXPECT_EQ(missing, responses[1].requestId);
  EXPECT_EQ(404, responses[1].status);
  EXPECT_EQ("not found", responses[1].body);
  // Once answered, neither id is tracked any more.
  EXPECT_FALSE(g_httpManager->IsTracking(fetched));
  EXPECT_FALSE(g_httpManager->IsTracking(missing));
}

// Sends to a port the loopback server reports as closed and expects a single answer with status 0.
TEST_F(HttpClientTest, UnreachableServerIsAnsweredWithStatusZero) {
  VXHttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/update/checkForUpdate";
  std::vector<int> statuses;
  bool returned = false;
  bool answeredAfterReturn = false;
  const std::string requestId = SendHttpRequest(request, [&](const VXHttpResponse& response) {
    statuses.push_back(response.status);
    // Records whether the callback ran only after SendHttpRequest had returned, that is, the
    // failure was not reported from inside the call.
    answeredAfterReturn = returned;
  });
  returned = true;
  // Waiting on tracking rather than on the callback also catches a second answer arriving.
  ASSERT_TRUE(RunUntil([&] { return !g_httpManager->IsTracking(requestId); }));
  EXPECT_THAT(statuses, ElementsAre(0));
  EXPECT_TRUE(answeredAfterReturn);
}

TEST_F(HttpClientTest, TransferThatFailsAfterStatus200IsAnsweredWithStatusZero) {
  LoopbackResponse truncated;
  // The server's own length header is off and a Content-Length of 100 is sent with an 8-byte body,
  // so the transfer ends short after a 200 status line; the answer is expected to carry status 0,
  // not 200.
  truncated.send_content_length = false;
  truncated.headers = {{"Content-Length", "100"}};
  truncated.body = "{\"type\":";
  server_.SetRoute("/update/checkForUpdate", Answer(truncated));
  VXHttpRequest request;
  request.url = server_.Url("/update/checkForUpdate");
  std::vector<int> statuses;
  const std::string requestId =
      SendHttpRequest(request, [&](const VXHttpResponse& response) { statuses.push_back(response.status); });
  ASSERT_TRUE(RunUntil([&] { return !g_httpManager->IsTracking(requestId); }));
  EXPECT_THAT(statuses, ElementsAre(0));
}

// What a download leaves for the checks of every row.
struct DownloadScene {
  // Serves response at path and points the download there.
  void Serve(LoopbackHttpServer& server, const std::string& path, const LoopbackResponse& response) {
    // Sets the route and points the download's URL at it.
    server.SetRoute(path, Answer(response));
    url = server.Url(path);
  }

  std::string url;
  std::string destination;
  // Holds a handle that keeps the destination open until the checks begin.
  VXWINScopedHandle lock;
  // Owns a replacement file-system delegate for the row's lifetime.
  std::unique_ptr<VXFileSystemDelegate> fileSystem;
};

// A file-system delegate whose output streams open and then fail every write.
class FailingWritesFileSystem : public VXWINFileSystemDelegate {
 public:
  // Installs itself as g_fileSystem on construction and puts the previous delegate back on
  // destruction, so the swap lasts exactly as long as the object.
  FailingWritesFileSystem() : m_previous(g_fileSystem) { g_fileSystem = this; }
  ~FailingWritesFileSystem() override { g_fileSystem = m_previous; }

  std::ofstream OpenOutputStream(const std::string& path) override {
    std::ofstream stream = VXWINFileSystemDelegate::OpenOutputStream(path);
    // The stream opened, but badbit makes every later write on it fail.
    stream.setstate(std::ios::badbit);
    return stream;
  }

 private:
  VXFileSystemDelegate* m_previous;
};

// One case of the download table.
struct DownloadRow {
  const char* name;
  // Sets the server and the folder up and fills in the URL and destination.
  std::function<void(LoopbackHttpServer&, const ScratchFolder&, DownloadScene&)> prepare;
  // The value the completion callback is expected to get, and whether the file is expected to hold
  // kBody afterwards.
  bool succeeds;
  // Whether the server is expected to receive one request (true) or none.
  bool reachesServer;
  // Progress reports expected in order; when empty, zerosOnly asks for
  // reports that all give 0, and otherwise they are not checked.
  std::vector<int> progress;
  bool zerosOnly = false;
};

// 200 bytes, so percentages come out round: 100 bytes is 50%.
const std::string kBody(200, 'b');

LoopbackResponse WholeBody() {
  LoopbackResponse response;
  response.body = kBody;
  return response;
}

// The served body in two parts, the second held back until the client has
// reported progress for the first.
LoopbackResponse SplitBody(std::size_t firstPart, const std::shared_ptr<Gate>& gate) {
  LoopbackResponse response;
  // For example, firstPart 199 splits the body into 199 bytes and 1 byte.
  response.parts = {kBody.substr(0, firstPart), kBody.substr(firstPart)};
  // The part index is ignored; the server waits until the client has released the gate at least
  // once.
  response.before_part = [gate](std::size_t) { gate->WaitFor(1); };
  return response;
}

// Each row gets its own server, folder and gate, starts one download, and then checks the
// completion value, that callbacks ran on the UI thread after DownloadToFile returned, how many
// requests reached the server, the progress reports, the destination's contents and that no
// temporary file remains.
TEST_F(HttpClientTest, DownloadTable) {
  auto gate = std::make_shared<Gate>();
  const DownloadRow rows[] = {
      {"200 bytes as 100 + 100",
       [&](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         // 100 of 200 bytes gives the first report 50; the existing file is expected to be
         // replaced.
         scene.Serve(server, "/bundles/editor.idxar", SplitBody(100, gate));
         scene.destination = folder / "editor.idxar";
         WriteRawFile(scene.destination, "an older bundle");
       },
       true, true, {50, 100}},
      {"200 bytes as 199 + 1",
       [&](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         // 199 of 200 bytes is 99.5%, and the expected report is 99, so progress rounds down and
         // reaches 100 only with the last byte.
         scene.Serve(server, "/bundles/reader.idxar", SplitBody(199, gate));
         scene.destination = folder / "reader.idxar";
       },
       true, true, {99, 100}},
      {"no Content-Length",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         LoopbackResponse response = WholeBody();
         // Without a length no percentage can be computed, so the row only asks for reports of 0.
         response.send_content_length = false;
         scene.Serve(server, "/appcast.json", response);
         scene.destination = folder / "appcast.json";
       },
       true, true, {}, true},
      {"404 over an existing file",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         // No route is set, so the server answers 404 and the older file is expected to stay as it
         // was.
         scene.url = server.Url("/installer/missing.exe");
         scene.destination = folder / "installer.exe";
         WriteRawFile(scene.destination, "the installer from last time");
       },
       false, true, {}},
      {"404 with no file",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         scene.url = server.Url("/notes/missing.html");
         scene.destination = folder / "notes.html";
       },
       false, true, {}},
      {"connection refused",
       [](LoopbackHttpServer&, const ScratchFolder& folder, DownloadScene& scene) {
         // Nothing listens on this port, so no request reaches the server.
         scene.url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/appcast.json";
         scene.destination = folder / "appcast.json";
       },
       false, false, {}},
      {"missing folder",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         scene.Serve(server, "/appcast.json", WholeBody());
         // The AutoUpdate subfolder does not exist; the row expects failure without any request
         // reaching the server.
         scene.destination = folder / "AutoUpdate/appcast.json";
       },
       false, false, {}},
      {"folder at the destination",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         scene.Serve(server, "/appcast.json", WholeBody());
         scene.destination = folder / "AutoUpdate";
         // A folder sits where the file should go; the row expects failure without a request and
         // the folder left in place.
         g_fileSystem->CreateDirectories(scene.destination);
       },
       false, false, {}},
      {"destination locked by another handle",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         scene.Serve(server, "/installer/setup.exe", WholeBody());
         scene.destination = folder / "setup.exe";
         WriteRawFile(scene.destination, "running installer");
         // Opened sharing only reads, so no other handle can write or delete the file; the row
         // expects the request to reach the server and the file's old text to survive.
         scene.lock.Reset(CreateFileW(Utf8ToWide(scene.destination).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
       },
       false, true, {}},
      {"failed write",
       [](LoopbackHttpServer& server, const ScratchFolder& folder, DownloadScene& scene) {
         scene.Serve(server, "/bundles/editor.idxar", WholeBody());
         scene.destination = folder / "editor.idxar";
         WriteRawFile(scene.destination, "an older bundle");
         // From here until the scene is reset, every write through g_fileSystem fails.
         scene.fileSystem = std::make_unique<FailingWritesFileSystem>();
       },
       false, true, {}},
  };

  for (const DownloadRow& row : rows) {
    // Names the row in any failure message from this iteration.
    SCOPED_TRACE(row.name);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Start());
    ScratchFolder folder;
    // A fresh gate before prepare runs, so SplitBody's route captures this row's gate; a gate
    // released by an earlier row would let the server send both parts at once.
    gate = std::make_shared<Gate>();
    DownloadScene scene;
    row.prepare(server, folder, scene);
    const bool existedBefore = g_fileSystem->Exists(scene.destination);
    const bool folderBefore = g_fileSystem->IsDirectory(scene.destination);
    // A folder cannot be read as a file, so its before-text is left empty.
    const std::string before = folderBefore ? std::string() : ReadRawFile(scene.destination);

    std::vector<bool> completions;
    std::vector<int> progress;
    bool returned = false;
    bool allOnUiAfterReturn = true;
    const std::string requestId = DownloadToFile(
        scene.url, scene.destination,
        [&](bool ok) {
          completions.push_back(ok);
          allOnUiAfterReturn = allOnUiAfterReturn && returned && CefCurrentlyOn(TID_UI);
        },
        [&, gate = gate](int percent) {
          progress.push_back(percent);
          allOnUiAfterReturn = allOnUiAfterReturn && returned && CefCurrentlyOn(TID_UI);
          // Each progress report lets the server send the next part.
          gate->Release();
        });
    returned = true;
    ASSERT_TRUE(RunUntil([&] { return !g_httpManager->IsTracking(requestId); }));
    // Closes the lock and puts the previous g_fileSystem back before the checks read the
    // destination.
    scene.lock.Reset();
    scene.fileSystem.reset();

    // Exactly one completion, with the row's expected value.
    EXPECT_THAT(completions, ElementsAre(row.succeeds));
    EXPECT_TRUE(allOnUiAfterReturn);
    EXPECT_EQ(row.reachesServer ? 1u : 0u, server.requests().size());
    if (!row.progress.empty()) {
      EXPECT_THAT(progress, ElementsAreArray(row.progress));
    } else if (row.zerosOnly) {
      EXPECT_FALSE(progress.empty());
      for (int percent : progress) EXPECT_EQ(0, percent);
    }
    if (row.succeeds) {
      EXPECT_EQ(kBody, ReadRawFile(scene.destination));
    } else {
      // On failure the destination is expected to be untouched: still there or still absent, still
      // a folder or not, and with the same text.
      EXPECT_EQ(existedBefore, g_fileSystem->Exists(scene.destination));
      EXPECT_EQ(folderBefore, g_fileSystem->IsDirectory(scene.destination));
      if (!folderBefore) {
        EXPECT_EQ(before, ReadRawFile(scene.destination));
      }
    }
    // No "/vx~" temporary file may remain, whether the download succeeded or failed.
    for (const std::string& file : g_fileSystem->ListDirectory(folder.Path(), {}, false)) {
      EXPECT_EQ(std::string::npos, file.find("/vx~")) << file;
    }
  }
}

// Cancels a download while the server holds back the second half of the body.
TEST_F(HttpClientTest, CancelWhileTheBodyArrivesRunsNoCallbackAndRemovesTheFile) {
  auto gate = std::make_shared<Gate>();
  // Atomic because the server thread sets it and the UI thread reads it.
  std::atomic<bool> holding{false};
  LoopbackResponse response = SplitBody(100, gate);
  // Replaces the route's wait so the test also learns when the server has reached the hold.
  response.before_part = [gate, &holding](std::size_t) {
    holding = true;
    gate->WaitFor(1);
  };
  server_.SetRoute("/installer/setup.exe", Answer(response));
  const std::string destination = folder_ / "setup.exe";

  int callbacks = 0;
  const std::string requestId = DownloadToFile(
      server_.Url("/installer/setup.exe"), destination, [&](bool) { ++callbacks; }, [&](int) { ++callbacks; });
  // Waits until the server is holding and the download's temporary file exists, so the cancel
  // lands mid-body.
  ASSERT_TRUE(RunUntil([&] { return holding.load() && TemporaryFiles().size() == 1; }));
  const int callbacksBeforeCancel = callbacks;
  // Cancel comes before Release, so the rest of the body arrives after the request was cancelled.
  g_httpManager->Cancel(requestId);
  gate->Release();

  ASSERT_TRUE(RunUntil([&] { return !g_httpManager->IsTracking(requestId); }));
  // No completion or progress callback may run after the cancel.
  EXPECT_EQ(callbacksBeforeCancel, callbacks);
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_FALSE(g_fileSystem->Exists(destination));
}

// Drives a local VXCEFHttpManager directly, with no network, to check which single callback each
// answer reaches.
TEST_F(HttpClientTest, AnswerGoesToTheFirstTableThatHoldsTheId) {
  VXCEFHttpManager manager;
  std::vector<std::string> calls;
  VXHttpCallbacks all;
  all.onResponse = [&](const VXHttpResponse& r) { calls.push_back("response " + std::to_string(r.status)); };
  all.onComplete = [&](bool ok) { calls.push_back(std::string("complete ") + (ok ? "true" : "false")); };
  all.onJson = [&](bool ok, const Json::Value& v) {
    calls.push_back(std::string("json ") + (ok ? "true " : "false ") + std::to_string(v["n"].asInt()));
  };
  all.onText = [&](bool ok, const std::string& body) {
    calls.push_back(std::string("text ") + (ok ? "true " : "false ") + body);
  };

  VXHttpCallbacks noResponse = all;
  noResponse.onResponse = nullptr;
  VXHttpCallbacks jsonAndText;
  jsonAndText.onJson = all.onJson;
  jsonAndText.onText = all.onText;
  VXHttpCallbacks textOnly;
  textOnly.onText = all.onText;
  const struct {
    VXHttpCallbacks callbacks;
    int status;
    std::string body;
  } rows[] = {{all, 503, ""}, {noResponse, 200, ""}, {jsonAndText, 500, "{\"n\":7}"}, {textOnly, 404, "gone"}};
  // Rows as traced: all gets "response 503"; without onResponse, completion gets 200 == 200, true;
  // JSON parses {"n":7} despite status 500, so true 7; text-only gets 404, so false "gone".
  for (const auto& row : rows) {
    manager.AddCallbacks("ID", row.callbacks);
    manager.HandleResponse("ID", row.status, "", {}, row.body);
    EXPECT_FALSE(manager.IsTracking("ID"));
  }
  EXPECT_THAT(calls, ElementsAre("response 503", "complete true", "json true 7", "text false gone"));

  calls.clear();
  // A cancelled request runs no callback even when an answer then comes, and its id leaves the
  // tables.
  manager.AddCallbacks("CANCELLED", all);
  manager.Cancel("CANCELLED");
  manager.HandleResponse("CANCELLED", 200, "", {}, "");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(manager.IsTracking("CANCELLED"));
  // A second cancel of an id no longer known is ignored.
  manager.Cancel("CANCELLED");
  EXPECT_FALSE(manager.IsTracking("CANCELLED"));
}

// Starts requests and downloads from two worker threads and the UI thread at once and expects each
// to be answered exactly once, on the UI thread, with status 200 or success.
TEST_F(HttpClientTest, RequestsFromWorkerThreadsAreAnsweredOnceEachOnTheUiThread) {
  LoopbackResponse news;
  news.body = "ok";
  server_.SetRoute("/news", Answer(news));
  VXHttpRequest request;
  request.url = server_.Url("/news");
  const int perThread = 12;

  std::map<std::string, int> answers;
  bool allOnUi = true;
  auto onResponse = [&](const VXHttpResponse& response) {
    ++answers[response.requestId];
    allOnUi = allOnUi && CefCurrentlyOn(TID_UI) && response.status == 200;
  };
  // Indexes 0 and 1 belong to the workers, 2 to the UI thread; each thread appends only to its own
  // vector.
  std::vector<std::string> sent[3];
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < perThread; ++i) sent[w].push_back(SendHttpRequest(request, onResponse));
      const std::string destination = folder_ / ("worker" + std::to_string(w) + ".txt");
      sent[w].push_back(DownloadToFile(request.url, destination, [&, destination](bool ok) {
        // Downloads are keyed by destination, so each counts as its own entry in answers.
        ++answers["download " + destination];
        allOnUi = allOnUi && CefCurrentlyOn(TID_UI) && ok;
      }, nullptr));
    });
  }
  for (int i = 0; i < perThread; ++i) {
    sent[2].push_back(SendHttpRequest(request, onResponse));
    // Pumps the message loop between sends so answers can arrive while the workers are still
    // sending.
    CefDoMessageLoopWork();
  }
  for (std::thread& worker : workers) worker.join();
  // 12 requests from each of three threads plus two downloads: 3 * 12 + 2 = 38.
  const std::size_t expected = 3 * perThread + 2;
  ASSERT_TRUE(RunUntil([&] { return answers.size() == expected; }, 30000));

  std::set<std::string> ids;
  for (const auto& list : sent) ids.insert(list.begin(), list.end());
  // All 38 ids are expected to be distinct.
  EXPECT_EQ(expected, ids.size());
  for (const auto& answer : answers) EXPECT_EQ(1, answer.second) << answer.first;
  EXPECT_TRUE(allOnUi);
  EXPECT_EQ("ok", ReadRawFile(folder_ / "worker0.txt"));
  EXPECT_EQ("ok", ReadRawFile(folder_ / "worker1.txt"));
  for (const std::string& id : ids) EXPECT_FALSE(g_httpManager->IsTracking(id));
}

// Downloads two files through the file-system delegate and expects one completion, true, after
// both are written.
TEST_F(HttpClientTest, FileSystemDownloadsRunOnTheClient) {
  LoopbackResponse editor;
  editor.body = "editor bundle";
  server_.SetRoute("/bundles/editor.idxar", Answer(editor));
  LoopbackResponse notes;
  notes.body = "<p>notes</p>";
  server_.SetRoute("/notes/editor.html", Answer(notes));

  std::vector<bool> completions;
  const std::vector<std::string> ids = g_fileSystem->DownloadFiles(
      {{server_.Url("/bundles/editor.idxar"), folder_ / "editor.idxar"},
       {server_.Url("/notes/editor.html"), folder_ / "editor.html"}},
      [&](bool ok) { completions.push_back(ok); });
  ASSERT_EQ(2u, ids.size());
  EXPECT_NE(ids[0], ids[1]);
  ASSERT_TRUE(RunUntil([&] { return !g_httpManager->IsTracking(ids[0]) && !g_httpManager->IsTracking(ids[1]); }));
  EXPECT_THAT(completions, ElementsAre(true));
  EXPECT_EQ("editor bundle", ReadRawFile(folder_ / "editor.idxar"));
  EXPECT_EQ("<p>notes</p>", ReadRawFile(folder_ / "editor.html"));
  EXPECT_EQ(2u, server_.requests().size());
}

}  // namespace
