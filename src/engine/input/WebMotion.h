#pragma once

#include <optional>

#include <glm/vec3.hpp>

namespace engine {

// The phone's motion sensor as the browser reports it (devicemotion events). Start listens,
// and where the browser asks the player first (iOS), asks on the player's next tap: a page
// may only ask from one. Until a reading arrives the device counts as having no sensor (a
// desktop browser has the event but never fires it with values), and PlatformTraits says so.
class WebMotion {
 public:
  static void Start();
  // The newest reading as the game reads acceleration (see SensorAxes.h); none before the first.
  static std::optional<glm::vec3> Acceleration();
};

}  // namespace engine
