/*
 * Checks the scheme arithmetic case by case, then the Style functions on controls made by the test
 * runtime. Each fixture test builds a fresh main context from a command line and clears the cached
 * scheme, so its colour is read anew. The last test shows that the scheme stays cached when the
 * main context is replaced.
 */
#include "CEF_Container/browser/views_colors.h"

#include <gtest/gtest.h>

#include "CEF_Container/browser/main_context_impl.h"
#include "CEF_Container/shared/common/command_line_for_tests.h"
#include "standins/cef/testing/cef_test_runtime.h"

namespace client {
namespace {

// Installs the test runtime during static initialisation, before any test creates views or menus.
// The comma expression lets the call serve as the initialiser of a constant.
const bool kRuntime = (cefstandin::InstallCefTestRuntime(nullptr), true);

struct SchemeCase {
  cef_color_t background;
  cef_color_t hover;
  cef_color_t text;
};

TEST(ViewsColorsTest, SchemeFromBackground) {
  // The third case pins the < 127 threshold: 126 + 75 = 201, but 127 - 75 = 52 and 128 - 75 = 53.
  // The last case checks that 0 yields an all-zero scheme.
  const SchemeCase cases[] = {
      {CefColorSetARGB(255, 32, 32, 32), CefColorSetARGB(255, 107, 107, 107),
       CefColorSetARGB(255, 223, 223, 223)},
      {CefColorSetARGB(255, 255, 255, 255), CefColorSetARGB(255, 180, 180, 180),
       CefColorSetARGB(255, 0, 0, 0)},
      // 126 is shaded up, 127 down.
      {CefColorSetARGB(255, 126, 127, 128), CefColorSetARGB(255, 201, 52, 53),
       CefColorSetARGB(255, 129, 128, 127)},
      // Transparent but coloured still counts; hover and text are opaque.
      {CefColorSetARGB(0, 255, 0, 0), CefColorSetARGB(255, 180, 75, 75),
       CefColorSetARGB(255, 0, 255, 255)},
      {0, 0, 0},
  };
  for (const SchemeCase& test : cases) {
    ViewsColors::Scheme scheme = ViewsColors::SchemeFor(test.background);
    EXPECT_EQ(test.background, scheme.background);
    // The background is printed in hex so that a failure names its case.
    EXPECT_EQ(test.hover, scheme.hover) << std::hex << test.background;
    EXPECT_EQ(test.text, scheme.text) << std::hex << test.background;
  }
}

// Reads one menu colour, and fails the test if GetColorAt reports none. Index -1 reads the menu's
// defaults.
cef_color_t MenuColor(CefRefPtr<CefMenuModel> menu, int index, cef_menu_color_type_t type) {
  cef_color_t color = 0;
  EXPECT_TRUE(menu->GetColorAt(index, type, color));
  return color;
}

class ViewsColorsStyleTest : public ::testing::Test {
 protected:
  // The old context is destroyed before the new one is constructed. The cache is then cleared so
  // the next HasBackgroundColor reads the new context.
  void UseBackground(const std::string& switches) {
    context_.reset();
    context_.reset(new MainContextImpl(CommandLineForTests(switches)));
    ViewsColors::ResetForTesting();
  }
  // Clears the cache again so this test's scheme does not carry into tests outside the fixture.
  ~ViewsColorsStyleTest() override { ViewsColors::ResetForTesting(); }

  std::unique_ptr<MainContextImpl> context_;
};

TEST_F(ViewsColorsStyleTest, ControlsTakeTheScheme) {
  // White is 255 in every channel, so hover is 255 - 75 = 180 and the text is black.
  UseBackground("--use-views --background-color=white");
  ASSERT_TRUE(ViewsColors::HasBackgroundColor());
  const cef_color_t white = CefColorSetARGB(255, 255, 255, 255);
  const cef_color_t hover = CefColorSetARGB(255, 180, 180, 180);
  const cef_color_t black = CefColorSetARGB(255, 0, 0, 0);

  CefRefPtr<CefPanel> panel = CefPanel::CreatePanel(nullptr);
  ViewsColors::StylePanel(panel);
  EXPECT_EQ(white, panel->GetBackgroundColor());

  CefRefPtr<CefTextfield> field = CefTextfield::CreateTextfield(nullptr);
  ViewsColors::StyleTextfield(field);
  EXPECT_EQ(white, field->GetBackgroundColor());
  EXPECT_EQ(black, field->GetTextColor());

  CefRefPtr<CefLabelButton> button = CefLabelButton::CreateLabelButton(nullptr, "Back");
  ViewsColors::StyleLabelButton(button);
  EXPECT_EQ(white, button->GetBackgroundColor());

  // Defaults for every item, submenus at any depth; a submenu added later
  // is not styled, though items added later take the defaults.
  CefRefPtr<CefMenuModel> menu = CefMenuModel::CreateMenuModel(nullptr);
  CefRefPtr<CefMenuModel> sub = menu->AddSubMenu(1, "&Sub");
  CefRefPtr<CefMenuModel> subsub = sub->AddSubMenu(2, "&Deeper");
  ViewsColors::StyleMenuModel(menu);
  // Added after styling: the plain item must inherit the defaults, while the late submenu must
  // keep none.
  menu->AddItem(3, "Late");
  CefRefPtr<CefMenuModel> late_sub = menu->AddSubMenu(4, "L&ater");
  for (CefRefPtr<CefMenuModel> styled : {menu, sub, subsub}) {
    EXPECT_EQ(black, MenuColor(styled, -1, CEF_MENU_COLOR_TEXT));
    EXPECT_EQ(black, MenuColor(styled, -1, CEF_MENU_COLOR_TEXT_HOVERED));
    EXPECT_EQ(hover, MenuColor(styled, -1, CEF_MENU_COLOR_TEXT_ACCELERATOR));
    EXPECT_EQ(black, MenuColor(styled, -1, CEF_MENU_COLOR_TEXT_ACCELERATOR_HOVERED));
    EXPECT_EQ(white, MenuColor(styled, -1, CEF_MENU_COLOR_BACKGROUND));
    EXPECT_EQ(hover, MenuColor(styled, -1, CEF_MENU_COLOR_BACKGROUND_HOVERED));
  }
  EXPECT_EQ(white, MenuColor(menu, menu->GetIndexOf(3), CEF_MENU_COLOR_BACKGROUND));
  // GetColorAt still succeeds here, but yields 0 because the late submenu received no default
  // background.
  EXPECT_EQ(0u, MenuColor(late_sub, -1, CEF_MENU_COLOR_BACKGROUND));
}

TEST_F(ViewsColorsStyleTest, WithoutBackgroundNothingChanges) {
  UseBackground("--use-views");
  EXPECT_FALSE(ViewsColors::HasBackgroundColor());
  CefRefPtr<CefPanel> panel = CefPanel::CreatePanel(nullptr);
  // A distinctive colour shows that StylePanel leaves an existing background untouched.
  panel->SetBackgroundColor(0x12345678);
  ViewsColors::StylePanel(panel);
  EXPECT_EQ(0x12345678u, panel->GetBackgroundColor());
  CefRefPtr<CefMenuModel> menu = CefMenuModel::CreateMenuModel(nullptr);
  CefRefPtr<CefMenuModel> sub = menu->AddSubMenu(1, "Sub");
  ViewsColors::StyleMenuModel(menu);
  EXPECT_EQ(0u, MenuColor(menu, -1, CEF_MENU_COLOR_TEXT));
  EXPECT_EQ(0u, MenuColor(sub, -1, CEF_MENU_COLOR_TEXT));
}

TEST_F(ViewsColorsStyleTest, ColoursAreReadOnce) {
  UseBackground("--use-views --background-color=black");
  ASSERT_TRUE(ViewsColors::HasBackgroundColor());
  // A later main context is not asked again.
  context_.reset();
  // This context has no background colour, so a fresh read would make HasBackgroundColor false.
  context_.reset(new MainContextImpl(CommandLineForTests("--use-views")));
  EXPECT_TRUE(ViewsColors::HasBackgroundColor());
  CefRefPtr<CefPanel> panel = CefPanel::CreatePanel(nullptr);
  ViewsColors::StylePanel(panel);
  EXPECT_EQ(CefColorSetARGB(255, 0, 0, 0), panel->GetBackgroundColor());
}

}  // namespace
}  // namespace client
