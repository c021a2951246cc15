#pragma once

#include <glm/vec3.hpp>

namespace engine {

// How the picture is turned on the device, from its natural (portrait) way up.
enum class ScreenOrientation {
  Portrait,          // as the device is built
  Landscape,         // turned a quarter counter-clockwise: the device's right side is up
  LandscapeFlipped,  // turned a quarter clockwise: its left side is up
  PortraitFlipped,   // upside down
};

// An accelerometer's reading as the game reads it. The sensor reports m/s² along the device's
// own axes in its natural orientation, and a device at rest reads the push that holds it up
// (away from the ground). The game wants gravity itself (a device lying flat, screen up, reads
// (0, 0, -1)) in units of g, along the axes of the screen as the player sees it: x right, y up
// the picture, z towards the viewer.
glm::vec3 AccelerationFromSensor(glm::vec3 metresPerSecondSquared, ScreenOrientation orientation);

}  // namespace engine
