#include "engine/input/InputState.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace {

bool AnyHeld(const std::set<KeyCode>& keys, const std::vector<KeyCode>& wanted) {
  return std::any_of(wanted.begin(), wanted.end(), [&](KeyCode key) { return keys.contains(key); });
}

float KeyDirection(const std::set<KeyCode>& keys, const std::vector<KeyCode>& negative,
                   const std::vector<KeyCode>& positive) {
  float target = 0.0f;
  if (AnyHeld(keys, positive)) target += 1.0f;
  if (AnyHeld(keys, negative)) target -= 1.0f;
  return target;
}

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

  const float dt = std::max(unscaledDeltaTime, 0.0f);
  Ramp(horizontal_, KeyDirection(keys_, horizontalKeys_.negative, horizontalKeys_.positive), dt);
  Ramp(vertical_, KeyDirection(keys_, verticalKeys_.negative, verticalKeys_.positive), dt);

  // Keep the fingers that are still listed in their old order, then add the new ones.
  // Looked up by id: a script may hold thousands of fingers down.
  std::vector<Touch> touches;
  touches.reserve(raw.touches.size());
  std::unordered_map<int, const Touch*> rawById;
  rawById.reserve(raw.touches.size());
  for (const Touch& t : raw.touches) rawById.emplace(t.fingerId, &t);  // the first listed wins
  std::unordered_set<int> listed;
  listed.reserve(raw.touches.size());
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

float InputState::GetAxis(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  if (name == "Horizontal") return horizontal_;
  if (name == "Vertical") return vertical_;
  if (name == "Mouse X") return mouseDelta_.x * kMouseAxisPerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kMouseAxisPerPixel;
  if (name == "Mouse ScrollWheel") return wheel_ * kScrollAxisPerNotch;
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
    Log::Warning("Input: no touch at index " + std::to_string(index) + " (" + std::to_string(touchCount()) +
                 " down)");
    return Touch{};
  }
  return touches_[index];
}

bool InputState::GetPadButton(PadButton button) const { return padButtons_[static_cast<std::size_t>(button)]; }
bool InputState::GetPadButtonDown(PadButton button) const {
  return padButtonsDown_[static_cast<std::size_t>(button)];
}
bool InputState::GetPadButtonUp(PadButton button) const { return padButtonsUp_[static_cast<std::size_t>(button)]; }
float InputState::GetPadAxis(PadAxis axis) const { return padAxes_[static_cast<std::size_t>(axis)]; }

std::optional<KeyCode> InputState::firstKeyDown() const {
  if (keysDown_.empty()) return std::nullopt;
  return *keysDown_.begin();
}

std::optional<PadButton> InputState::firstPadButtonDown() const {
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
  keys->negative = std::move(negative);
  keys->positive = std::move(positive);
}

}  // namespace engine
