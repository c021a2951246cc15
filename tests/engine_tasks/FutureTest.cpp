/*
 * Exercises promises, futures and the main-thread queue together: a promise is completed, often on
 * a worker that is joined at once, and the tests check when and where the success handlers run.
 * Handlers registered before a completion on another thread wait in the queue for the next Drain,
 * while one added on the main thread to a completed future runs immediately. The queue is a single
 * shared instance, so entries left by one test would show up in the next.
 */
#include "engine/tasks/Future.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/Promise.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono_literals;

class FutureTest : public ::testing::Test {
 protected:
  // Starts the queue empty, since the tests assert exact pending and drained counts.
  void SetUp() override { MainThreadQueue::Instance().Drain(); }
  void TearDown() override { MainThreadQueue::Instance().Drain(); }
};

TEST_F(FutureTest, CompletionOnAnotherThreadWaitsForTheDrain) {
  Promise<bool> promise;
  Future<bool> future = promise.future();
  std::vector<int> ran;
  std::thread::id ranOn;
  future.OnSuccess([&](bool value) {
    ran.push_back(value ? 1 : -1);
    ranOn = std::this_thread::get_id();
  });
  future.OnSuccess([&] { ran.push_back(2); });

  // Joining before the checks orders the worker's completion before them, so the plain locals need
  // no lock.
  std::thread worker([&] { promise.SetValue(true); });
  worker.join();
  ASSERT_TRUE(future.IsDone());
  EXPECT_TRUE(ran.empty());
  // Each handler is an entry of its own, so two handlers give a count of 2.
  EXPECT_EQ(MainThreadQueue::Instance().pendingCount(), 2u);

  EXPECT_EQ(MainThreadQueue::Instance().Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));  // in the order registered
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(MainThreadQueue::Instance().Drain(), 0u);  // once only
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(FutureTest, HandlerAddedOnTheMainThreadAfterCompletionRunsAtOnce) {
  Promise<int> promise;
  Future<int> future = promise.future();
  std::thread([&] { promise.SetValue(42); }).join();
  MainThreadQueue::Instance().Drain();

  int seen = 0;
  future.OnSuccess([&](int value) { seen = value; });
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(MainThreadQueue::Instance().pendingCount(), 0u);
}

TEST_F(FutureTest, HandlerAddedOnAWorkerAfterCompletionIsQueued) {
  Promise<bool> promise;
  Future<bool> future = promise.future();
  // Completed on the test's own thread, so what forces the queueing here is the thread that calls
  // OnSuccess.
  promise.SetValue(true);
  bool ran = false;
  std::thread([&] { future.OnSuccess([&] { ran = true; }); }).join();
  EXPECT_FALSE(ran);
  MainThreadQueue::Instance().Drain();
  EXPECT_TRUE(ran);
}

TEST_F(FutureTest, FailedFutureRunsNoHandlerAndGetThrows) {
  Promise<bool> promise;
  Future<bool> future = promise.future();
  bool ran = false;
  future.OnSuccess([&] { ran = true; });
  std::thread([&] { promise.SetFailed("disk on fire"); }).join();
  // Registered after the failure, unlike the first handler; both must be dropped.
  future.OnSuccess([&] { ran = true; });
  MainThreadQueue::Instance().Drain();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(future.IsDone());
  EXPECT_TRUE(future.IsFailed());
  EXPECT_EQ(future.error(), "disk on fire");
  EXPECT_THROW(future.Get(), FutureError);
}

TEST_F(FutureTest, FirstCompletionWins) {
  Promise<int> promise;
  promise.SetValue(1);
  promise.SetValue(2);
  promise.SetFailed("late");
  EXPECT_EQ(promise.future().Get(), 1);
  EXPECT_FALSE(promise.future().IsFailed());
}

TEST_F(FutureTest, EmptyFutureIsNeverDone) {
  Future<bool> future;
  EXPECT_FALSE(future.valid());
  EXPECT_FALSE(future.IsDone());
  EXPECT_FALSE(future.WaitFor(1ms));
  EXPECT_THROW(future.Get(), FutureError);
  future.OnSuccess([] { FAIL() << "ran"; });
  MainThreadQueue::Instance().Drain();
}

TEST_F(FutureTest, DrainRunsWhatWasQueuedAndSurvivesAThrowingHandler) {
  LogCapture log;
  auto& queue = MainThreadQueue::Instance();
  std::vector<int> ran;
  queue.Post([&] {
    ran.push_back(1);
    queue.Post([&] { ran.push_back(3); });  // next drain
  });
  queue.Post([] { throw std::runtime_error("boom"); });
  queue.Post([&] { ran.push_back(2); });
  // The throwing entry counts as run: three were queued at the start, and the one posted meanwhile
  // is left for the second Drain, which returns 1.
  EXPECT_EQ(queue.Drain(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace engine
