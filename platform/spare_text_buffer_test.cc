/*
 * Checks that memory given back by one VXSpareTextBuffer reaches the next borrower as an empty
 * string at the same address, that another borrower meanwhile gets its own, and that a text over
 * kMostKeptBytes is not kept.
 */
#include "platform/spare_text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SpareTextBufferTest, ItsMemoryServesOneUserAtATime) {
  const char* memory = nullptr;
  {
    VXSpareTextBuffer first;
    first.Text().assign(100000, 'a');
    memory = first.Text().data();
  }
  VXSpareTextBuffer second;
  EXPECT_TRUE(second.Text().empty());
  EXPECT_GE(second.Text().capacity(), 100000u);
  EXPECT_EQ(second.Text().data(), memory);

  // While it is lent out, another user gets a text of its own.
  VXSpareTextBuffer third;
  EXPECT_TRUE(third.Text().empty());
  EXPECT_NE(third.Text().data(), memory);
}

TEST(SpareTextBufferTest, ATextBeyondTheLimitIsNotKept) {
  {
    VXSpareTextBuffer large;
    // Its destructor returns before taking the lock, so the oversized memory is dropped.
    large.Text().assign(VXSpareTextBuffer::kMostKeptBytes + 1, 'x');
  }
  VXSpareTextBuffer next;
  EXPECT_LE(next.Text().capacity(), VXSpareTextBuffer::kMostKeptBytes);
}

}  // namespace
