// The program's own resources, as the program links them: strings, version,
// icons, the packed archives read back with the storage reader, the fonts,
// and the packed web application's start-up handshake in a browser.
#include <windows.h>

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "CEF_Container/shared/browser/resource_util.h"
#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_parser.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_scheme.h"
#include "include/cef_v8.h"
#include "include/wrapper/cef_stream_resource_handler.h"
#include "platform/file_system_delegate.h"
#include "platform/raw_files_for_tests.h"
#include "resources/resource_ids.h"
#include "standins/cef/testing/browser_test_hooks.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "storage/indexed_archive.h"
#include "storage/scratch_folder_for_tests.h"

namespace {

// With a buffer size of zero, LoadStringW writes into text a pointer to the string inside the
// module's own resource and returns its length. Resource strings are not null-terminated, so that
// length bounds the copy. A missing string gives 0 and so an empty result.
std::wstring LoadResourceString(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

// A parse failure is a non-fatal test failure that carries the reader's messages and the input.
// The caller still gets whatever root holds, so its own comparisons run and fail too.
Json::Value ParseJson(const std::string& text) {
  Json::Value root;
  std::istringstream in(text);
  Json::CharReaderBuilder builder;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors << " in " << text;
  return root;
}

// Copies exactly size bytes, so zero bytes inside the content survive and no terminator is needed.
std::string Text(const IndexedArchiveData& data) {
  return std::string(reinterpret_cast<const char*>(data.Bytes()), data.size);
}

TEST(ProgramResourcesTest, WindowStrings) {
  EXPECT_EQ(LoadResourceString(IDS_VX_APP_TITLE), L"Vexa Timeline");
  EXPECT_EQ(LoadResourceString(IDS_VX_WINDOW_CLASS), L"VEXATIMELINE3");
}

TEST(ProgramResourcesTest, VersionResourceCarriesTheBuildsVersion) {
  wchar_t path[MAX_PATH];
  // With a null module, this is the path of the running test binary, so the version resource
  // checked is the one linked into it.
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  DWORD ignored = 0;
  // The size comes first so the buffer filled by GetFileVersionInfoW can be allocated to fit.
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first, so the major number sits in the high word. For example,
  // version 3.1.7 expects dwFileVersionMS 0x00030001 and dwFileVersionLS 0x00070000, the fourth
  // part being 0.
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(VX_VERSION_MINOR, VX_VERSION_MAJOR)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, VX_VERSION_PATCH)));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

  // The texts, found the way the install launcher reads them: through the
  // translation table.
  struct Translation {
    WORD language;
    WORD codePage;
  }* translations = nullptr;
  // The translation table is a run of language and code-page word pairs. Only the first pair is
  // used, so the returned byte length must cover at least one.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translations), &length));
  ASSERT_GE(length, sizeof(Translation));
  wchar_t key[64];
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    // Each word is written as four hex digits, language first. Language 0x0409 with code page
    // 0x04b0 gives \StringFileInfo\040904b0\FileVersion.
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
             translations[0].codePage, name);
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&value), &length)) << key;
    // The empty wide literal placed before the macro makes the concatenated literal wide, so it
    // compares as a wstring.
    EXPECT_EQ(std::wstring(value), L"" VX_APPLICATION_VERSION) << key;
  }
}

TEST(ProgramResourcesTest, Icons) {
  for (int id : {IDI_VX_APP, IDI_VX_SMALL}) {
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
    EXPECT_NE(icon, nullptr) << id;
    // Icons loaded by LoadImageW without LR_SHARED are owned here and must be destroyed.
    if (icon) DestroyIcon(icon);
  }
  HICON large = static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_VX_APP), IMAGE_ICON, 48, 48, 0));
  ASSERT_NE(large, nullptr);
  ICONINFO info = {};
  // GetIconInfo hands back copies of the color and mask bitmaps that the caller owns, which is why
  // both are deleted along with the icon.
  ASSERT_TRUE(GetIconInfo(large, &info));
  BITMAP bitmap = {};
  GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 48);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(large);
}

// One row per entry of an embedded archive, read back with the program's
// archive reader.
struct Entry {
  // The block and identifier together make the key the reader finds a file by. The title is the
  // name the archive lists.
  std::string block;
  std::string identifier;
  std::string title;
  // The compression method recorded in the archive's entry for this file.
  uint32_t method;
  // The content as ReadFile gives it, which the tests compare with the source files.
  std::string bytes;
};

std::vector<Entry> ReadEmbeddedArchive(const std::string& resource_name) {
  std::istringstream stream;
  // On failure the test is marked failed but the read goes on with an empty stream.
  EXPECT_TRUE(client::LoadBinaryResourceStream(resource_name, stream)) << resource_name;
  IndexedArchiveFile archive(stream);
  std::vector<Entry> entries;
  // The archive is built from the stream, and every later call reads through that same stream.
  // Each listed entry is looked up again by its key: once for its method and once for its content.
  for (const IndexedArchiveFileInfo& info : archive.ListFiles(stream)) {
    const IndexedArchiveFileKey key{info.blockIdentifier, info.fileIdentifier};
    entries.push_back({info.blockIdentifier, info.fileIdentifier, info.title,
                       archive.FindFile(stream, key).method, Text(archive.ReadFile(stream, key))});
  }
  return entries;
}

TEST(ProgramResourcesTest, WebApplicationArchivesHoldThePageByUrlPath) {
  const std::string source = VX_TEST_SOURCE_DIR "/webapp/";
  for (const char* name : {"desktop.idxar", "desktop-readonly.idxar"}) {
    SCOPED_TRACE(name);
    const std::vector<Entry> entries = ReadEmbeddedArchive(name);
    ASSERT_EQ(entries.size(), 3u);
    // The checks by index rely on ListFiles giving the entries in this order.
    EXPECT_EQ(entries[0].identifier, "index.html");
    EXPECT_EQ(entries[0].title, "index.html");
    EXPECT_EQ(entries[0].bytes, ReadRawFile(source + "index.html"));
    EXPECT_EQ(entries[1].identifier, "js_app.js");
    // The identifier is the title with "/" turned into "_", so js/app.js is stored as js_app.js.
    // EmbeddedWebAppFactory relies on this to find a file from its URL.
    EXPECT_EQ(entries[1].title, "js/app.js");
    EXPECT_EQ(entries[1].bytes, ReadRawFile(source + "js/app.js"));
    EXPECT_EQ(entries[2].identifier, "appVersion.json");
    for (const Entry& entry : entries) {
      EXPECT_EQ(entry.block, "webapp");
      EXPECT_EQ(entry.method, static_cast<uint32_t>(kIndexedArchiveZlib)) << entry.identifier;
    }

    const Json::Value version = ParseJson(entries[2].bytes);
    EXPECT_EQ(version["appVersion"].asString(), VX_APPLICATION_VERSION);
    // The same file version 14 is checked in the sample timeline below.
    EXPECT_EQ(version["fileVersion"], 14);
  }
}

TEST(ProgramResourcesTest, SampleArchivesHoldAValidExampleDocument) {
  // One folder serves both archives; the second sample's document overwrites the first's.
  ScratchFolder folder;
  for (const char* name : {"samples.idxar", "samples_v31.idxar"}) {
    SCOPED_TRACE(name);
    const std::vector<Entry> entries = ReadEmbeddedArchive(name);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].block, "samples");
    EXPECT_EQ(entries[0].identifier, "Example Timeline.vexa");
    EXPECT_EQ(entries[0].method, static_cast<uint32_t>(kIndexedArchiveZlib));

    const std::string document = folder / "Example Timeline.vexa";
    WriteRawFile(document, entries[0].bytes);
    // The extracted bytes are themselves an archive document, so they are checked and then opened
    // by path.
    EXPECT_TRUE(IndexedArchive::IsValidDocument(document));
    const Json::Value timeline =
        ParseJson(Text(IndexedArchive::ReadFile(document, {"timeline", "timeline3.json"})));
    EXPECT_EQ(timeline["fileVersion"], 14);
  }
}

TEST(ProgramResourcesTest, FontsAreThePackagesFiles) {
  // Each name is the resource name LoadBinaryResource looks up, paired with the file it must equal
  // in the font package folders named by the macros.
  const struct {
    const char* name;
    std::string path;
  } fonts[] = {
      {"NotoSans-Regular.ttf", VX_NOTO_CORE_FONTS "/NotoSans-Regular.ttf"},
      {"NotoSans-Bold.ttf", VX_NOTO_CORE_FONTS "/NotoSans-Bold.ttf"},
      {"NotoSans-Italic.ttf", VX_NOTO_CORE_FONTS "/NotoSans-Italic.ttf"},
      {"NotoSans-BoldItalic.ttf", VX_NOTO_CORE_FONTS "/NotoSans-BoldItalic.ttf"},
      {"NotoSansCJK-Regular.ttc", VX_NOTO_CJK_FONTS "/NotoSansCJK-Regular.ttc"},
      {"NotoSansCJK-Bold.ttc", VX_NOTO_CJK_FONTS "/NotoSansCJK-Bold.ttc"},
  };
  for (const auto& font : fonts) {
    std::string bytes;
    ASSERT_TRUE(client::LoadBinaryResource(font.name, bytes)) << font.name;
    const std::string expected = ReadRawFile(font.path);
    // Without this check, an empty resource would match a wrongly pathed, empty expected file.
    ASSERT_FALSE(expected.empty()) << font.path;
    // Comparing with == instead of EXPECT_EQ means a mismatch prints the two sizes rather than the
    // font bytes.
    EXPECT_TRUE(bytes == expected) << font.name << ": " << bytes.size() << " bytes, the package's "
                                   << expected.size();
  }
}

// --- The packed page in a browser ---------------------------------------

// What the page did through its CefContainerInterface, in order; written on
// the renderer thread, read on the test's.
class CallLog {
 public:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(lock_);
    calls_.push_back(call);
  }
  // Returns a copy taken under the lock, so the test can compare it while the renderer thread
  // keeps adding.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(lock_);
    return calls_;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(lock_);
    calls_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> calls_;
};

// A global because the handlers are created by the runtime, not by the test. Each test that checks
// it clears it first.
CallLog g_calls;

// Records each call of the interface's functions; postMessage with its "msg".
class RecordingHandler : public CefV8Handler {
 public:
  // One handler serves all five functions, so name, set when each function was created, tells them
  // apart. A call postMessage({msg: "X"}) is recorded as "postMessage X".
  bool Execute(const CefString& name, CefRefPtr<CefV8Value>, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>&, CefString&) override {
    std::string call = name.ToString();
    if (!arguments.empty() && arguments[0]->IsObject() && arguments[0]->HasValue("msg")) {
      call += " " + arguments[0]->GetValue("msg")->GetStringValue().ToString();
    }
    g_calls.Add(call);
    return true;
  }
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

// Gives every page a recording CefContainerInterface with the functions the
// web application calls.
class RecordingRenderer : public CefRenderProcessHandler {
 public:
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                        CefRefPtr<CefV8Context> context) override {
    // Logged before the interface exists, so it comes ahead of any call a page script can make,
    // and it heads every expected list.
    g_calls.Add("context created");
    CefRefPtr<CefV8Handler> handler = new RecordingHandler();
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
    for (const char* name :
         {"nativeBroadcast:CONSOLE_LOG", "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE",
          "js-to-cef::WEB_FRONT_INIT_COMPLETE", "js-to-cef::JS_ERROR_HANDLER", "postMessage"}) {
      object->SetValue(name, CefV8Value::CreateFunction(name, handler), V8_PROPERTY_ATTRIBUTE_NONE);
    }
    // Set on the global object as each context is created, so the interface is there before the
    // page's scripts run.
    context->GetGlobal()->SetValue("CefContainerInterface", object, V8_PROPERTY_ATTRIBUTE_NONE);
  }
  IMPLEMENT_REFCOUNTING(RecordingRenderer);
};

// A namespace-scope initialiser runs before main, so the renderer handler is installed before any
// test creates a browser. The value itself is not used.
const bool kRuntime = [] {
  cefstandin::InstallCefTestRuntimeWithInProcessRenderer(new RecordingRenderer());
  return true;
}();

// Serves http://editor/<path> from the embedded editor archive, where the
// file's identifier is its URL path with "/" turned into "_".
class EmbeddedWebAppFactory : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                       const CefString&, CefRefPtr<CefRequest> request) override {
    const std::string prefix = "http://editor/";
    std::string path = request->GetURL().ToString().substr(prefix.size());
    std::replace(path.begin(), path.end(), '/', '_');
    std::istringstream stream;
    // The archive is loaded again for every request. A null handler means this factory serves
    // nothing for that URL.
    if (!client::LoadBinaryResourceStream("desktop.idxar", stream)) return nullptr;
    IndexedArchiveData data = IndexedArchive::ReadFileFromStream(stream, {"webapp", path});
    if (data.Empty()) return nullptr;
    // After the last dot, so js_app.js gives "js" for CefGetMimeType. A path without a dot has
    // rfind return npos, which wraps to 0 when one is added, so the whole path is taken.
    const std::string extension = path.substr(path.rfind('.') + 1);
    return new CefStreamResourceHandler(
        CefGetMimeType(extension), CefStreamReader::CreateForData(data.Bytes(), data.size));
  }
  IMPLEMENT_REFCOUNTING(EmbeddedWebAppFactory);
};

// Keeps the browser and a count of finished loads, which the test waits on.
class PageClient : public CefClient, public CefLifeSpanHandler, public CefLoadHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> created) override { browser = created; }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { browser = nullptr; }
  void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool, bool) override {
    // Each change to not loading counts one load: the first load makes 1 and the reload makes 2.
    if (!isLoading) ++loads;
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode, const CefString& text,
                   const CefString& url) override {
    // Any failed load, including a URL the factory could not serve, fails the running test without
    // stopping it.
    ADD_FAILURE() << "failed to load " << url.ToString() << ": " << text.ToString();
  }

  // Set when the browser is created and cleared just before it closes. The test waits for null to
  // know the close has finished.
  CefRefPtr<CefBrowser> browser;
  int loads = 0;
  IMPLEMENT_REFCOUNTING(PageClient);
};

// The evaluation answers asynchronously, so messages are pumped until the callback sets done. A
// failed evaluation gets an "error: " prefix, so it cannot equal an expected value such as "2". If
// RunUntil gives up, the result stays empty.
std::string Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression) {
  bool done = false;
  std::string result;
  cefstandin::EvaluateInPage(browser, expression, [&](bool ok, const std::string& value) {
    result = ok ? value : "error: " + value;
    done = true;
  });
  EXPECT_TRUE(cefstandin::RunUntil([&] { return done; }));
  return result;
}

// Scripts run through the frame reach the page after a trip through the UI
// thread, so the page is asked until it has the answer.
bool PageReaches(CefRefPtr<CefBrowser> browser, const std::string& expression,
                 const std::string& expected) {
  // At most 50 evaluations, each a full round trip.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Evaluate(browser, expression) == expected) return true;
  }
  return false;
}

void SendInitComplete(CefRefPtr<CefBrowser> browser) {
  // Calls the page's receiver with a message name, data and source, the way the native side does.
  // ExecuteJavaScript returns without waiting, so tests follow it with PageReaches.
  browser->GetMainFrame()->ExecuteJavaScript(
      "window.nativeCommsReceiver('cef-to-js::CEF_CONTAINER_INIT_COMPLETE', "
      "'Current Working Directory,false', 'Native');",
      browser->GetMainFrame()->GetURL(), 0);
}

TEST(PackedWebApplicationTest, AnswersTheHandshakeOncePerLoad) {
  g_calls.Clear();
  // Registered before the browser is created, so the very first request, for index.html, is served
  // from the archive.
  CefRegisterSchemeHandlerFactory("http", "editor", new EmbeddedWebAppFactory());
  CefRefPtr<PageClient> client = new PageClient();
  CefWindowInfo info;
  info.SetAsPopup(nullptr, "packed web application");
  // Wine without a window manager waits two seconds to hide a shown window.
  info.style &= ~WS_VISIBLE;
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), "http://editor/index.html",
                                            CefBrowserSettings(), nullptr, nullptr));
  // RunUntil pumps messages until the first load has finished.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return client->loads == 1; }));
  CefRefPtr<CefBrowser> browser = client->browser;
  // The receiver is defined by the page's scripts, so this shows they loaded from the archive.
  EXPECT_EQ(Evaluate(browser, "typeof window.nativeCommsReceiver"), "function");
  // Before the native side sends anything, the page has only announced its interface.
  EXPECT_EQ(g_calls.Calls(), (std::vector<std::string>{
                                 "context created", "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE"}));

  // The native side may send INIT_COMPLETE more than once; the page answers
  // the first and records both.
  SendInitComplete(browser);
  SendInitComplete(browser);
  // nativeCommsCalls is the page's own record; a length of 2 means both messages arrived.
  ASSERT_TRUE(PageReaches(browser, "nativeCommsCalls.length", "2"));
  EXPECT_EQ(Evaluate(browser, "JSON.stringify(nativeCommsCalls[1])"),
            "{\"name\":\"cef-to-js::CEF_CONTAINER_INIT_COMPLETE\","
            "\"data\":\"Current Working Directory,false\",\"source\":\"Native\"}");
  const std::vector<std::string> handshake = {
      "context created", "js-to-cef::WEB_FRONT_INTERFACE_AVAILABLE",
      "js-to-cef::WEB_FRONT_INIT_COMPLETE", "postMessage nativeBroadcast:INITIALIZED"};
  // Only one WEB_FRONT_INIT_COMPLETE and one INITIALIZED appear despite the two sends.
  EXPECT_EQ(g_calls.Calls(), handshake);

  // A reload is a new page that initialises again.
  g_calls.Clear();
  browser->Reload();
  ASSERT_TRUE(cefstandin::RunUntil([&] { return client->loads == 2; }));
  SendInitComplete(browser);
  // The new page starts with an empty record, so one send gives 1.
  ASSERT_TRUE(PageReaches(browser, "nativeCommsCalls.length", "1"));
  EXPECT_EQ(g_calls.Calls(), handshake);

  // A forced close does not ask the page first. The wait that follows ends when OnBeforeClose
  // clears browser.
  browser->GetHost()->CloseBrowser(true);
  EXPECT_TRUE(cefstandin::RunUntil([&] { return client->browser == nullptr; }));
  // Removes the editor factory so later tests do not get their requests answered from the archive.
  CefClearSchemeHandlerFactories();
}

}  // namespace
