#include "platform/json_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, NestingPastTheReadersLimitIsNotJson) {
  Json::Value root;
  ASSERT_TRUE(ParseJsonText(NestedArrays(900), &root));
  EXPECT_TRUE(root.isArray());
  for (const std::string& text :
       {NestedArrays(1001), NestedArrays(100000), "{\"a\": " + NestedArrays(1001) + "}",
        std::string(5000, '[')}) {
    root = Json::Value("left over");
    EXPECT_FALSE(ParseJsonText(text, &root)) << text.size();
    EXPECT_TRUE(root.isNull());
  }
}

}  // namespace
