/*
 * Pins both checks down with tables of accepted and refused names and with resolutions against a
 * fixed folder.
 */
#include "storage/zip_item_name.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ZipItemNameTest, AcceptsRelativePlainNames) {
  // Dots inside a name, numbers outside the reserved device range, and names that only begin with
  // a device word must all pass.
  for (const wchar_t* name : {L"a.txt", L"a/b/c.txt", L"images\\a.png", L".profile", L"a..b",
                              L"CONFIG.txt", L"COM10", L"comx", L"LPT0", L"x/con-tent",
                              L"COM\u2074"}) {
    EXPECT_TRUE(IsSafeZipItemName(name)) << name;
  }
}

TEST(ZipItemNameTest, RefusesNamesThatLeaveOrMisnameTheFolder) {
  // Device names are refused in any case, with an extension, and before a trailing space.
  for (const wchar_t* name :
       {L"", L"../x", L"..\\x", L"a/../../x", L"a/..", L"/abs", L"\\abs", L"\\\\server\\share",
        L"C:x", L"C:\\x", L"x:stream", L"a//b", L"a/", L"CON", L"con.txt", L"a/NUL",
        L"Aux.log", L"prn", L"COM1", L"lpt9.log", L"dots.", L"space ", L"dir./x", L".",
        L"./x", L"CON .txt", L"COM\u00B9", L"a/lpt\u00B2.txt", L"Com\u00B3 .log"}) {
    EXPECT_FALSE(IsSafeZipItemName(name)) << name;
  }
}

TEST(ZipItemNameTest, ResolvesOnlyBelowTheFolder) {
  std::wstring full;
  ASSERT_TRUE(ResolveBelowFolder(L"C:\\base\\", L"a\\b.txt", &full));
  EXPECT_EQ(full, L"C:\\base\\a\\b.txt");
  // A missing trailing separator and a forward slash resolve to the same path.
  ASSERT_TRUE(ResolveBelowFolder(L"C:\\base", L"a/b.txt", &full));
  EXPECT_EQ(full, L"C:\\base\\a\\b.txt");
  EXPECT_FALSE(ResolveBelowFolder(L"C:\\base\\", L"..\\x", &full));
  // A sibling folder that shares the prefix does not count as below.
  EXPECT_FALSE(ResolveBelowFolder(L"C:\\base", L"..\\base2\\x", &full));
  // An empty name resolves to the folder itself, which is not strictly below it.
  EXPECT_FALSE(ResolveBelowFolder(L"C:\\base\\", L"", &full));
}

}  // namespace
