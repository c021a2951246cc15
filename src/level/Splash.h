#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace orbwander {

// A sound that plays, at full volume, whenever anything enters its object's trigger.
class Splash : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> clip;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace orbwander
