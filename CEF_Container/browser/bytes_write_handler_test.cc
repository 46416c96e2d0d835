/*
 * Checks the write handler's growth arithmetic, and each seek mode against an 8-byte buffer with
 * the position at 2. It also checks that overflowing and oversized writes are rejected with no
 * side effects, and covers a handler whose first buffer cannot be allocated.
 */
#include "CEF_Container/browser/bytes_write_handler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace client {
namespace {

// The first GetWrittenSize() bytes as a string; meaningful only for sequential writes.
std::string Written(BytesWriteHandler* handler) {
  return std::string(static_cast<const char*>(handler->GetBytes()),
                     static_cast<size_t>(handler->GetWrittenSize()));
}

TEST(BytesWriteHandlerTest, GrowsWhenAWriteReachesTheEnd) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(4);
  EXPECT_EQ(handler->Write("abcd", 1, 4), 4u);
  // Data size 8 now: seeking back 8 from the end reaches the start, 9 does not.
  EXPECT_EQ(handler->Seek(9, SEEK_END), -1);
  EXPECT_EQ(handler->Seek(8, SEEK_END), 0);
  EXPECT_EQ(handler->Seek(4, SEEK_SET), 0);
  EXPECT_EQ(handler->Write("0123456789", 2, 5), 5u);
  // Position 4 plus 10 bytes.
  EXPECT_EQ(handler->Tell(), 14);
  EXPECT_EQ(Written(handler.get()), "abcd0123456789");
  // 8 + max(4, 10) = 18.
  EXPECT_EQ(handler->Seek(18, SEEK_SET), 0);
  EXPECT_EQ(handler->Seek(19, SEEK_SET), -1);
  EXPECT_EQ(handler->Tell(), 18);
  EXPECT_EQ(handler->Flush(), 0);
  EXPECT_FALSE(handler->MayBlock());
}

TEST(BytesWriteHandlerTest, SeekTable) {
  // Each case starts from a fresh 8-byte buffer at position 2, and a failure must leave the
  // position at 2. SEEK_END with -3 and with 3 both land on 5, and SEEK_CUR 7 from 2 passes the
  // end at 8.
  struct Case {
    int64_t offset;
    int whence;
    int result;
    int64_t position;
  } cases[] = {
      {-3, SEEK_END, 0, 5},  {3, SEEK_END, 0, 5},   {9, SEEK_END, -1, 2},
      {9, SEEK_SET, -1, 2},  {8, SEEK_SET, 0, 8},   {-1, SEEK_SET, -1, 2},
      {6, SEEK_CUR, 0, 8},   {7, SEEK_CUR, -1, 2},  {-2, SEEK_CUR, 0, 0},
      {-3, SEEK_CUR, -1, 2}, {0, 3, -1, 2},
      {std::numeric_limits<int64_t>::min(), SEEK_END, -1, 2},
      {std::numeric_limits<int64_t>::min(), SEEK_CUR, -1, 2},
      {std::numeric_limits<int64_t>::max(), SEEK_CUR, -1, 2},
  };
  for (const Case& c : cases) {
    CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(8);
    ASSERT_EQ(handler->Seek(2, SEEK_SET), 0);
    EXPECT_EQ(handler->Seek(c.offset, c.whence), c.result) << c.offset << " " << c.whence;
    EXPECT_EQ(handler->Tell(), c.position) << c.offset << " " << c.whence;
  }
}

TEST(BytesWriteHandlerTest, OverflowingOrImpossibleWritesWriteNothing) {
  CefRefPtr<BytesWriteHandler> handler = new BytesWriteHandler(16);
  ASSERT_EQ(handler->Write("ab", 1, 2), 2u);
  const size_t max = std::numeric_limits<size_t>::max();
  // size * count wraps around to a small number.
  EXPECT_EQ(handler->Write("xyz", max / 2 + 1, 2), 0u);
  EXPECT_EQ(handler->Write("xyz", 2, max / 2 + 1), 0u);
  // More than memory can hold.
  EXPECT_EQ(handler->Write("xyz", 1, max - 1), 0u);
  EXPECT_EQ(handler->Tell(), 2);
  EXPECT_EQ(Written(handler.get()), "ab");
  // A count of 0 returns 0 and writes nothing.
  EXPECT_EQ(handler->Write("c", 1, 0), 0u);
  EXPECT_EQ(handler->Write("c", 1, 1), 1u);
  EXPECT_EQ(Written(handler.get()), "abc");
}

TEST(BytesWriteHandlerTest, AFirstBufferBeyondMemoryLeavesTheHandlerEmpty) {
  CefRefPtr<BytesWriteHandler> handler =
      new BytesWriteHandler(std::numeric_limits<size_t>::max() / 2);
  // The test expects malloc of this size to fail, leaving a null buffer and a data size of 0. The
  // write's realloc then fails too, and any seek past 0 is refused.
  EXPECT_EQ(handler->GetBytes(), nullptr);
  EXPECT_EQ(handler->Write("ab", 1, 2), 0u);
  EXPECT_EQ(handler->GetWrittenSize(), 0);
  EXPECT_EQ(handler->Seek(1, SEEK_SET), -1);
}

}  // namespace
}  // namespace client
