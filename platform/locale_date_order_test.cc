// The user's short-date pattern read from the system, in the locale the test
// runs under (LC_ALL, which Wine follows as Windows would the user's region).
#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "platform/user_preference_store.h"

TEST(LocaleDateOrderTest, FollowsTheUserRegion) {
  const char* locale = std::getenv("LC_ALL");
  ASSERT_NE(locale, nullptr) << "run with LC_ALL set to a region";
  const std::string region(locale);
  if (region.rfind("en_US", 0) == 0) {
    EXPECT_EQ(LocaleDateOrder(), "MonthDayYear");
  } else if (region.rfind("en_GB", 0) == 0 || region.rfind("de_DE", 0) == 0) {
    EXPECT_EQ(LocaleDateOrder(), "DayMonthYear");
  } else {
    FAIL() << "no expectation for region " << region;
  }
}
