#pragma once

#include "engine/tasks/FutureError.h"
#include "engine/tasks/MainThreadQueue.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <typename T>
class Promise;

namespace detail {

template <typename T>
struct FutureState {
  std::mutex mutex;
  std::condition_variable completed;
  bool done = false;
  std::optional<T> value;  // set on success
  std::string error;       // set on failure
  std::vector<std::function<void(const T&)>> handlers;
};

}  // namespace detail

// The result of work that finishes later, usually on a ThreadPool worker. Copies share one
// result. Success handlers always run on the main thread: registered before the work is done,
// they are queued on the MainThreadQueue when it completes (the dispatcher runs them in its next
// frame); registered on the main thread after it is done, they run at once. A failed future
// runs no success handler.
template <typename T>
class Future {
 public:
  Future() = default;  // empty: never done

  bool valid() const { return state_ != nullptr; }

  bool IsDone() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->done;
  }

  bool IsFailed() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->done && !state_->value;
  }

  std::string error() const {
    if (!state_) return "empty future";
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  // Blocks until done (an empty future returns at once).
  void Wait() const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->completed.wait(lock, [this] { return state_->done; });
  }

  // Once this answers true, the completion's handlers are already on the MainThreadQueue.
  template <typename Rep, typename Period>
  bool WaitFor(std::chrono::duration<Rep, Period> timeout) const {
    if (!state_) return false;
    std::unique_lock lock(state_->mutex);
    return state_->completed.wait_for(lock, timeout, [this] { return state_->done; });
  }

  // Waits, then the value; throws FutureError when the work failed.
  T Get() const {
    if (!state_) throw FutureError("empty future");
    Wait();
    std::lock_guard lock(state_->mutex);
    if (!state_->value) throw FutureError(state_->error);
    return *state_->value;
  }

  // handler(const T&) or handler().
  template <typename Handler>
  void OnSuccess(Handler&& handler) {
    if (!state_) return;
    std::function<void(const T&)> wrapped;
    if constexpr (std::is_invocable_v<Handler&, const T&>) {
      wrapped = std::forward<Handler>(handler);
    } else {
      static_assert(std::is_invocable_v<Handler&>, "a success handler takes the value or nothing");
      wrapped = [h = std::forward<Handler>(handler)](const T&) mutable { h(); };
    }
    std::unique_lock lock(state_->mutex);
    if (!state_->done) {
      state_->handlers.push_back(std::move(wrapped));
      return;
    }
    if (!state_->value) return;
    if (MainThreadQueue::IsMainThread()) {
      lock.unlock();
      const T& value = *state_->value;  // immutable once done
      MainThreadQueue::RunLogged([&] { wrapped(value); });
    } else {
      MainThreadQueue::Instance().Post([state = state_, h = std::move(wrapped)] { h(*state->value); });
    }
  }

 private:
  friend class Promise<T>;
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::FutureState<T>> state_;
};

}  // namespace engine
