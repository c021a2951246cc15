#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace orbwander {
class ControlGUIScript;
}

namespace orbwander::content {

using ScreenController = engine::Ref<ControlGUIScript>;
using ScreenOperation = void (ControlGUIScript::*)();

// Binds a widget to an operation of the screen's controller; a press after the controller has
// gone (a scene switch in the same frame) does nothing.
std::function<void()> Call(ScreenController controller, ScreenOperation operation);
// The same for a toggle, whose new state the operation reads from the toggle itself.
std::function<void(bool)> CallOnChange(ScreenController controller, ScreenOperation operation);

// A sound of its own under `parent` (the controller's accept and refusal sounds).
engine::AudioSource* Sound(const std::string& name, engine::GameObject& parent, const std::string& clip);

}  // namespace orbwander::content
