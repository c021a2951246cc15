#include "content/ScreenParts.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "ui/ControlGUIScript.h"

namespace orbwander::content {

std::function<void()> Call(ScreenController controller, ScreenOperation operation) {
  return [controller, operation] {
    if (ControlGUIScript* c = controller.get()) (c->*operation)();
  };
}

std::function<void(bool)> CallOnChange(ScreenController controller, ScreenOperation operation) {
  return [controller, operation](bool) {
    if (ControlGUIScript* c = controller.get()) (c->*operation)();
  };
}

engine::AudioSource* Sound(const std::string& name, engine::GameObject& parent, const std::string& clip) {
  auto* source = engine::GameObject::Create(name, &parent)->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Load(clip);
  return source;
}

}  // namespace orbwander::content
