#include "CEF_Container/browser/osr_ime_handler_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client {
namespace {

// "[from,to) thick" per underline.
std::string Describe(const std::vector<CefCompositionUnderline>& underlines) {
  std::string text;
  for (const CefCompositionUnderline& underline : underlines) {
    text += "[" + std::to_string(underline.range.from) + "," +
            std::to_string(underline.range.to) + ")" + (underline.thick ? " thick" : " thin") +
            ";";
  }
  return text;
}

TEST(CompositionUnderlinesTest, TargetClauseIsThickAndTheRestThin) {
  struct Case {
    int length;
    std::vector<uint8_t> attributes;
    std::vector<uint32_t> clauses;
    const char* expected;
  } cases[] = {
      // Attributes alone: before, on and after the target.
      {3, {ATTR_INPUT, ATTR_TARGET_CONVERTED, ATTR_INPUT}, {}, "[0,1) thin;[1,2) thick;[2,3) thin;"},
      {2, {ATTR_TARGET_NOTCONVERTED, ATTR_TARGET_NOTCONVERTED}, {}, "[0,2) thick;"},
      // No attributes: no target.
      {3, {}, {}, "[0,3) thin;"},
      // Fewer attributes than characters: the target starts at their end.
      {4, {ATTR_INPUT, ATTR_CONVERTED}, {}, "[0,2) thin;[2,4) thin;"},
      // Clauses: one underline each, thick inside the target.
      {5, {ATTR_CONVERTED, ATTR_CONVERTED, ATTR_TARGET_CONVERTED, ATTR_TARGET_CONVERTED,
           ATTR_TARGET_CONVERTED},
       {0, 2, 5}, "[0,2) thin;[2,5) thick;"},
      // A single offset makes no clause.
      {3, {ATTR_INPUT, ATTR_TARGET_CONVERTED, ATTR_INPUT}, {0}, "[0,1) thin;[1,2) thick;[2,3) thin;"},
      {0, {}, {}, ""},
  };
  for (const Case& c : cases) {
    const std::vector<CefCompositionUnderline> underlines =
        CompositionUnderlines(c.length, c.attributes, c.clauses);
    EXPECT_EQ(c.expected, Describe(underlines)) << c.length;
    for (const CefCompositionUnderline& underline : underlines) {
      EXPECT_EQ(0xFF000000u, underline.color);
      EXPECT_EQ(0u, underline.background_color);
    }
  }
}

}  // namespace
}  // namespace client
