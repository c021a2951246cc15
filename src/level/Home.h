#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class AudioSource;
}

namespace orbwander {

// A home that swallows the objects of one name entering its trigger, with a sound.
class Home : public engine::Component {
 public:
  // Homes show see-through blue.
  static constexpr engine::Vector4 kColor{0, 0, 1, 0.7f};

  std::string name;  // the object name this home takes in (exact, case included)

  void OnFirstFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<engine::AudioSource> audioclip_;
};

}  // namespace orbwander
