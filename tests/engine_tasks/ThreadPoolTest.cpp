/*
 * Checks how Run turns a callable into a future: a worker does the work, the future keeps its
 * value or its exception's message, and success handlers reach the main thread through the queue's
 * Drain. Waiting and draining are separate steps, as WaitFor only shows that the work is finished.
 * A pool of zero threads works inside Run, and after Shutdown Run still returns a future, but a
 * failed one.
 */
#include "engine/tasks/ThreadPool.h"

#include "engine/core/Log.h"
#include "engine/tasks/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 10s;  // only reached when something hangs

class ThreadPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { MainThreadQueue::Instance().Drain(); }
  void TearDown() override { MainThreadQueue::Instance().Drain(); }
};

// The map save's shape: work on a worker, its completion handled on the main thread by the
// dispatcher's next drain, never earlier.
TEST_F(ThreadPoolTest, WorkersCompletionIsDeliveredByTheDrainOnTheMainThread) {
  ThreadPool pool(2);
  std::promise<void> release;
  // Holds the worker until the handler is registered and the not-yet-done checks have run; without
  // it the task could finish first and the handler would run inside OnSuccess.
  std::shared_future<void> gate = release.get_future().share();
  std::thread::id workedOn;
  Future<bool> future = pool.Run([&workedOn, gate] {
    gate.wait();
    workedOn = std::this_thread::get_id();
    return true;
  });
  std::atomic<bool> saving{true};
  std::thread::id handledOn;
  future.OnSuccess([&] {
    handledOn = std::this_thread::get_id();
    saving = false;
  });

  EXPECT_FALSE(future.IsDone());
  // Draining while the task is still blocked must deliver nothing.
  MainThreadQueue::Instance().Drain();
  EXPECT_TRUE(saving);
  release.set_value();
  ASSERT_TRUE(future.WaitFor(kPatience));
  EXPECT_TRUE(future.Get());
  EXPECT_TRUE(saving);  // done, but not yet delivered
  EXPECT_NE(workedOn, std::this_thread::get_id());

  MainThreadQueue::Instance().Drain();
  EXPECT_FALSE(saving);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(ThreadPoolTest, ManyTasksEachCompleteOnceAcrossTheWorkers) {
  constexpr int kTasks = 300;
  ThreadPool pool(4);
  // Guards only the set of thread ids, which the workers share; the handlers touch their counts on
  // the main thread alone.
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::vector<Future<int>> futures;
  std::vector<int> handled(kTasks, 0);
  for (int i = 0; i < kTasks; ++i) {
    futures.push_back(pool.Run([i, &mutex, &threads] {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      return i * 2;
    }));
    // A right value adds 1 and a wrong one 100, so a final 1 means exactly one call with the right
    // value; a second delivery would give 2. The task may already be done here, in which case the
    // handler runs at once instead of in the Drain.
    futures.back().OnSuccess([i, &handled](int value) { handled[i] += value == i * 2 ? 1 : 100; });
  }
  for (int i = 0; i < kTasks; ++i) {
    ASSERT_TRUE(futures[i].WaitFor(kPatience)) << i;
    EXPECT_EQ(futures[i].Get(), i * 2);
  }
  MainThreadQueue::Instance().Drain();
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(handled[i], 1) << i;
  // Only an upper bound: a quick worker may take many tasks, so fewer than four ids is a valid
  // result.
  EXPECT_LE(threads.size(), 4u);
  EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(ThreadPoolTest, AThrowingTaskFailsItsFutureAndIsLogged) {
  LogCapture log;
  // With a single worker, the second task can complete only if the thread that met the exception
  // goes on taking work.
  ThreadPool pool(1);
  bool handled = false;
  Future<bool> failed = pool.Run([]() -> bool { throw std::runtime_error("cannot open level3.xml"); });
  failed.OnSuccess([&] { handled = true; });
  Future<bool> next = pool.Run([] { return true; });
  ASSERT_TRUE(failed.WaitFor(kPatience));
  ASSERT_TRUE(next.WaitFor(kPatience));  // the worker survived

  MainThreadQueue::Instance().Drain();
  EXPECT_FALSE(handled);
  EXPECT_TRUE(failed.IsFailed());
  EXPECT_EQ(failed.error(), "cannot open level3.xml");
  EXPECT_THROW(failed.Get(), FutureError);
  EXPECT_TRUE(next.Get());
  EXPECT_TRUE(log.Contains("background task failed: cannot open level3.xml"));
}

// The browser's pool: no threads, so Run does the work before it returns, on the caller's
// thread, and a failure is the future's like on a worker.
TEST_F(ThreadPoolTest, APoolWithoutWorkersRunsEachTaskInsideRun) {
  LogCapture log;
  ThreadPool pool(0);
  EXPECT_TRUE(pool.runsInline());
  EXPECT_FALSE(ThreadPool(1).runsInline());

  std::thread::id workedOn;
  Future<int> future = pool.Run([&workedOn] {
    workedOn = std::this_thread::get_id();
    return 7;
  });
  ASSERT_TRUE(future.IsDone());
  EXPECT_EQ(future.Get(), 7);
  EXPECT_EQ(workedOn, std::this_thread::get_id());
  int handled = 0;
  future.OnSuccess([&](int value) { handled = value; });  // done on the main thread: at once
  EXPECT_EQ(handled, 7);

  // The exception must not leave Run, even though the task runs on the caller's stack.
  Future<bool> failed = pool.Run([]() -> bool { throw std::runtime_error("disk full"); });
  EXPECT_TRUE(failed.IsFailed());
  EXPECT_TRUE(log.Contains("background task failed: disk full"));

  // Shutdown applies to a pool without threads too: Run then refuses the task without calling it,
  // and logs the refusal.
  pool.Shutdown();
  bool ran = false;
  Future<bool> late = pool.Run([&ran] { return ran = true; });
  EXPECT_TRUE(late.IsFailed());
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.Contains("the thread pool has shut down"));
}

TEST_F(ThreadPoolTest, ShutdownFinishesQueuedWorkThenRefusesMore) {
  LogCapture log;
  // One worker and a 1 ms sleep per task make the 20 tasks take at least 20 ms, so a backlog is
  // likely when Shutdown is called.
  ThreadPool pool(1);
  std::atomic<int> done{0};
  std::vector<Future<bool>> futures;
  for (int i = 0; i < 20; ++i) {
    futures.push_back(pool.Run([&done] {
      std::this_thread::sleep_for(1ms);
      ++done;
      return true;
    }));
  }
  pool.Shutdown();
  // Read without waiting on any future, so Shutdown itself must return only after the queue has
  // been worked off.
  EXPECT_EQ(done, 20);
  for (auto& f : futures) EXPECT_TRUE(f.IsDone() && !f.IsFailed());

  Future<bool> late = pool.Run([] { return true; });
  EXPECT_TRUE(late.IsFailed());
  EXPECT_TRUE(log.Contains("thread pool has shut down"));
  // A second Shutdown on a stopped pool must return normally.
  pool.Shutdown();
}

}  // namespace
}  // namespace engine
