#include "webapp/file_dialogs.h"

#include <gtest/gtest.h>

#include "webapp/scripted_file_dialogs_for_tests.h"

namespace vexatimeline {
namespace {

using FileTypes = std::vector<std::pair<std::wstring, std::wstring>>;

const std::vector<FileFilter> kDocuments = {
    {"Vexa Timeline", "*.vexa;*.vexazip;*.vexa2;*.vexaxml;*.tsf"},
    {"Timeline Standard Format", "*.tsf"},
};

TEST(FileDialogsTest, OpenDialogGetsTheFileTypesInOrderAndGivesThePathWithSlashes) {
  ASSERT_FALSE(IsPreVistaWindows()) << "only the item dialogs can be scripted";
  ScriptedFileDialogs dialogs({"C:\\Users\\name\\Documents\\Plan.vexa"});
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
  EXPECT_EQ(L"", request.default_extension);
}

TEST(FileDialogsTest, PathsComeBackAsUtf8AndCancelledDialogsAsEmptyText) {
  ScriptedFileDialogs dialogs({"\\\\server\\share\\Zo\xC3\xAB\\\xF0\x9D\x84\x9E.vexa", ""});
  EXPECT_EQ("//server/share/Zo\xC3\xAB/\xF0\x9D\x84\x9E.vexa",
            ShowSaveFileDialog(nullptr, kDocuments, ClassicFilterText(kDocuments)));
  EXPECT_EQ("", ShowSaveFileDialog(nullptr, kDocuments, ClassicFilterText(kDocuments)));
  EXPECT_EQ("", ShowOpenFileDialog(nullptr, {}, ClassicFilterText({})));
  EXPECT_EQ(3u, dialogs.Requests().size());
  EXPECT_TRUE(dialogs.Requests()[2].file_types.empty());
}

TEST(FileDialogsTest, SaveDialogDefaultExtensionIsTheFirstFiltersFirstExtension) {
  struct Case {
    std::vector<FileFilter> filters;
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
        << (c.filters.empty() ? "no filters" : c.filters[0].pattern);
  }
}

TEST(FileDialogsTest, ClassicFilterTextEndsEachTextAndTheListWithNul) {
  const std::wstring expected(L"Timeline Standard Format\0*.tsf\0All Files\0*.*\0\0", 46);
  EXPECT_EQ(expected, ClassicFilterText({{"Timeline Standard Format", "*.tsf"}, {"All Files", "*.*"}}));
  EXPECT_EQ(std::wstring(1, L'\0'), ClassicFilterText({}));
}

TEST(FileDialogsTest, OlderSaveDialogAppendsTheChosenFiltersExtensionToABareFileName) {
  const std::vector<FileFilter> filters = {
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

}  // namespace
}  // namespace vexatimeline
