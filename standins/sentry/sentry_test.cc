/*
 * Tests that init records every option set before it, that close may run before init and more than
 * once, and that debug output is one line for init and one for the first close. SetUp clears the
 * process-wide record before each test, because the record outlives any single test.
 */
#include "sentry.h"

#include <gtest/gtest.h>

#include "sentry_testing.h"

namespace {

class SentryTest : public ::testing::Test {
 protected:
  void SetUp() override { sentrystandin::ResetRecord(); }
};

TEST_F(SentryTest, InitKeepsEveryOption) {
  sentry_options_t* options = sentry_options_new();
  ASSERT_NE(options, nullptr);
  sentry_options_set_dsn(options, "https://0123456789abcdef0123456789abcdef@o1.example/42");
  sentry_options_set_release(options, "vexa-timeline-windows@3.3.8");
  // A negative value is stored exactly as given, not reduced to 0 or 1.
  sentry_options_set_debug(options, -1);
  sentry_options_set_database_pathw(options, L"C:/cache/Sentry");
  // The handler need not exist: nothing is started.
  sentry_options_set_handler_pathw(options, L"C:/nowhere/crashpad_handler.exe");
  EXPECT_EQ(sentry_init(options), 0);

  sentrystandin::Record record = sentrystandin::GetRecord();
  EXPECT_EQ(record.dsn, "https://0123456789abcdef0123456789abcdef@o1.example/42");
  EXPECT_EQ(record.release, "vexa-timeline-windows@3.3.8");
  EXPECT_EQ(record.debug, -1);
  EXPECT_EQ(record.database_path, L"C:/cache/Sentry");
  EXPECT_EQ(record.handler_path, L"C:/nowhere/crashpad_handler.exe");
  EXPECT_EQ(record.init_count, 1);
  EXPECT_TRUE(record.initialized);
}

TEST_F(SentryTest, CloseIsSafeBeforeInitAndTwice) {
  EXPECT_EQ(sentry_close(), 0);
  // Options with nothing set still count as an init, with empty strings and debug 0.
  sentry_init(sentry_options_new());
  EXPECT_EQ(sentry_close(), 0);
  EXPECT_EQ(sentry_close(), 0);
  sentrystandin::Record record = sentrystandin::GetRecord();
  EXPECT_EQ(record.close_count, 3);
  EXPECT_EQ(record.init_count, 1);
  EXPECT_FALSE(record.initialized);
}

TEST_F(SentryTest, DebugOutputReportsTheClose) {
  sentry_options_t* options = sentry_options_new();
  sentry_options_set_debug(options, 1);
  testing::internal::CaptureStdout();
  sentry_init(options);
  sentry_close();
  // This close prints nothing, because the first one cleared initialized; the release was never
  // set, so the expected init line reads "release ;".
  sentry_close();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output,
            "[sentry] INFO using stand-in client, release ; nothing is sent\n"
            "[sentry] INFO sentry_close: client closed\n");
}

}  // namespace
