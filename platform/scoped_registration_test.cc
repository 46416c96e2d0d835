#include "platform/scoped_registration.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

using Observers = std::map<std::string, std::function<void()>>;

TEST(ScopedRegistrationTest, EachRegistrationErasesItsOwnIdOnceWhenItGoes) {
  Observers observers;
  int calls = 0;
  {
    ScopedRegistration a = RegisterObserver(observers, "a", std::function<void()>([&] { ++calls; }));
    ScopedRegistration b = RegisterObserver(observers, "b", std::function<void()>([] {}));
    ASSERT_EQ(2u, observers.size());
    observers.at("a")();
    EXPECT_EQ(1, calls);

    a.Reset();
    EXPECT_EQ(0u, observers.count("a"));
    EXPECT_EQ(1u, observers.count("b"));
    // Registered again by someone else: a second reset must not take it.
    observers["a"] = [] {};
    a.Reset();
    EXPECT_EQ(1u, observers.count("a"));
  }
  // "b" went with its registration; "a" belongs to no registration.
  EXPECT_EQ(1u, observers.size());
  EXPECT_EQ(1u, observers.count("a"));
}

TEST(ScopedRegistrationTest, AMovedRegistrationIsUndoneOnlyByItsNewOwner) {
  int removals = 0;
  ScopedRegistration target;
  {
    ScopedRegistration source([&] { ++removals; });
    target = std::move(source);
  }
  EXPECT_EQ(0, removals);
  ScopedRegistration constructed(std::move(target));
  target.Reset();
  EXPECT_EQ(0, removals);

  // Assigning over a live registration undoes the one it held.
  int otherRemovals = 0;
  constructed = ScopedRegistration([&] { ++otherRemovals; });
  EXPECT_EQ(1, removals);
  constructed.Reset();
  EXPECT_EQ(1, otherRemovals);
}

}  // namespace
