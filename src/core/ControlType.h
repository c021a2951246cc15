#pragma once

#include <cstdint>

namespace orbwander {

// The input scheme that last steered the marble or the camera: it picks the control icon
// and the tutorial's hints.
enum class ControlType : std::int32_t { KEYBOARD = 0, MOUSE, TOUCH, ACCEL, NONE, GAMEPAD };

}  // namespace orbwander
