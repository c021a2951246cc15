/*
 * Turns the held state in a RawInput into one frame's snapshot: what is held, what changed since
 * the previous snapshot, and smoothed axis values. BeginFrame takes the snapshot and the getters
 * answer from it, so a press or release edge lasts until the next BeginFrame. Edges come from
 * comparing the new held state with the stored one, which is why each comparison runs before the
 * stored copy is replaced. Pads are merged before the axes are computed, because the axes read the
 * d-pad and left stick back through the pad getters.
 */
#include "engine/input/InputState.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

bool AnyHeld(const std::set<KeyCode>& keys, const std::vector<KeyCode>& wanted) {
  return std::any_of(wanted.begin(), wanted.end(), [&](KeyCode key) { return keys.contains(key); });
}

// The d-pad counts as one more key of each direction.
float KeyDirection(const std::set<KeyCode>& keys, const std::vector<KeyCode>& negative,
                   const std::vector<KeyCode>& positive, bool padNegative, bool padPositive) {
  float target = 0.0f;
  if (AnyHeld(keys, positive) || padPositive) target += 1.0f;
  if (AnyHeld(keys, negative) || padNegative) target -= 1.0f;
  return target;
}

// Of two readings of one axis, the one further from rest.
float Larger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }

std::size_t Index(PadAxis axis) { return static_cast<std::size_t>(axis); }

// Moves value towards target by at most one step and stops exactly on it. With dt 0.1 the step is
// 0.3: a value of 0.5 with target -1 first snaps to 0 and ends at -0.3, while 0.9 with target 1
// ends at 1.
void Ramp(float& value, float target, float dt) {
  if (target != 0.0f && value != 0.0f && (target > 0.0f) != (value > 0.0f)) value = 0.0f;
  const float step = InputState::kAxisSensitivity * dt;
  value = value < target ? std::min(value + step, target) : std::max(value - step, target);
}

bool ValidButton(int button) { return button >= 0 && button < RawInput::kMouseButtons; }

}  // namespace

void InputState::BeginFrame(const RawInput& raw, float unscaledDeltaTime) {
  keysDown_.clear();
  keysUp_.clear();
  // keys_ still holds the previous frame's keys here; copying raw.keys first would leave both edge
  // sets empty.
  for (KeyCode key : raw.keys) {
    if (!keys_.contains(key)) keysDown_.insert(key);
  }
  for (KeyCode key : keys_) {
    if (!raw.keys.contains(key)) keysUp_.insert(key);
  }
  keys_ = raw.keys;

  for (int b = 0; b < RawInput::kMouseButtons; ++b) {
    buttonsDown_[b] = raw.mouseButtons[b] && !buttons_[b];
    buttonsUp_[b] = !raw.mouseButtons[b] && buttons_[b];
    buttons_[b] = raw.mouseButtons[b];
  }
  mousePosition_ = raw.mousePosition;
  mouseDelta_ = raw.mouseDelta;
  wheel_ = raw.wheel;

  const bool movedPointer = mouseDelta_ != glm::vec2(0.0f);
  // Presses, pointer movement and touches that begin or move count as input; keys or buttons
  // merely held, releases and the wheel do not.
  const bool otherInput = !keysDown_.empty() || movedPointer ||
                          std::any_of(buttonsDown_.begin(), buttonsDown_.end(), [](bool b) { return b; }) ||
                          std::any_of(raw.touches.begin(), raw.touches.end(), [](const Touch& t) {
                            return t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved;
                          });
  const bool padInput = TakePads(raw);
  // The pad wins when both kinds arrive in one frame, and a frame with neither leaves the flag as
  // it was.
  if (padInput)
    padUsedLast_ = true;
  else if (otherInput)
    padUsedLast_ = false;

  // A negative step would push the ramp away from its target, so negative time counts as none.
  const float dt = std::max(unscaledDeltaTime, 0.0f);
  Ramp(horizontalKeys_.ramp,
       KeyDirection(keys_, horizontalKeys_.negative, horizontalKeys_.positive, GetPadButton(PadButton::DpLeft),
                    GetPadButton(PadButton::DpRight)),
       dt);
  Ramp(verticalKeys_.ramp,
       KeyDirection(keys_, verticalKeys_.negative, verticalKeys_.positive, GetPadButton(PadButton::DpDown),
                    GetPadButton(PadButton::DpUp)),
       dt);
  // The stick's own value, not ramped: it is already as gentle as the thumb on it.
  horizontal_ = Larger(horizontalKeys_.ramp, GetPadAxis(PadAxis::LeftX));
  // Negated so that a LeftY of -0.8 reads as +0.8, the same sign the up keys give.
  vertical_ = Larger(verticalKeys_.ramp, -GetPadAxis(PadAxis::LeftY));

  // Keep the fingers that are still listed in their old order, then add the new ones.
  // Looked up by id: a script may hold thousands of fingers down.
  std::vector<Touch> touches;
  touches.reserve(raw.touches.size());
  std::unordered_map<int, const Touch*> rawById;
  rawById.reserve(raw.touches.size());
  for (const Touch& t : raw.touches) rawById.emplace(t.fingerId, &t);  // the first listed wins
  std::unordered_set<int> listed;
  listed.reserve(raw.touches.size());
  // With fingers 4, 7, 9 stored and 9, 4, 2 now listed, 4 and 9 only moving, this loop keeps 4 and
  // 9 in that order and drops 7; the next loop appends 2.
  for (const Touch& old : touches_) {
    const auto found = rawById.find(old.fingerId);
    // A finger that begins now is new even if its id was just freed: it goes last.
    if (found == rawById.end() || found->second->phase == TouchPhase::Began) continue;
    Touch t = *found->second;
    t.deltaPosition = t.position - old.position;
    touches.push_back(t);
    listed.insert(t.fingerId);
  }
  for (const Touch& fresh : raw.touches) {
    // The insert fails for a finger placed above and for an id listed twice, so each id appears
    // once.
    if (!listed.insert(fresh.fingerId).second) continue;
    Touch t = fresh;
    t.deltaPosition = glm::vec2(0.0f);
    touches.push_back(t);
  }
  touches_ = std::move(touches);

  acceleration_ = raw.acceleration;
  overrides_ = raw.axisOverrides;
  quitRequested_ = raw.quitRequested;
}

// Merges the pads into one set of buttons and axes. A button already held on one pad gives no new
// press when another pad presses it too, and its release comes once no pad holds it; a pad that
// disappears while holding it counts as letting go. Returns true for a new press or for an axis
// away from rest that has changed.
bool InputState::TakePads(const RawInput& raw) {
  std::array<bool, kPadButtonCount> held{};
  std::array<float, kPadAxisCount> axes{};
  for (const auto& [id, pad] : raw.pads) {
    for (std::size_t b = 0; b < kPadButtonCount; ++b) held[b] = held[b] || pad.buttons[b];
    const glm::vec2 left = StickAfterDeadZone({pad.axes[Index(PadAxis::LeftX)], pad.axes[Index(PadAxis::LeftY)]});
    const glm::vec2 right = StickAfterDeadZone({pad.axes[Index(PadAxis::RightX)], pad.axes[Index(PadAxis::RightY)]});
    // The entries must follow PadAxis order, since they are read back by that index.
    const std::array<float, kPadAxisCount> mine{left.x,
                                                left.y,
                                                right.x,
                                                right.y,
                                                TriggerAfterDeadZone(pad.axes[Index(PadAxis::LeftTrigger)]),
                                                TriggerAfterDeadZone(pad.axes[Index(PadAxis::RightTrigger)])};
    // Each axis is chosen by itself, so x and y of a stick can come from different pads.
    for (std::size_t a = 0; a < kPadAxisCount; ++a) axes[a] = Larger(axes[a], mine[a]);
  }
  bool used = false;
  for (std::size_t b = 0; b < kPadButtonCount; ++b) {
    padButtonsDown_[b] = held[b] && !padButtons_[b];
    padButtonsUp_[b] = !held[b] && padButtons_[b];
    used = used || padButtonsDown_[b];
  }
  // A stick held still past its dead zone is not new input: moving the mouse meanwhile takes
  // the control icon back.
  for (std::size_t a = 0; a < kPadAxisCount; ++a) used = used || (axes[a] != 0.0f && axes[a] != padAxes_[a]);
  padButtons_ = held;
  padAxes_ = axes;
  padCount_ = static_cast<int>(raw.pads.size());
  return used;
}

float InputState::GetAxis(std::string_view name) const {
  // Checked first, so an override can also give a value to a name not known below, without a
  // warning.
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return wheel_ * kScrollAxisPerNotch;
  // The insert succeeds only the first time a name is seen, so a game that asks every frame does
  // not flood the log.
  if (warnedAxes_.insert(std::string(name)).second) {
    Log::Warning("Input: unknown axis '" + std::string(name) + "' reads as 0");
  }
  return 0.0f;
}

bool InputState::GetKey(KeyCode key) const { return keys_.contains(key); }
bool InputState::GetKeyDown(KeyCode key) const { return keysDown_.contains(key); }
bool InputState::GetKeyUp(KeyCode key) const { return keysUp_.contains(key); }

bool InputState::GetMouseButton(int button) const { return ValidButton(button) && buttons_[button]; }
bool InputState::GetMouseButtonDown(int button) const { return ValidButton(button) && buttonsDown_[button]; }
bool InputState::GetMouseButtonUp(int button) const { return ValidButton(button) && buttonsUp_[button]; }

Touch InputState::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    Log::Warning("Input: no touch at index " + std::to_string(index) + " (" + std::to_string(touchCount()) + " down)");
    return Touch{};
  }
  return touches_[index];
}

bool InputState::GetPadButton(PadButton button) const { return padButtons_[static_cast<std::size_t>(button)]; }
bool InputState::GetPadButtonDown(PadButton button) const { return padButtonsDown_[static_cast<std::size_t>(button)]; }
bool InputState::GetPadButtonUp(PadButton button) const { return padButtonsUp_[static_cast<std::size_t>(button)]; }
float InputState::GetPadAxis(PadAxis axis) const {
  // A script's "axis rightx 0.4" (a replay's) holds the value the game read, dead zone and all.
  if (auto it = overrides_.find(PadAxisName(axis)); it != overrides_.end()) return it->second;
  return padAxes_[static_cast<std::size_t>(axis)];
}

std::optional<KeyCode> InputState::firstKeyDown() const {
  if (keysDown_.empty()) return std::nullopt;
  // The set is ordered by key code, so of several keys pressed in one frame the lowest code wins,
  // not the earliest press: A comes before Space.
  return *keysDown_.begin();
}

std::optional<PadButton> InputState::firstPadButtonDown() const {
  // Here too the lowest index wins when several buttons went down together.
  for (std::size_t i = 0; i < kPadButtonCount; ++i) {
    if (padButtonsDown_[i]) return static_cast<PadButton>(i);
  }
  return std::nullopt;
}

void InputState::SetAxisKeys(std::string_view axis, std::vector<KeyCode> negative, std::vector<KeyCode> positive) {
  AxisKeys* keys = axis == "Horizontal" ? &horizontalKeys_ : axis == "Vertical" ? &verticalKeys_ : nullptr;
  if (!keys) {
    Log::Warning("input: no keys drive the axis \"" + std::string(axis) + "\"");
    return;
  }
  // Only the bindings change; the ramp keeps its value and moves on from there at the next
  // BeginFrame.
  keys->negative = std::move(negative);
  keys->positive = std::move(positive);
}

}  // namespace engine
