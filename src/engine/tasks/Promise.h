#pragma once

#include "engine/tasks/Future.h"

namespace engine {

// The producing side of a Future: completes it once; later completions are ignored.
template <typename T>
class Promise {
 public:
  Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

  Future<T> future() const { return Future<T>(state_); }

  void SetValue(T value) { Complete(std::move(value), {}); }
  void SetFailed(std::string error) { Complete(std::nullopt, std::move(error)); }

 private:
  void Complete(std::optional<T> value, std::string error) {
    std::vector<std::function<void(const T&)>> handlers;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->done) return;
      state_->done = true;
      state_->value = std::move(value);
      state_->error = std::move(error);
      handlers.swap(state_->handlers);
      // Queued before anyone can see the future done, so a waiter may drain right after.
      if (state_->value && !MainThreadQueue::IsMainThread()) {
        for (auto& h : handlers) {
          MainThreadQueue::Instance().Post([state = state_, h = std::move(h)] { h(*state->value); });
        }
        handlers.clear();
      }
    }
    state_->completed.notify_all();
    if (!state_->value) return;
    for (const auto& h : handlers) MainThreadQueue::RunLogged([&] { h(*state_->value); });
  }

  std::shared_ptr<detail::FutureState<T>> state_;
};

}  // namespace engine
