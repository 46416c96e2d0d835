/*
 * Checks that the process's chunk is handed back and lent again with its old contents. Also checks
 * that buffers held at the same time, including across threads, never share a chunk.
 */
#include "storage/indexed_archive_copy_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "storage/indexed_archive_format.h"

namespace {

TEST(IndexedArchiveCopyBufferTest, OneChunkServesOperationAfterOperation) {
  char* first = nullptr;
  {
    IndexedArchiveCopyBuffer buffer;
    first = buffer.Data();
    first[0] = 'a';
    first[kIndexedArchiveCopyChunk - 1] = 'z';
  }
  IndexedArchiveCopyBuffer again;
  // The first buffer gave its chunk back when its scope ended, so the next one borrows the same
  // memory.
  EXPECT_EQ(again.Data(), first);
  // Not cleared between operations.
  EXPECT_EQ(again.Data()[kIndexedArchiveCopyChunk - 1], 'z');
}

TEST(IndexedArchiveCopyBufferTest, OperationsAtOnceNeverShareAChunk) {
  {
    IndexedArchiveCopyBuffer lent;
    // The chunk is still lent to the first buffer, so this one allocates its own.
    IndexedArchiveCopyBuffer own;
    EXPECT_NE(own.Data(), lent.Data());
  }
  // Threads that each fill their chunk and find their own bytes there.
  std::atomic<int> mixed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &mixed] {
      for (int round = 0; round < 50; ++round) {
        IndexedArchiveCopyBuffer buffer;
        const char mark = static_cast<char>('A' + t);
        // A mark every 512 KiB touches the whole chunk cheaply. The yield lets other threads run
        // between writing and checking.
        for (uint64_t at = 0; at < kIndexedArchiveCopyChunk; at += 512 * 1024) buffer.Data()[at] = mark;
        std::this_thread::yield();
        for (uint64_t at = 0; at < kIndexedArchiveCopyChunk; at += 512 * 1024) {
          if (buffer.Data()[at] != mark) ++mixed;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
