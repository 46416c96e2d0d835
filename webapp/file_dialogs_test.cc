/*
 * Tests the dialogs in two ways. Most tests swap in scripted item-dialog answers through
 * ScriptedFileDialogs and check each recorded request and the returned text. Pure tests cover
 * ClassicFilterText and AppendFilterExtension. The last test shows a real save dialog on this
 * thread, watched by a CBT hook, while a helper thread types a name into it and presses Save.
 */
#include "webapp/file_dialogs.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/win_scoped_handle.h"
#include "webapp/scripted_file_dialogs_for_tests.h"

namespace vexatimeline {
namespace {

using FileTypes = std::vector<std::pair<std::wstring, std::wstring>>;

// The first pattern holds several wildcards, so the default extension comes from the first of
// them.
const FileFilters kDocuments = {
    {"Vexa Timeline", "*.vexa;*.vexazip;*.vexa2;*.vexaxml;*.tsf"},
    {"Timeline Standard Format", "*.tsf"},
};

TEST(FileDialogsTest, OpenDialogGetsTheFileTypesInOrderAndGivesThePathWithSlashes) {
  // Scripted answers reach only the item-dialog path, so the test stops on older systems.
  ASSERT_FALSE(IsPreVistaWindows()) << "only the item dialogs can be scripted";
  ScriptedFileDialogs dialogs({"C:\\Users\\name\\Documents\\Plan.vexa"});
  // Never used as a window here; it is only compared with the request's owner.
  const HWND owner = reinterpret_cast<HWND>(0x4321);
  EXPECT_EQ("C:/Users/name/Documents/Plan.vexa",
            ShowOpenFileDialog(owner, kDocuments, ClassicFilterText(kDocuments)));
  ASSERT_EQ(1u, dialogs.Requests().size());
  const ItemDialogRequest& request = dialogs.Requests()[0];
  EXPECT_FALSE(request.save);
  EXPECT_EQ(owner, request.owner);
  EXPECT_EQ((FileTypes{{L"Vexa Timeline", L"*.vexa;*.vexazip;*.vexa2;*.vexaxml;*.tsf"},
                       {L"Timeline Standard Format", L"*.tsf"}}),
            request.file_types);
  // Open dialogs get no default extension.
  EXPECT_EQ(L"", request.default_extension);
}

TEST(FileDialogsTest, PathsComeBackAsUtf8AndCancelledDialogsAsEmptyText) {
  // The non-ASCII UTF-8 bytes must come back unchanged after the round trip through wide text.
  ScriptedFileDialogs dialogs({"\\\\server\\share\\Zo\xC3\xAB\\\xF0\x9D\x84\x9E.vexa", ""});
  EXPECT_EQ("//server/share/Zo\xC3\xAB/\xF0\x9D\x84\x9E.vexa",
            ShowSaveFileDialog(nullptr, kDocuments, ClassicFilterText(kDocuments)));
  // The second scripted answer is empty, which stands for a cancelled dialog.
  EXPECT_EQ("", ShowSaveFileDialog(nullptr, kDocuments, ClassicFilterText(kDocuments)));
  EXPECT_EQ("", ShowOpenFileDialog(nullptr, {}, ClassicFilterText({})));
  EXPECT_EQ(3u, dialogs.Requests().size());
  // With no filters, file_types stays empty and RunItemDialog skips SetFileTypes.
  EXPECT_TRUE(dialogs.Requests()[2].file_types.empty());
}

TEST(FileDialogsTest, SaveDialogDefaultExtensionIsTheFirstFiltersFirstExtension) {
  struct Case {
    FileFilters filters;
    const wchar_t* extension;
  };
  const Case cases[] = {
      {kDocuments, L"vexa"},
      {{{"Vexa Timeline", "*.vexa"}}, L"vexa"},
      {{{"Image Files", "*.jpg;*.jpeg;*.png"}, {"All Files", "*.*"}}, L"jpg"},
      {{{"All Files", "*.*"}, {"Vexa Timeline", "*.vexa"}}, L""},
      {{{"Anything", "*"}}, L""},
      {{}, L""},
  };
  for (const Case& c : cases) {
    ScriptedFileDialogs dialogs;
    ShowSaveFileDialog(nullptr, c.filters, ClassicFilterText(c.filters));
    ASSERT_EQ(1u, dialogs.Requests().size());
    EXPECT_TRUE(dialogs.Requests()[0].save);
    EXPECT_EQ(c.extension, dialogs.Requests()[0].default_extension)
        << (c.filters.empty() ? "no filters" : c.filters[0].second);
  }
}

TEST(FileDialogsTest, ClassicFilterTextEndsEachTextAndTheListWithNul) {
  // The length 46 keeps the embedded NULs: 25 for the first description, then 6, 10 and 4, then
  // the closing NUL.
  const std::wstring expected(L"Timeline Standard Format\0*.tsf\0All Files\0*.*\0\0", 46);
  EXPECT_EQ(expected,
            ClassicFilterText({{"Timeline Standard Format", "*.tsf"}, {"All Files", "*.*"}}));
  EXPECT_EQ(std::wstring(1, L'\0'), ClassicFilterText({}));
}

TEST(FileDialogsTest, OlderSaveDialogAppendsTheChosenFiltersExtensionToABareFileName) {
  const FileFilters filters = {
      {"Timeline Standard Format", "*.tsf"},
      {"All Files", "*.*"},
      {"Pictures", "*.jpg;*.png"},
      {"Anything", "*"},
  };
  struct Case {
    const char* path;
    DWORD filter_index;
    const char* result;
  };
  // Index 3 picks "*.jpg;*.png", whose last "." gives "png". Index 4 is "*", with no extension,
  // and 5 is past the end.
  const Case cases[] = {
      {"C:/Docs/Plan", 1, "C:/Docs/Plan.tsf"},
      {"C:/Docs/Plan", 0, "C:/Docs/Plan.tsf"},
      {"C:/Docs/Plan", 2, "C:/Docs/Plan"},
      {"C:/Docs/Plan", 3, "C:/Docs/Plan.png"},
      {"C:/Docs/Plan", 4, "C:/Docs/Plan"},
      {"C:/Docs/Plan", 5, "C:/Docs/Plan"},
      {"C:/Docs/Plan.txt", 1, "C:/Docs/Plan.txt"},
      // Only the file name counts: a "." in a folder name does not.
      {"C:/Notes.old/Plan", 1, "C:/Notes.old/Plan.tsf"},
      {"C:\\Notes.old\\Plan", 1, "C:\\Notes.old\\Plan.tsf"},
      {"C:/Notes.old/Plan.v2", 1, "C:/Notes.old/Plan.v2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, AppendFilterExtension(c.path, filters, c.filter_index))
        << c.path << " under filter " << c.filter_index;
  }
}

// A real item dialog, answered by a helper thread: it types a name into
// the dialog's file-name box and presses Save.
HWND g_dialog = nullptr;
// A manual-reset event, set by the hook once the dialog is active, that wakes the helper thread.
HANDLE g_dialogActive = nullptr;

// A CBT hook on the test thread. It records the first activated window of the standard dialog
// class "#32770" and passes every call on.
LRESULT CALLBACK WatchForDialog(int code, WPARAM wparam, LPARAM lparam) {
  wchar_t name[16] = {};
  if (code == HCBT_ACTIVATE && !g_dialog &&
      GetClassNameW(reinterpret_cast<HWND>(wparam), name, 16) && wcscmp(name, L"#32770") == 0) {
    g_dialog = reinterpret_cast<HWND>(wparam);
    SetEvent(g_dialogActive);
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The file-name box: the edit "edt1" (Wine), or the edit inside the
// combo box "cmb13" (Windows).
BOOL CALLBACK FindFileNameEdit(HWND child, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(child, name, 16);
  if (_wcsicmp(name, L"Edit") != 0) return TRUE;
  // edt1 and cmb13 are control ids from dlgs.h; other Edit controls are skipped.
  if (GetDlgCtrlID(child) != edt1 && GetDlgCtrlID(GetParent(child)) != cmb13) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  // FALSE stops the enumeration at the first match.
  return FALSE;
}

TEST(FileDialogsTest, RealSaveDialogGivesATypedNameTheFirstFiltersExtension) {
  // The process id keeps the name distinct between test runs at the same time.
  const std::wstring name = L"VxDialogTest" + std::to_wstring(GetCurrentProcessId());
  g_dialog = nullptr;
  const VXWINScopedHandle dialogActive(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  g_dialogActive = dialogActive.Get();
  const VXWINScopedHandle returned(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Hooks only this thread, where ShowSaveFileDialog creates and runs the dialog.
  HHOOK hook = SetWindowsHookExW(WH_CBT, WatchForDialog, nullptr, GetCurrentThreadId());
  bool typed = false;
  std::thread helper([&] {
    HANDLE either[] = {g_dialogActive, returned.Get()};
    // Goes on only when the dialog was activated. A return without a dialog, or 20 seconds with
    // neither event, ends the helper.
    if (WaitForMultipleObjects(2, either, FALSE, 20000) != WAIT_OBJECT_0) return;
    // The box may come a moment after the dialog is activated; nothing
    // signals it, so look a few times.
    HWND edit = nullptr;
    // Up to 100 looks, 20 ms apart, or about two seconds.
    for (int attempt = 0; attempt < 100 && !edit; ++attempt) {
      if (attempt) Sleep(20);
      EnumChildWindows(g_dialog, FindFileNameEdit, reinterpret_cast<LPARAM>(&edit));
    }
    typed = edit && SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Posted to the dialog's own modal loop. With no name box the dialog is cancelled, so the test
    // thread is not left waiting.
    PostMessageW(g_dialog, WM_COMMAND, MAKEWPARAM(typed ? IDOK : IDCANCEL, BN_CLICKED), 0);
  });
  const std::string path = ShowSaveFileDialog(nullptr, kDocuments, ClassicFilterText(kDocuments));
  // Releases the helper if it is still waiting because no dialog came.
  SetEvent(returned.Get());
  helper.join();
  UnhookWindowsHookEx(hook);

  ASSERT_TRUE(typed) << "no dialog with a file-name box came up";
  // The typed name must come back as the last path part, with the first filter's ".vexa" added.
  const std::string expected = "/" + WideToUtf8(name) + ".vexa";
  ASSERT_GT(path.size(), expected.size());
  EXPECT_EQ(expected, path.substr(path.size() - expected.size())) << path;
  EXPECT_EQ(std::string::npos, path.find('\\')) << path;
}

}  // namespace
}  // namespace vexatimeline
