#include "engine/input/InputSystem.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

InputSystem::InputSystem(World& /*world*/) { Input::SetCurrent(&state_); }

InputSystem::~InputSystem() {
  if (Input::current() == &state_) Input::SetCurrent(nullptr);
}

void InputSystem::BeginFrame(World& world) {
  raw_.ClearFrameEvents();
  // Frame n's events are stamped with the real time at which it began: frame 1 at 0 s.
  const Clock& clock = world.clock();
  if (backend_) backend_->Poll(raw_, static_cast<int>(clock.frameCount()), frameStartTime_);
  frameStartTime_ = clock.realtimeSinceStartup();
  state_.BeginFrame(raw_, clock.unscaledDeltaTime());
  Input::SetCurrent(&state_);
  if (raw_.quitRequested) world.RequestQuit();
}

}  // namespace engine
