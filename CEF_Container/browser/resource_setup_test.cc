/*
 * Tests the resource setup directly and through browsers running on the shell test runtime. The
 * plain tests pin RequestUrlFilter, IsLocalDrivePath and DumpRequestContents case by case.
 * ResourceChainTest creates browsers with real handlers and makes synchronous XMLHttpRequest GETs
 * from page script. Each GET returns the status, the Access-Control-Allow-Origin header and the
 * body, joined by "|". The fixture's destructor force-closes every live browser and waits until
 * the delegate has seen a close for each create, so no browser outlives its test. One test swaps
 * the external-protocol hooks for recording functions and puts the previous ones back at its end.
 */
#include "CEF_Container/browser/resource_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEF_Container/browser/browser_utilities.h"
#include "CEF_Container/browser/external_protocol.h"
#include "CEF_Container/browser/generic_browser_handler_win.h"
#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "platform/raw_files_for_tests.h"
#include "platform/scratch_user_data_for_tests.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Runs at static initialization, so the test runtime is installed before any test body runs; only
// the initializer matters.
const bool kRuntime = client::InstallShellTestRuntime();

using vexatimeline::utilities::IsLocalDrivePath;
using vexatimeline::utilities::RequestUrlFilter;

TEST(ResourceSetupTest, UrlFilterAddsHtmlToBareNamesOfTheTestOrigin) {
  const struct {
    const char* url;
    const char* filtered;
  } cases[] = {
      {"http://vexatimeline/request", "http://vexatimeline/request.html"},
      {"http://vexatimeline/a/b?x=1", "http://vexatimeline/a/b.html?x=1"},
      {"http://vexatimeline/a#f", "http://vexatimeline/a.html#f"},
      {"http://vexatimeline/a?x=1#f", "http://vexatimeline/a.html?x=1#f"},
      {"http://vexatimeline/a.b/c", "http://vexatimeline/a.b/c.html"},
      {"http://vexatimeline/request.htm", "http://vexatimeline/request.htm"},
      {"http://vexatimeline/", "http://vexatimeline/.html"},
      {"http://editor/x", "http://editor/x"},
  };
  // The last case shows a foreign origin passing through, and the bare-origin case pins ".html"
  // appended after the final slash.
  for (const auto& c : cases) EXPECT_EQ(c.filtered, RequestUrlFilter(c.url)) << c.url;
}

TEST(ResourceSetupTest, LocalFilesComeOnlyFromDrivePaths) {
  // The last accepted path shows that only device names are refused: "icon.txt" is fine as a
  // directory name.
  for (const char* path : {"C:/Data/My Pictures/a.png", "c:\\x.txt", "Z:/a/b/icon.txt/x"})
    EXPECT_TRUE(IsLocalDrivePath(path)) << path;
  // These cover too-short and drive-relative forms, UNC and device-namespace prefixes, device
  // names with or without extensions at any depth, a digit where the drive letter belongs, and a
  // path with no drive at all.
  for (const char* path :
       {"", "C:", "C:a.txt", "//server/share/a.txt", "\\\\server\\share\\a.txt",
        "\\\\?\\C:\\a.txt", "\\\\.\\PhysicalDrive0", "//./COM1", "C:/x/CON", "C:/x/nul.txt", "C:/x/con.txt.bak/y",
        "C:/LPT1", "c:/a/com9.log", "1:/a", "/etc/passwd"}) {
    EXPECT_FALSE(IsLocalDrivePath(path)) << path;
  }
}

TEST(ResourceSetupTest, DumpOfABareGetIsTwoLines) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL("http://vexatimeline/request.html");
  request->SetMethod("GET");
  // A fresh request has no headers and no post data, so only the URL and method lines appear.
  EXPECT_EQ("URL: http://vexatimeline/request.html\nMethod: GET",
            vexatimeline::utilities::DumpRequestContents(request));

  CefRefPtr<CefPostData> post = CefPostData::Create();
  CefRefPtr<CefPostDataElement> bytes = CefPostDataElement::Create();
  bytes->SetToBytes(3, "a=1");
  CefRefPtr<CefPostDataElement> empty = CefPostDataElement::Create();
  // A zero-byte element drives the "(empty)" branch, in contrast to the element carrying "a=1".
  empty->SetToBytes(0, "");
  CefRefPtr<CefPostDataElement> file = CefPostDataElement::Create();
  file->SetToFile("C:/f.txt");
  post->AddElement(bytes);
  post->AddElement(empty);
  post->AddElement(file);
  request->SetPostData(post);
  request->SetMethod("POST");
  CefRequest::HeaderMap headers;
  headers.insert(std::make_pair("X-One", "1"));
  request->SetHeaderMap(headers);
  // Headers come before post data, and the elements appear in the order they were added.
  EXPECT_EQ(
      "URL: http://vexatimeline/request.html\nMethod: POST\nHeaders:\n\tX-One: 1\n"
      "Post Data:\n\tBytes: a=1\n\tBytes: (empty)\n\tFile: C:/f.txt",
      vexatimeline::utilities::DumpRequestContents(request));
}

// Answers every request it sees with `text`.
class FixedProvider : public CefResourceManager::Provider {
 public:
  explicit FixedProvider(const std::string& text) : text_(text) {}
  bool OnRequest(scoped_refptr<CefResourceManager::Request> request) override {
    // Matches on the 20-character test-origin prefix, so once added it answers every URL under
    // that origin that reaches it.
    if (request->url().compare(0, 20, "http://vexatimeline/") != 0) return false;
    request->Continue(new CefStreamResourceHandler(
        "text/plain", CefStreamReader::CreateForData(&text_[0], text_.size())));
    return true;
  }

 private:
  std::string text_;
};

class ResourceChainTest : public ::testing::Test {
 protected:
  // Force-closes every live browser, then runs the loop until none remain and each created browser
  // has a matching close.
  ~ResourceChainTest() override {
    for (const CefRefPtr<CefBrowser>& browser : cefstandin::GetLiveBrowsers())
      browser->GetHost()->CloseBrowser(true);
    cefstandin::RunUntil([&] {
      return cefstandin::GetLiveBrowsers().empty() &&
             delegate_.closed.size() == delegate_.created.size();
    });
  }

  // `expression`'s value in the browser's page.
  std::string Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression) {
    // Blocks by running the message loop until the evaluation callback fires; a failed evaluation
    // yields "error: " followed by its message.
    bool done = false;
    std::string result;
    cefstandin::EvaluateInPage(browser, expression, [&](bool ok, const std::string& value) {
      result = ok ? value : "error: " + value;
      done = true;
    });
    cefstandin::RunUntil([&] { return done; });
    return result;
  }

  // Status, Access-Control-Allow-Origin and text of a synchronous GET.
  std::string Fetch(CefRefPtr<CefBrowser> browser, const std::string& url,
                    const std::string& origin = std::string()) {
    // The false third argument to open makes the XHR synchronous, so the script can return the
    // result directly. Any exception yields "failed", which never contains "200|".
    std::string script =
        "(function(){try{var x=new XMLHttpRequest();x.open('GET'," + Quoted(url) + ",false);";
    // The Origin header is set only when one is given, so a default call exercises the no-origin
    // path of GetDumpResponse.
    if (!origin.empty()) script += "x.setRequestHeader('Origin'," + Quoted(origin) + ");";
    script +=
        "x.send();return x.status+'|'+(x.getResponseHeader('Access-Control-Allow-Origin')||'')"
        "+'|'+x.responseText;}catch(e){return 'failed';}})()";
    return Evaluate(browser, script);
  }

  // Escapes quotes and backslashes so the text becomes a JavaScript single-quoted literal: a'b
  // becomes 'a\'b'.
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "'";
  }

  CefRefPtr<CefBrowser> Browser(CefRefPtr<ClientHandler> handler, const std::string& url) {
    CefRefPtr<CefBrowser> browser = CreateTestBrowser(handler, url, &delegate_);
    // Waits until the browser exists and its first load has finished.
    cefstandin::RunUntil([&] { return browser && !browser->IsLoading(); });
    return browser;
  }

  ShellTestEnvironment environment_;
  RecordingHandlerDelegate delegate_;
};

TEST_F(ResourceChainTest, RequestDumpWithExactCorsOriginsAndEscapedText) {
  CefRefPtr<ClientHandler> handler =
      new vexatimeline::GenericBrowserHandlerWin(&delegate_, false, "about:blank");
  CefRefPtr<CefBrowser> browser = Browser(handler, "about:blank");

  // The dumped URL keeps "?x=1" even though the provider matched on request.html, because the dump
  // reads the request's own URL.
  const std::string dump = Fetch(browser, "http://vexatimeline/request?x=1");
  EXPECT_EQ(
      "200||<html><body bgcolor=\"white\"><pre>URL: http://vexatimeline/request?x=1\n"
      "Method: GET</pre></body></html>",
      dump);
  EXPECT_NE(std::string::npos,
            Fetch(browser, "http://vexatimeline/request.html#f").find("200||<html>"));

  // These origins cover both the accepted cases and near misses: a lookalike host, another scheme
  // and a malformed port must get no CORS header.
  const struct {
    const char* origin;
    bool allowed;
  } origins[] = {{"http://localhost:8080", true},        {"http://vexatimeline", true},
                 {"http://localhost.evil.example", false}, {"https://localhost", false},
                 {"http://vexatimeline:80x", false}};
  for (const auto& c : origins) {
    const std::string answer = Fetch(browser, "http://vexatimeline/request", c.origin);
    // Compares only the status and header fields, up to and including the "|" before "<html>".
    EXPECT_EQ(c.allowed ? std::string("200|") + c.origin + "|" : std::string("200||"),
              answer.substr(0, answer.find("|<html>") + 1))
        << c.origin;
  }

  // Quotes and angle brackets in both the URL and the Origin must come out as entities. This
  // origin is not among the accepted ones, so no header echoes it.
  const std::string hostile = Fetch(browser, "http://vexatimeline/request?q=\"><script>",
                                    "http://x\"><script>");
  EXPECT_EQ(std::string::npos, hostile.find("<script>"));
  EXPECT_NE(std::string::npos, hostile.find("&quot;&gt;&lt;script&gt;"));
}

TEST_F(ResourceChainTest, AProviderAtOrderFiftyComesAfterTheDumpBeforeEmbeddedResources) {
  CefRefPtr<ClientHandler> handler =
      new vexatimeline::GenericBrowserHandlerWin(&delegate_, false, "about:blank");
  CefRefPtr<CefBrowser> browser = Browser(handler, "about:blank");
  // Before any extra provider is added, the embedded-resource provider at order 100 answers the
  // font URL.
  EXPECT_EQ("200||font", Fetch(browser, "http://vexatimeline/NotoSansCJK-Bold.ttc"));

  scoped_refptr<CefResourceManager> manager = handler->resource_manager();
  // Providers are added on the IO thread. At order 50, FixedProvider comes after the dump at 0 and
  // before the embedded resources at 100, so the font URL now gets "fifty" while "request" still
  // reaches the dump.
  RunOnIoThread([&] { manager->AddProvider(new FixedProvider("fifty"), 50, std::string()); });
  EXPECT_EQ("200||fifty", Fetch(browser, "http://vexatimeline/NotoSansCJK-Bold.ttc"));
  EXPECT_NE(std::string::npos, Fetch(browser, "http://vexatimeline/request").find("URL: "));
}

TEST_F(ResourceChainTest, LocalFilesOnlyForTheProgramsOwnPages) {
  ScratchUserDataFileSystem file_system;
  const std::string folder = file_system / "My Folder";
  file_system.CreateDirectories(folder);
  WriteRawFile(folder + "/a.txt", "local text");
  std::string url = "local://local/" + folder + "/a.txt";
  // Only the first space is encoded; the local-file provider turns "%20" back into a space before
  // opening the file.
  url.replace(url.find(' '), 1, "%20");
  // Confirms that the scratch folder gives the drive-path form IsLocalDrivePath requires.
  ASSERT_EQ(0u, url.find("local://local/C:/")) << url;

  CefRefPtr<ClientHandler> main_window = new TestTimelineHandler(&delegate_, "about:blank");
  CefRefPtr<CefBrowser> main_browser = Browser(main_window, "about:blank");
  EXPECT_EQ("200||local text", Fetch(main_browser, url));

  CefRefPtr<ClientHandler> popup =
      new vexatimeline::GenericBrowserHandlerWin(&delegate_, false, "");
  CefRefPtr<CefBrowser> popup_browser = Browser(popup, "about:blank");
  EXPECT_EQ(std::string::npos, Fetch(popup_browser, url).find("local text"));

  // Shares and devices pass on unopened: nothing answers them.
  for (const char* path : {"//127.0.0.1/c$/windows/win.ini", "C:/windows/../CON"}) {
    EXPECT_EQ(std::string::npos,
              Fetch(main_browser, std::string("local://local/") + path).find("200|"))
        << path;
  }
}

// Records every external-protocol prompt and every open, and `answer` decides what Ask returns.
// The members are static so their addresses can be passed as the hooks.
struct ProtocolLog {
  static std::vector<std::wstring> asked;
  static std::vector<std::wstring> opened;
  static bool answer;
  static bool Ask(const std::wstring& url) {
    asked.push_back(url);
    return answer;
  }
  static void Open(const std::wstring& url) { opened.push_back(url); }
};
std::vector<std::wstring> ProtocolLog::asked;
std::vector<std::wstring> ProtocolLog::opened;
bool ProtocolLog::answer = false;

TEST_F(ResourceChainTest, LoadErrorsShowTheErrorPageButSpotifyAsksTheUser) {
  // The previous hooks are kept so they can be restored once both protocol passes have run.
  const ExternalProtocolHooks previous =
      SetExternalProtocolHooks({&ProtocolLog::Ask, &ProtocolLog::Open});
  CefRefPtr<ClientHandler> handler =
      new vexatimeline::GenericBrowserHandlerWin(&delegate_, false, "");

  // The URL contains quote and bracket characters, and the expected data: URI is built from the
  // same URL through GetErrorPage and GetDataURI.
  CefRefPtr<CefBrowser> unknown = Browser(handler, "vxunknown://x/\"><b>");
  ASSERT_TRUE(cefstandin::RunUntil([&] {
    return !delegate_.addresses.empty() && delegate_.addresses.back().compare(0, 5, "data:") == 0;
  }));
  EXPECT_EQ(vexatimeline::utilities::GetDataURI(
                vexatimeline::utilities::GetErrorPage("vxunknown://x/\"><b>", ERR_UNKNOWN_URL_SCHEME,
                                                      "net::ERR_UNKNOWN_URL_SCHEME", false),
                "text/html"),
            delegate_.addresses.back());
  // An unknown scheme shows the error page and never reaches the external-protocol prompt.
  EXPECT_TRUE(ProtocolLog::asked.empty());

  // For each answer the user is asked exactly once, the URL is opened only on approval, and none
  // of the addresses that follow is a data: error page.
  for (bool answer : {false, true}) {
    ProtocolLog::answer = answer;
    ProtocolLog::asked.clear();
    ProtocolLog::opened.clear();
    const size_t addresses = delegate_.addresses.size();
    CefRefPtr<CefBrowser> spotify = Browser(handler, "spotify:track:1");
    ASSERT_TRUE(cefstandin::RunUntil([&] { return !ProtocolLog::asked.empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{L"spotify:track:1"}, ProtocolLog::asked);
    EXPECT_EQ(answer ? std::vector<std::wstring>{L"spotify:track:1"} : std::vector<std::wstring>(),
              ProtocolLog::opened);
    for (size_t i = addresses; i < delegate_.addresses.size(); ++i)
      EXPECT_NE(0u, delegate_.addresses[i].find("data:")) << delegate_.addresses[i];
  }
  SetExternalProtocolHooks(previous);
}

}  // namespace
}  // namespace client
