#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/input/InputState.h"

namespace orbwander {

// Turns what the game read in each frame into scripted-input lines that make a script backend
// give the game the same: keys and buttons as they went down and up, the pointer, touches and
// tilt where they changed, and every virtual axis as an `axis` line holding the value read
// (so the marble rolls and the camera turns the same whichever keys or device drove them).
class InputRecording {
 public:
  InputRecording() = default;
  // Keys whose presses are left out: what they do lies outside the run (taking a screenshot),
  // and a playback must not do it again.
  explicit InputRecording(std::set<engine::KeyCode> leftOut) : leftOut_(std::move(leftOut)) {}

  // The lines of frame `frame` (1 = the level's first frame).
  std::vector<std::string> Frame(int frame, const engine::InputState& state);

 private:
  std::set<engine::KeyCode> leftOut_;
  std::map<std::string, float, std::less<>> axes_;
  glm::vec2 mouse_{0.0f, 0.0f};
  glm::vec3 acceleration_ = engine::RawInput::kRestingAcceleration;
};

}  // namespace orbwander
