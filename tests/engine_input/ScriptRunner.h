#pragma once

#include "engine/input/InputState.h"
#include "engine/input/RawInput.h"
#include "engine/input/ScriptedInput.h"

#include <string_view>

namespace engine::test {

// Steps a script frame by frame the way the frame loop does: poll the backend, then snapshot.
// Frame n starts at real time (n - 1) × dt.
struct ScriptRunner {
  explicit ScriptRunner(std::string_view text, float frameTime = 1.0f / 60.0f)
      : backend(ParseScript(text)), dt(frameTime) {}

  const InputState& Step() {
    ++frame;
    backend.Poll(raw, frame, (frame - 1) * static_cast<double>(dt));
    state.BeginFrame(raw, dt);
    return state;
  }

  ScriptedInput backend;
  RawInput raw;
  InputState state;
  float dt;
  int frame = 0;
};

}  // namespace engine::test
