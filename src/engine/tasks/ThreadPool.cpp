#include "engine/tasks/ThreadPool.h"

#include <algorithm>
#include <atomic>

namespace engine {

unsigned ThreadPool::DefaultWorkerCount() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The browser build has no threads, by choice: its only pool work, a map write, lands in the
  // page's in-memory file system in about a millisecond, and a worker's file calls would be
  // carried over to the main thread anyway. Threads would cost the page its COOP/COEP headers.
  return 0;
#else
  return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
#endif
}

ThreadPool::ThreadPool(unsigned workers) {
  workers_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() { Shutdown(); }

namespace {
std::atomic<ThreadPool*> sharedReplacement{nullptr};
}  // namespace

ThreadPool& ThreadPool::Shared() {
  if (ThreadPool* replacement = sharedReplacement.load()) return *replacement;
  static ThreadPool pool;
  return pool;
}

void ThreadPool::ReplaceSharedForTesting(ThreadPool* pool) { sharedReplacement.store(pool); }

bool ThreadPool::RunInline(const std::function<void()>& job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
  }
  job();
  return true;
}

bool ThreadPool::Enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
  return true;
}

void ThreadPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to finish
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace engine
