// Tests of GenerateUuidString.
#include "platform/identifiers.h"

#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(IdentifiersTest, ShapeIsUpperCase8_4_4_4_12) {
  const std::regex shape("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  for (int i = 0; i < 100; ++i) {
    const std::string id = GenerateUuidString();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
    // A version 4 UUID of the RFC 4122 variant: Data3 begins with 4, the
    // first byte of Data4 with 8, 9, A or B (big-endian layout of the fields).
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
  }
}

TEST(IdentifiersTest, IdentifiersAreDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(seen.insert(GenerateUuidString()).second);
  }
}

}  // namespace
