#include "engine/input/SensorAxes.h"

namespace engine {
namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s² in one g

}  // namespace

glm::vec3 AccelerationFromSensor(glm::vec3 metresPerSecondSquared, ScreenOrientation orientation) {
  const glm::vec3 d = -metresPerSecondSquared / kStandardGravity;  // gravity, device axes
  switch (orientation) {
    case ScreenOrientation::Portrait: return d;
    // Right side up: the picture's right is the device's bottom, its top the device's right.
    case ScreenOrientation::Landscape: return {-d.y, d.x, d.z};
    case ScreenOrientation::LandscapeFlipped: return {d.y, -d.x, d.z};
    case ScreenOrientation::PortraitFlipped: return {-d.x, -d.y, d.z};
  }
  return d;
}

}  // namespace engine
