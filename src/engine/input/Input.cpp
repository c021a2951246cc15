/*
 * Each query is forwarded to the current InputState, or answered with a neutral value when none is
 * set. Nothing is cached here, so an answer changes as soon as another state is set or the current
 * one changes. The pointer is not owned: a state must stay alive while it is current, and
 * SetCurrent(nullptr) brings the neutral answers back.
 */
#include "engine/input/Input.h"

#include "engine/input/RawInput.h"

namespace engine {

float Input::GetAxis(std::string_view name) { return current_ ? current_->GetAxis(name) : 0.0f; }
bool Input::GetKey(KeyCode key) { return current_ && current_->GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return current_ && current_->GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return current_ && current_->GetKeyUp(key); }
bool Input::GetMouseButton(int button) { return current_ && current_->GetMouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return current_ && current_->GetMouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return current_ && current_->GetMouseButtonUp(button); }
glm::vec3 Input::mousePosition() { return current_ ? current_->mousePosition() : glm::vec3(0.0f); }
int Input::touchCount() { return current_ ? current_->touchCount() : 0; }
// The index goes to the state as it is. Without a state, any index gives a default Touch, which
// matches a touchCount of 0.
Touch Input::GetTouch(int index) { return current_ ? current_->GetTouch(index) : Touch{}; }
// The neutral value is the resting acceleration and not zero, so code that reads tilt sees a
// device lying still.
glm::vec3 Input::acceleration() { return current_ ? current_->acceleration() : RawInput::kRestingAcceleration; }
bool Input::quitRequested() { return current_ && current_->quitRequested(); }

bool Input::GetPadButton(PadButton button) { return current_ && current_->GetPadButton(button); }
bool Input::GetPadButtonDown(PadButton button) { return current_ && current_->GetPadButtonDown(button); }
bool Input::GetPadButtonUp(PadButton button) { return current_ && current_->GetPadButtonUp(button); }
float Input::GetPadAxis(PadAxis axis) { return current_ ? current_->GetPadAxis(axis) : 0.0f; }
int Input::padCount() { return current_ ? current_->padCount() : 0; }
bool Input::padUsedLast() { return current_ && current_->padUsedLast(); }
// No state and no key pressed both come back as nullopt, so a caller can't tell them apart here.
std::optional<KeyCode> Input::firstKeyDown() { return current_ ? current_->firstKeyDown() : std::nullopt; }
std::optional<PadButton> Input::firstPadButtonDown() {
  return current_ ? current_->firstPadButtonDown() : std::nullopt;
}

}  // namespace engine
