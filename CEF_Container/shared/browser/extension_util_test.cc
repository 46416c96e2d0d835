/*
 * Tests the extension helpers with the shell's test runtime installed once at static
 * initialisation and the resources folder set to "C:\App" around every test. They cover the
 * resources-folder fallback, built-in detection and internal paths, path joining, popup and icon
 * reading with paths that try to leave the extension folder, and loading: a folder extension
 * loaded from the IO thread lands on the UI thread with no manifest, and a built-in one whose
 * manifest cannot be read is logged and still loaded.
 */
#include "CEF_Container/shared/browser/extension_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEF_Container/browser/testing/shell_test_doubles.h"
#include "include/cef_parser.h"
#include "include/cef_path_util.h"
#include "platform/diagnostics_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"
#include "standins/cef/testing/extension_test_hooks.h"

namespace extension_util {
namespace {

using ::testing::ElementsAre;

// Initialising a namespace-scope constant runs the install before any test.
const bool kRuntime = client::InstallShellTestRuntime();

class ExtensionUtilTest : public ::testing::Test {
 protected:
  // Every path under "C:\App\" counts as inside the resources folder during a test; TearDown
  // removes the override so tests do not leak it.
  void SetUp() override { cefstandin::SetResourcesFolderForTests(L"C:\\App"); }
  void TearDown() override { cefstandin::ClearResourcesFolderForTests(); }

  // Text that does not parse gives an extension with no manifest.
  static CefRefPtr<CefExtension> Extension(const std::string& path, const std::string& manifest) {
    CefRefPtr<CefValue> value = CefParseJSON(manifest, JSON_PARSER_RFC);
    return cefstandin::MakeExtensionForTests("abcdef", path,
                                             value ? value->GetDictionary() : nullptr);
  }
};

TEST_F(ExtensionUtilTest, ResourcesFolderComesFromCef) {
  EXPECT_EQ("C:\\App\\", ResourcesFolderPath());
  // With the override cleared, the reported resources folder equals the executable's folder.
  cefstandin::ClearResourcesFolderForTests();
  CefString executable_folder;
  ASSERT_TRUE(CefGetPath(PK_DIR_EXE, executable_folder));
  EXPECT_EQ(executable_folder.ToString() + "\\", ResourcesFolderPath());
}

// Traced rules: the folder prefix is matched without case and the name with case, forward slashes
// do not match the backslash folder, and another drive or an empty path is not built-in.
TEST_F(ExtensionUtilTest, TellsBuiltInExtensionsFromFolders) {
  const struct {
    const char* path;
    bool built_in;
  } kCases[] = {
      {"set_page_color", true},
      {"set_page_color\\popup.html", true},
      {"C:\\App\\set_page_color", true},
      {"c:\\app\\set_page_color", true},
      {"set_page_colorful", false},
      {"C:\\App\\SET_PAGE_COLOR", false},
      {"C:/App/set_page_color", false},
      {"D:\\Extensions\\set_page_color", false},
      {"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.built_in, IsBuiltInExtension(c.path)) << c.path;

  // Shorter than "C:\App\", so nothing is stripped; only the separator changes.
  EXPECT_EQ("C:/Ap", InternalExtensionPath("C:\\Ap"));
  EXPECT_EQ("Set_Page_Color/x", InternalExtensionPath("c:\\APP\\Set_Page_Color\\x"));
  EXPECT_EQ("extensions/set_page_color/manifest.json",
            BuiltInExtensionResourcePath("set_page_color\\manifest.json"));
}

// The last case shows "/" is not a separator: a backslash is still added after "C:/ext/".
TEST_F(ExtensionUtilTest, JoinsPathParts) {
  const struct {
    const char* first;
    const char* second;
    const char* joined;
  } kCases[] = {
      {"C:\\ext", "icon.png", "C:\\ext\\icon.png"},
      {"C:\\ext\\", "\\icon.png", "C:\\ext\\icon.png"},
      {"", "icon.png", "icon.png"},
      {"C:\\ext", "", "C:\\ext"},
      {"", "", ""},
      {"C:/ext/", "icon.png", "C:/ext/\\icon.png"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(c.joined, client::JoinPathParts(c.first, c.second)) << c.first << " + " << c.second;
}

// An empty id still gives the scheme and both slashes.
TEST_F(ExtensionUtilTest, ReadsPopupAndIconFromTheBrowserAction) {
  EXPECT_EQ("chrome-extension:///", ExtensionOrigin(""));
  const struct {
    const char* manifest;
    const char* popup;
  } kPopups[] = {
      {R"({"browser_action": {"default_popup": "popup.html"}})",
       "chrome-extension://abcdef/popup.html"},
      {R"({"browser_action": {"default_popup": ""}})", ""},
      {R"({"browser_action": {"default_popup": 5}})", ""},
      {R"({"browser_action": "popup.html"})", ""},
      {R"({"name": "x"})", ""},
      {"null", ""},
  };
  for (const auto& c : kPopups)
    EXPECT_EQ(c.popup, ExtensionPopupURL(Extension("D:\\ext", c.manifest))) << c.manifest;

  // The icon cases include every way out of the folder the helper rejects: "..", a drive, a UNC
  // path and a leading "/".
  const struct {
    const char* path;
    const char* icon;
    const char* result;
    int internal;  // -1: left untouched.
  } kIcons[] = {
      {"D:\\ext", "icon.png", "D:\\ext\\icon.png", 0},
      {"D:\\ext", "img\\icon.png", "D:\\ext\\img\\icon.png", 0},
      {"C:\\App\\set_page_color", "icon.png", "extensions/set_page_color/icon.png", 1},
      {"D:\\ext", "", "", -1},
      {"D:\\ext", "..\\..\\Windows\\win.ini", "", -1},
      {"D:\\ext", "img/../../secret.png", "", -1},
      {"D:\\ext", "..", "", -1},
      {"D:\\ext", "C:\\Windows\\win.ini", "", -1},
      {"D:\\ext", "\\\\server\\share\\icon.png", "", -1},
      {"D:\\ext", "/etc/icon.png", "", -1},
      {"D:\\ext", "icons..png", "D:\\ext\\icons..png", 0},
  };
  for (const auto& c : kIcons) {
    CefRefPtr<CefDictionaryValue> action = CefDictionaryValue::Create();
    action->SetString("default_icon", c.icon);
    CefRefPtr<CefDictionaryValue> manifest = CefDictionaryValue::Create();
    manifest->SetDictionary("browser_action", action);
    CefRefPtr<CefExtension> extension = cefstandin::MakeExtensionForTests("abcdef", c.path, manifest);
    // Two sentinels tell a written flag from one left alone.
    bool from_true = true, from_false = false;
    const std::string result = ExtensionIconPath(extension, &from_true);
    ExtensionIconPath(extension, &from_false);
    const int seen = from_true && !from_false ? -1 : from_true;
    EXPECT_EQ(c.result, result) << c.icon;
    EXPECT_EQ(c.internal, seen) << c.icon;
  }
  // An icon given as a dictionary of sizes is not a string, so the result is empty; no flag
  // pointer is passed.
  EXPECT_EQ("", ExtensionIconPath(Extension(
                    "D:\\ext", R"({"browser_action": {"default_icon": {"16": "a.png"}}})")));
}

// Records each reported load failure and whether it arrived on the UI thread; the tests wait for a
// failure as the sign that the load request was handled.
class RecordingHandler : public CefExtensionHandler {
 public:
  void OnExtensionLoadFailed(cef_errorcode_t result) override {
    failures.push_back(result);
    on_ui_thread = CefCurrentlyOn(TID_UI);
  }
  std::vector<cef_errorcode_t> failures;
  bool on_ui_thread = false;
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

// Starting on the IO thread checks that the load moves itself to the UI thread; the first
// TakeExtensionLoads clears loads recorded by earlier tests.
TEST_F(ExtensionUtilTest, LoadsFolderExtensionsWithoutManifestOnTheUiThread) {
  cefstandin::TakeExtensionLoads();
  CefRefPtr<RecordingHandler> handler = new RecordingHandler();
  CefRefPtr<CefRequestContext> context = CefRequestContext::GetGlobalContext();
  client::RunOnIoThread([&] { LoadExtensionFromPath(context, "D:\\Extensions\\pad", handler); });
  // Keeps the runtime's threads working until the handler has heard back.
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !handler->failures.empty(); }));
  EXPECT_TRUE(handler->on_ui_thread);
  const std::vector<cefstandin::RecordedExtensionLoad> loads = cefstandin::TakeExtensionLoads();
  ASSERT_EQ(1u, loads.size());
  EXPECT_TRUE(loads[0].request_context->IsSame(context));
  EXPECT_EQ("D:\\Extensions\\pad", loads[0].root_directory);
  // A folder extension is loaded without a manifest.
  EXPECT_EQ(nullptr, loads[0].manifest);
}

// Embedded resources hold no manifest for "set_page_color" here, so the FILE-thread read fails.
TEST_F(ExtensionUtilTest, ABuiltInManifestThatCannotBeReadIsLoggedAndTheLoadGoesOn) {
  cefstandin::TakeExtensionLoads();
  CapturedDiagnostics diagnostics;
  CefRefPtr<RecordingHandler> handler = new RecordingHandler();
  LoadExtensionFromPath(CefRequestContext::GetGlobalContext(), "C:\\App\\set_page_color",
                        handler);
  ASSERT_TRUE(cefstandin::RunUntil([&] { return !handler->failures.empty(); }));
  // The logged name shows the resource path built from the full disk path.
  EXPECT_THAT(diagnostics.TakeLines(),
              ElementsAre("Failed to load manifest from extensions/set_page_color/manifest.json"));
  const std::vector<cefstandin::RecordedExtensionLoad> loads = cefstandin::TakeExtensionLoads();
  ASSERT_EQ(1u, loads.size());
  EXPECT_EQ("C:\\App\\set_page_color", loads[0].root_directory);
  // The load still happens, with a null manifest and the original disk path as its root.
  EXPECT_EQ(nullptr, loads[0].manifest);
}

}  // namespace
}  // namespace extension_util
