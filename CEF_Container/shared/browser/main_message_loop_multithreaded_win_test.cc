/*
 * Checks that tasks posted from another thread before Run are held, then run on the loop's thread
 * in posting order once Run starts, and that a task posted by a worker while the loop runs comes
 * after them; that worker then calls Quit, which ends Run.
 */
#include "CEF_Container/shared/browser/main_message_loop_multithreaded_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "include/base/cef_bind.h"
#include "include/wrapper/cef_closure_task.h"

namespace client {
namespace {

struct Record {
  std::vector<int> order;
  std::vector<DWORD> threads;
};

void Note(Record* record, int step) {
  record->order.push_back(step);
  record->threads.push_back(GetCurrentThreadId());
}

void NoteFromWorkerThenQuit(Record* record) {
  // Posted from another thread once the loop's window exists.
  std::thread worker([record] {
    // Tasks 1 to 3 are already flushed to the window by now, so step 4 and the quit task queue
    // behind them.
    MainMessageLoop::Get()->PostTask(CefCreateClosureTask(base::Bind(&Note, record, 4)));
    MainMessageLoop::Get()->Quit();
  });
  worker.join();
}

TEST(MainMessageLoopMultithreadedWinTest, TasksPostedBeforeRunRunInOrderOnceItStarts) {
  MainMessageLoopMultithreadedWin loop;
  Record record;
  std::thread early([&] {
    EXPECT_FALSE(loop.RunsTasksOnCurrentThread());
    for (int step = 1; step <= 3; ++step)
      loop.PostTask(CefCreateClosureTask(base::Bind(&Note, &record, step)));
    loop.PostTask(CefCreateClosureTask(base::Bind(&NoteFromWorkerThenQuit, &record)));
  });
  early.join();
  // Nothing has run yet: the tasks wait in pending_tasks_ until Run creates the window.
  EXPECT_TRUE(record.order.empty());

  EXPECT_EQ(0, loop.Run());
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), record.order);
  EXPECT_EQ(std::vector<DWORD>(4, GetCurrentThreadId()), record.threads);
  EXPECT_TRUE(loop.RunsTasksOnCurrentThread());
}

}  // namespace
}  // namespace client
