#pragma once

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

// The game's view of input: reads the frame's InputState, which the World sets. With none set
// (a test without a world) every query answers the neutral value: no keys, axes 0, no
// touches, the mouse at the origin, a device at rest. Main thread only.
class Input {
 public:
  static void SetCurrent(const InputState* state) { current_ = state; }
  static const InputState* current() { return current_; }

  static float GetAxis(std::string_view name);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static glm::vec3 acceleration();
  static bool quitRequested();

  static bool GetPadButton(PadButton button);
  static bool GetPadButtonDown(PadButton button);
  static bool GetPadButtonUp(PadButton button);
  static float GetPadAxis(PadAxis axis);
  static int padCount();
  static bool padUsedLast();
  static std::optional<KeyCode> firstKeyDown();
  static std::optional<PadButton> firstPadButtonDown();

 private:
  static inline const InputState* current_ = nullptr;
};

}  // namespace engine
