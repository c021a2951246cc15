/*
 * Compares each frame's input with what was last recorded and writes a line only for what happened
 * or changed. The pointer, tilt and axis values are remembered between calls, so one object serves
 * one run and its frames must be passed in order. Keys, mouse buttons and touches need no memory,
 * since the input state itself reports their changes.
 */
#include "replay/InputRecording.h"

#include <cstdio>

#include "engine/input/KeyCode.h"

namespace orbwander {
namespace {

// Nine significant digits bring back the same float, so a playback gets exactly the value the game
// read.
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

const char* PhaseName(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began: return "began";
    case engine::TouchPhase::Moved: return "moved";
    case engine::TouchPhase::Ended: return "ended";
    case engine::TouchPhase::Canceled: return "canceled";
    // A null name tells Frame to write no line for this touch.
    case engine::TouchPhase::Stationary: return nullptr;  // what a finger does by itself
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> InputRecording::Frame(int frame, const engine::InputState& state) {
  std::vector<std::string> lines;
  const std::string at = "f" + std::to_string(frame) + " ";
  // The loop walks the numeric values from None to Slash, so a key placed after Slash in the
  // enumeration would not be recorded.
  for (int k = static_cast<int>(engine::KeyCode::None) + 1; k <= static_cast<int>(engine::KeyCode::Slash); ++k) {
    const auto key = static_cast<engine::KeyCode>(k);
    if (leftOut_.count(key) > 0) continue;
    if (state.GetKeyDown(key)) lines.push_back(at + "key down " + std::string(engine::KeyName(key)));
    if (state.GetKeyUp(key)) lines.push_back(at + "key up " + std::string(engine::KeyName(key)));
  }
  const glm::vec2 mouse(state.mousePosition());
  // The remembered position starts at 0, 0, so a pointer resting elsewhere gets a line in the
  // first frame.
  if (mouse != mouse_) {
    lines.push_back(at + "mouse move " + Float(mouse.x) + " " + Float(mouse.y));
    mouse_ = mouse;
  }
  for (int b = 0; b < engine::RawInput::kMouseButtons; ++b) {
    if (state.GetMouseButtonDown(b)) lines.push_back(at + "mouse down " + std::to_string(b));
    if (state.GetMouseButtonUp(b)) lines.push_back(at + "mouse up " + std::to_string(b));
  }
  for (int i = 0; i < state.touchCount(); ++i) {
    const engine::Touch touch = state.GetTouch(i);
    if (const char* phase = PhaseName(touch.phase)) {
      lines.push_back(at + "touch " + std::to_string(touch.fingerId) + " " + phase + " " + Float(touch.position.x) +
                      " " + Float(touch.position.y));
    }
  }
  // The remembered tilt starts at the resting value, so a device that never leaves it adds no
  // lines.
  if (state.acceleration() != acceleration_) {
    acceleration_ = state.acceleration();
    lines.push_back(at + "accel " + Float(acceleration_.x) + " " + Float(acceleration_.y) + " " +
                    Float(acceleration_.z));
  }
  // Last: an axis line holds its value whatever the lines above would make of it.
  for (std::string_view name : engine::InputState::kAxisNames) {
    const float value = state.GetAxis(name);
    const auto known = axes_.find(name);
    if (known != axes_.end() && known->second == value) continue;
    axes_[std::string(name)] = value;
    lines.push_back(at + "axis " + std::string(name) + " " + Float(value));
  }
  // The pads' axes as the game read them (the right stick turns the camera, the triggers
  // zoom); their buttons only drive the screens and the editor, which a replay drives itself.
  for (std::size_t i = 0; i < engine::kPadAxisCount; ++i) {
    const auto axis = static_cast<engine::PadAxis>(i);
    const std::string_view name = engine::PadAxisName(axis);
    const float value = state.GetPadAxis(axis);
    const auto known = axes_.find(name);
    // Unlike the axes above, a pad axis still at 0 gets no line until it first moves. Values 0, 0,
    // 0.5, 0.5, 0 give lines in the third and fifth frames only; the return to 0 must be written,
    // or the playback would hold 0.5.
    if ((known == axes_.end() && value == 0.0f) || (known != axes_.end() && known->second == value)) continue;
    // Both loops share this map, so a pad axis and a virtual axis must not have the same name.
    axes_[std::string(name)] = value;
    lines.push_back(at + "axis " + std::string(name) + " " + Float(value));
  }
  return lines;
}

}  // namespace orbwander
