#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "compat/Coroutine.h"

namespace engine {

class AsyncOperation;
class Component;

// Identifies one running sequence, for stopping it. Zero is "none".
struct SequenceId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(SequenceId, SequenceId) = default;
};

// A frame-stepped sequence: a coroutine that a component starts and the engine resumes after
// each wait, at most once per frame, after the per-frame callbacks.
//
//   Sequence Blink() { for (;;) { Flip(); co_await WaitForSeconds{0.5}; } }
//   StartSequence(Blink());
class Sequence {
 public:
  // What the sequence waits for before it may go on.
  struct Wait {
    enum class Kind { NextFrame, GameTime, RealTime, Until, Operation, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;                           // GameTime and RealTime: the clock value to reach
    std::function<bool()> condition;            // Until
    std::shared_ptr<AsyncOperation> operation;  // Operation
    SequenceId child;                           // Child
  };

  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    SequenceId id;  // set by the scheduler; children started from here belong to it

    Sequence get_return_object() {
      return Sequence(orbwander::compat::coroutine_handle<promise_type>::from_promise(*this));
    }
    orbwander::compat::suspend_always initial_suspend() noexcept { return {}; }
    orbwander::compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = orbwander::compat::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Sequence() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace sequence_detail {
// Base of the waits: stores the wait in the promise and suspends.
struct WaitAwaiter {
  Sequence::Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace sequence_detail

// Waits until the next frame.
struct NextFrame {
  sequence_detail::WaitAwaiter operator co_await() const;
};

// Waits `seconds` of game time (scaled; stands still while the time scale is 0). Zero or less
// waits one frame.
struct WaitForSeconds {
  double seconds = 0;
  sequence_detail::WaitAwaiter operator co_await() const;
};

// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  double seconds = 0;
  sequence_detail::WaitAwaiter operator co_await() const;
};

// Waits until the condition holds; tested once a frame, first in the next frame.
struct WaitUntil {
  std::function<bool()> condition;
  sequence_detail::WaitAwaiter operator co_await() const;
};

// `co_await operation` waits until an asynchronous operation is done (polled once a frame).
sequence_detail::WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> operation);

// `co_await OtherSequence()` runs it as a child of this sequence (started at once, stopped
// with its parent) and goes on when it ends.
struct ChildAwaiter {
  Sequence child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Sequence::Handle parent);
  void await_resume() const noexcept {}
};
inline ChildAwaiter operator co_await(Sequence&& child) { return ChildAwaiter{std::move(child)}; }

}  // namespace engine
