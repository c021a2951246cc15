#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputState.h"
#include "engine/input/RawInput.h"

namespace engine {

// Takes one input snapshot per frame, first thing in the frame, from the backend (SDL, a
// script, or none) and makes it what Input:: answers for the rest of the frame.
class InputSystem : public Subsystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;

  void SetBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }
  InputBackend* backend() const { return backend_.get(); }
  // Hands the backend over (a replay keeps the devices' backend while it plays).
  std::unique_ptr<InputBackend> ReleaseBackend() { return std::move(backend_); }
  const InputState& state() const { return state_; }
  // The keys that drive "Horizontal" / "Vertical" from the next frame on.
  void SetAxisKeys(std::string_view axis, std::vector<KeyCode> negative, std::vector<KeyCode> positive) {
    state_.SetAxisKeys(axis, std::move(negative), std::move(positive));
  }

  void BeginFrame(World& world) override;

 private:
  RawInput raw_;
  InputState state_;
  std::unique_ptr<InputBackend> backend_;
  double frameStartTime_ = 0;  // real time at the start of the coming frame
};

}  // namespace engine
