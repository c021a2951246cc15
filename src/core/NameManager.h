#pragma once

#include <string_view>

namespace orbwander {

// The well-known object names through which the scenes' components find each other.
class NameManager {
 public:
  static constexpr std::string_view Camera = "MainCamera";
  static constexpr std::string_view Player = "Player";
  static constexpr std::string_view mainGUI = "MainUI";
  static constexpr std::string_view controlsGUI = "ControlsUI";
  static constexpr std::string_view LevelController = "LevelController";
};

}  // namespace orbwander
