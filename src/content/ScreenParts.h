#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Canvas;
class GameObject;
class Image;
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

// The screen's controller on "GUIController", with its accept and refusal sounds and, on its
// own object, the clock that ticks when time runs short (`clockClip`, none on the title).
ControlGUIScript* AddScreenController(const char* clockClip);
// "GUI": the screen canvas (tagged "GUI", so a scene load switches it off) that takes the
// pointer.
engine::GameObject* AddGuiRoot();
// A loading canvas of its own, switched off until a load starts; `backdrop` covers the scene.
struct LoadingCanvas {
  engine::Canvas* canvas = nullptr;
  engine::Image* bar = nullptr;
};
LoadingCanvas AddLoadingCanvas(const std::string& name, int sortingOrder, bool backdrop, float top);
// The frame rate at the bottom left of the screen, hidden until the player asks for it.
inline constexpr float kFpsHeight = 20;
void AddFpsText(engine::GameObject& gui);
// The background music, playing (muted while the music setting is off).
void AddBackgroundMusic();

}  // namespace orbwander::content
