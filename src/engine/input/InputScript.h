#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A parsed input timeline (format: docs/scripted-input.md).
struct InputScript {
  enum class ButtonAction { Down, Up, Tap };

  struct KeyCommand {
    KeyCode key;
    ButtonAction action;
  };
  struct AxisCommand {
    std::string name;
    std::optional<float> value;
  };  // none releases
  struct MouseMoveCommand {
    glm::vec2 position;
  };
  struct MouseButtonCommand {
    int button;
    ButtonAction action;
  };
  struct MouseDragCommand {
    glm::vec2 from;
    glm::vec2 to;
    int frames;
  };
  struct WheelCommand {
    float notches;
  };
  struct TouchCommand {
    int fingerId;
    TouchPhase phase;
    std::optional<glm::vec2> position;
  };
  struct AccelCommand {
    glm::vec3 acceleration;
  };
  struct QuitCommand {};
  // Pad ids run from 0 to kMaxPads - 1; axis values are in range (checked when parsed).
  struct PadConnectCommand {
    int pad;
    bool connect;
  };
  struct PadAxisCommand {
    int pad;
    PadAxis axis;
    float value;
  };
  struct PadButtonCommand {
    int pad;
    PadButton button;
    ButtonAction action;
  };

  using Command =
      std::variant<KeyCommand, AxisCommand, MouseMoveCommand, MouseButtonCommand, MouseDragCommand, WheelCommand,
                   TouchCommand, AccelCommand, QuitCommand, PadConnectCommand, PadAxisCommand, PadButtonCommand>;

  struct Event {
    std::optional<int> frame;    // at this frame (1-based) ...
    std::optional<double> time;  // ... or at the first frame at this real time, in seconds
    int line = 0;
    Command command;
  };

  std::vector<Event> events;  // in file order
};

// Throws ScriptError naming the first bad line.
InputScript ParseScript(std::string_view text);

}  // namespace engine
