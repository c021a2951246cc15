#pragma once

#include <span>
#include <string_view>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace orbwander {

class KeyBindings;

// The keys and gamepad buttons of the game's named actions ("pause", "raise", "confirm"),
// looked up by the action's name in the current world's bindings (the defaults when it has
// none), so that the player's keys.toml and the controls panel reach every place that reads a
// key.
struct ActionKeys {
  static constexpr std::string_view kRollForward = "roll_forward";
  static constexpr std::string_view kRollBack = "roll_back";
  static constexpr std::string_view kRollLeft = "roll_left";
  static constexpr std::string_view kRollRight = "roll_right";
  static constexpr std::string_view kCameraLeft = "camera_left";
  static constexpr std::string_view kCameraRight = "camera_right";
  static constexpr std::string_view kZoomIn = "zoom_in";
  static constexpr std::string_view kZoomOut = "zoom_out";
  static constexpr std::string_view kPause = "pause";
  static constexpr std::string_view kRaise = "raise";
  static constexpr std::string_view kLower = "lower";
  static constexpr std::string_view kSmooth = "smooth";
  static constexpr std::string_view kSelectForward = "select_forward";
  static constexpr std::string_view kSelectBack = "select_back";
  static constexpr std::string_view kSelectLeft = "select_left";
  static constexpr std::string_view kSelectRight = "select_right";
  static constexpr std::string_view kRestart = "restart";
  static constexpr std::string_view kScreenshot = "screenshot";
  static constexpr std::string_view kFullscreen = "fullscreen";
  static constexpr std::string_view kShowFps = "show_fps";
  static constexpr std::string_view kGuide = "guide";
  static constexpr std::string_view kConfirm = "confirm";
  static constexpr std::string_view kBack = "back";
  static constexpr std::string_view kMenuLeft = "menu_left";
  static constexpr std::string_view kMenuRight = "menu_right";
  static constexpr std::string_view kMenuUp = "menu_up";
  static constexpr std::string_view kMenuDown = "menu_down";

  // The bindings in use: the current world's, else the defaults.
  static const KeyBindings& Bindings();

  // The first key that does `action`; KeyCode::None for an action no key does.
  static engine::KeyCode KeyFor(std::string_view action);
  static std::span<const engine::KeyCode> KeysFor(std::string_view action);
  static std::span<const engine::PadButton> PadButtonsFor(std::string_view action);

  // Whether one of the action's keys or pad buttons is held / went down / went up this frame;
  // never while the bindings are suspended.
  static bool Held(std::string_view action);
  static bool Pressed(std::string_view action);
  static bool Released(std::string_view action);
};

}  // namespace orbwander
