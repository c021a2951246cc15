#pragma once

#include "engine/core/Log.h"
#include "engine/tasks/Future.h"
#include "engine/tasks/Promise.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

// A fixed set of worker threads running queued work in order of arrival. Work must not touch
// scene objects; it hands its result back through the returned Future.
//
// A pool made with no workers runs each piece of work inline, inside Run, on the caller's
// thread: that is the shared pool of a build without threads (the browser's), where work that
// would sleep or wait for another thread must ask runsInline() and not do so.
class ThreadPool {
 public:
  // Enough for a save that sleeps between retries not to hold up other work; none where the
  // platform has no threads.
  static unsigned DefaultWorkerCount();

  explicit ThreadPool(unsigned workers = DefaultWorkerCount());
  ~ThreadPool();  // Shutdown()
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // The process-wide pool. The app shuts it down before main returns, while logging still works.
  static ThreadPool& Shared();
  // Tests: Shared() answers `pool` until called again with null (the caller keeps it alive).
  static void ReplaceSharedForTesting(ThreadPool* pool);

  // Queues work() for a worker. Its result completes the future; an exception fails it and is
  // logged. After Shutdown the future fails at once.
  template <typename Work>
  auto Run(Work&& work) -> Future<std::invoke_result_t<std::decay_t<Work>&>> {
    using Result = std::invoke_result_t<std::decay_t<Work>&>;
    static_assert(!std::is_void_v<Result>, "work returns its result (for example true when done)");
    Promise<Result> promise;
    Future<Result> future = promise.future();
    std::function<void()> job = [promise, work = std::forward<Work>(work)]() mutable {
      try {
        promise.SetValue(work());
      } catch (const std::exception& e) {
        Log::Error(std::string("background task failed: ") + e.what());
        promise.SetFailed(e.what());
      } catch (...) {
        Log::Error("background task failed with an unknown exception");
        promise.SetFailed("unknown exception");
      }
    };
    const bool taken = runsInline() ? RunInline(job) : Enqueue(std::move(job));
    if (!taken) {
      Log::Error("background task refused: the thread pool has shut down");
      promise.SetFailed("the thread pool has shut down");
    }
    return future;
  }

  // Finishes all queued work, then stops the workers. Safe to call more than once.
  void Shutdown();

  unsigned workerCount() const { return static_cast<unsigned>(workers_.size()); }
  bool runsInline() const { return workers_.empty(); }

 private:
  bool Enqueue(std::function<void()> job);
  bool RunInline(const std::function<void()>& job);
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
