/*
 * Passes work to the main thread through a mutex-guarded queue. Post appends under the lock, Drain
 * takes the whole batch and runs it through RunLogged, and IsMainThread compares the caller with
 * an atomic thread id that SetMainThread can overwrite.
 */
#include "engine/tasks/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <atomic>
#include <exception>
#include <string>
#include <thread>

namespace engine {
namespace {

// Initialised before main runs, so on the thread that starts the program.
std::atomic<std::thread::id> gMainThread{std::this_thread::get_id()};

}  // namespace

MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue queue;
  return queue;
}

bool MainThreadQueue::IsMainThread() { return std::this_thread::get_id() == gMainThread.load(); }

void MainThreadQueue::SetMainThread() { gMainThread.store(std::this_thread::get_id()); }

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // The swap lets the batch run with the mutex free: a handler may call Post without
    // deadlocking, and its work lands in the emptied queue_, not in this batch.
    batch.swap(queue_);
  }
  for (const auto& work : batch) RunLogged(work);
  return batch.size();
}

std::size_t MainThreadQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::RunLogged(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Log::Error(std::string("main-thread handler failed: ") + e.what());
  } catch (...) {
    Log::Error("main-thread handler failed with an unknown exception");
  }
}

}  // namespace engine
