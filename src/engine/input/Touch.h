#pragma once

#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are pixels with the origin at the bottom left.
struct Touch {
  int fingerId = -1;  // stable while the finger stays down
  glm::vec2 position{0.0f, 0.0f};
  glm::vec2 deltaPosition{0.0f, 0.0f};  // movement since the last frame; 0 when it began
  TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
