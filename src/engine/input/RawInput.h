#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// What a backend knows about the devices in one frame. The frame loop keeps one RawInput for
// the whole run and hands it to the backend's Poll each frame: held state (keys, buttons,
// position, touches, acceleration, overrides) carries over; the per-frame fields (mouseDelta,
// wheel) are reset by the backend with ClearFrameEvents() before it adds this frame's events.
struct RawInput {
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle
  // A desktop has no accelerometer: it reads as a device lying flat, screen up, at rest
  // (gravity along -z, which points away from the viewer), so tilt controls see no tilt.
  static constexpr glm::vec3 kRestingAcceleration{0.0f, 0.0f, -1.0f};

  std::set<KeyCode> keys;                          // held
  glm::vec2 mousePosition{0.0f, 0.0f};             // px, origin bottom left
  std::array<bool, kMouseButtons> mouseButtons{};  // held
  glm::vec2 mouseDelta{0.0f, 0.0f};                // px moved this frame, + right / up
  float wheel = 0.0f;                              // notches scrolled this frame, + away from the user (zooms in)
  // Fingers down this frame, and those that ended or were cancelled in it (listed once). The
  // backend sets fingerId, position and phase; deltaPosition is worked out by InputState.
  std::vector<Touch> touches;
  glm::vec3 acceleration = kRestingAcceleration;  // g, device axes: x right, y up the screen, z to the viewer
  // Connected gamepads by their small id (the lowest free when the pad came): buttons held
  // and axes as the device reports them, before any dead zone.
  struct Pad {
    std::array<bool, kPadButtonCount> buttons{};
    std::array<float, kPadAxisCount> axes{};
  };
  std::map<int, Pad> pads;
  std::map<std::string, float, std::less<>> axisOverrides;  // an axis set directly wins over its bindings
  bool quitRequested = false;

  void ClearFrameEvents() {
    mouseDelta = {0.0f, 0.0f};
    wheel = 0.0f;
  }
};

}  // namespace engine
