#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Work for the main thread, posted from any thread. The main-thread dispatcher drains it once
// per frame; where no dispatcher runs, what is posted waits for good.
class MainThreadQueue {
 public:
  static MainThreadQueue& Instance();

  // The main thread is the one that started the program, unless another claims it.
  static bool IsMainThread();
  static void SetMainThread();

  void Post(std::function<void()> work);

  // Runs, in order, what was queued when it was called; what they post waits for the next
  // call. A handler that throws is logged and the rest still run. Returns how many ran.
  std::size_t Drain();
  std::size_t pendingCount() const;

  // Runs one handler at the main-thread boundary: exceptions are logged, not passed on.
  static void RunLogged(const std::function<void()>& work);

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace engine
