#pragma once

#include <glm/vec3.hpp>

namespace engine {

// A device tilted with keys, for a desktop without an accelerometer. It starts lying flat,
// screen up; while direction keys are held it tips that way at kDegreesPerSecond, up to
// kMaxDegrees, and when they are let go it levels out again at the same rate, as a hand
// putting the device back would. Its reading is what an accelerometer would report: gravity in
// g along the device axes (x right, y up the screen, z towards the viewer).
class VirtualTilt {
 public:
  static constexpr float kDegreesPerSecond = 90.0f;
  static constexpr float kMaxDegrees = 45.0f;

  // sideways: +1 tips the right edge down, -1 the left; forwards: +1 tips the top edge down
  // (away from the player), -1 the bottom edge. Both together cancel out to 0.
  void Update(float seconds, int sideways, int forwards);
  void Level() { roll_ = pitch_ = 0.0f; }

  float rollDegrees() const { return roll_; }
  float pitchDegrees() const { return pitch_; }
  glm::vec3 acceleration() const;  // always of length 1

 private:
  float roll_ = 0.0f;   // right edge down is positive
  float pitch_ = 0.0f;  // top edge down is positive
};

}  // namespace engine
