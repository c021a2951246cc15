#include "engine/input/VirtualTilt.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

namespace engine {
namespace {

void Approach(float& angle, float target, float step) {
  angle = angle < target ? std::min(angle + step, target) : std::max(angle - step, target);
}

}  // namespace

void VirtualTilt::Update(float seconds, int sideways, int forwards) {
  const float step = kDegreesPerSecond * std::max(seconds, 0.0f);
  Approach(roll_, static_cast<float>(std::clamp(sideways, -1, 1)) * kMaxDegrees, step);
  Approach(pitch_, static_cast<float>(std::clamp(forwards, -1, 1)) * kMaxDegrees, step);
}

glm::vec3 VirtualTilt::acceleration() const {
  // Gravity, (0, 0, -1) when flat, turned by the pitch about x and then the roll about y.
  const float roll = glm::radians(roll_);
  const float pitch = glm::radians(pitch_);
  return {std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
}

}  // namespace engine
