#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/input/RawInput.h"
#include "engine/input/Touch.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The input the game reads during one frame: taken once per frame from the backend's RawInput,
// so every component (and every physics step) of the frame sees the same values.
//
// Virtual axes:
//  - "Horizontal": Right arrow or D towards +1, Left arrow or A towards -1; "Vertical": Up
//    arrow or W towards +1, Down arrow or S towards -1 (SetAxisKeys gives them other keys). The value ramps towards its
//    target at kAxisSensitivity units per second of real time (so it works while the game is paused), back to 0 at the
//    same rate when the keys are let go, and snaps to 0 first when the direction reverses so a change of mind is not
//    delayed. The d-pad ramps them like keys; the left stick gives its value directly (Vertical = -lefty); the larger
//    of the two wins.
//  - "Mouse X", "Mouse Y": this frame's mouse movement in px × kMouseAxisPerPixel, + right / up.
//  - "Mouse ScrollWheel": this frame's wheel notches × kScrollAxisPerNotch, + zooms in.
// An override set by the backend (a script's "axis") replaces an axis's value while it is set.
class InputState {
 public:
  static constexpr float kAxisSensitivity = 3.0f;
  static constexpr float kMouseAxisPerPixel = 0.1f;
  static constexpr float kScrollAxisPerNotch = 0.1f;
  static constexpr std::array<std::string_view, 5> kAxisNames{"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                                              "Mouse ScrollWheel"};

  void BeginFrame(const RawInput& raw, float unscaledDeltaTime);

  // Unknown names answer 0 and are logged once each.
  float GetAxis(std::string_view name) const;

  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;  // went down this frame
  bool GetKeyUp(KeyCode key) const;    // went up this frame

  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  glm::vec3 mousePosition() const { return {mousePosition_, 0.0f}; }  // px, bottom left, z 0
  glm::vec2 mouseDelta() const { return mouseDelta_; }

  // Fingers in the order they touched down; a finger keeps its index until one before it lifts.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Out of range: logged, and a cancelled touch with id -1.
  Touch GetTouch(int index) const;

  glm::vec3 acceleration() const { return acceleration_; }
  bool quitRequested() const { return quitRequested_; }

  // Gamepads: a button counts as held when it is held on any connected pad; an axis answers
  // the largest deflection over the pads, after the dead zone.
  bool GetPadButton(PadButton button) const;
  bool GetPadButtonDown(PadButton button) const;
  bool GetPadButtonUp(PadButton button) const;
  float GetPadAxis(PadAxis axis) const;
  int padCount() const { return padCount_; }
  // Whether the latest input the player gave came from a gamepad (for the control icon).
  bool padUsedLast() const { return padUsedLast_; }

  // The first key / pad button that went down this frame, for a controls panel that waits
  // for the player's new key.
  std::optional<KeyCode> firstKeyDown() const;
  std::optional<PadButton> firstPadButtonDown() const;

  // The keys that drive "Horizontal" or "Vertical" (the default: the arrows and WASD). An
  // unknown axis name is logged and ignored.
  void SetAxisKeys(std::string_view axis, std::vector<KeyCode> negative, std::vector<KeyCode> positive);

 private:
  std::set<KeyCode> keys_;
  std::set<KeyCode> keysDown_;
  std::set<KeyCode> keysUp_;
  std::array<bool, RawInput::kMouseButtons> buttons_{};
  std::array<bool, RawInput::kMouseButtons> buttonsDown_{};
  std::array<bool, RawInput::kMouseButtons> buttonsUp_{};
  glm::vec2 mousePosition_{0.0f, 0.0f};
  glm::vec2 mouseDelta_{0.0f, 0.0f};
  float wheel_ = 0.0f;
  float horizontal_ = 0.0f;  // what the axes read, keys and pads together
  float vertical_ = 0.0f;
  std::vector<Touch> touches_;
  glm::vec3 acceleration_ = RawInput::kRestingAcceleration;
  std::map<std::string, float, std::less<>> overrides_;
  bool quitRequested_ = false;
  std::array<bool, kPadButtonCount> padButtons_{};
  std::array<bool, kPadButtonCount> padButtonsDown_{};
  std::array<bool, kPadButtonCount> padButtonsUp_{};
  std::array<float, kPadAxisCount> padAxes_{};
  int padCount_ = 0;
  bool padUsedLast_ = false;
  struct AxisKeys {
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
    float ramp = 0.0f;  // where the keys and the d-pad have taken the axis
  };
  // Takes the frame's pads; whether the player used one in this frame.
  bool TakePads(const RawInput& raw);
  AxisKeys horizontalKeys_{{KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}};
  AxisKeys verticalKeys_{{KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}};
  mutable std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace engine
