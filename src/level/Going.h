#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace orbwander {

// A sound that plays, at full volume, when its object collides with the object `othername`.
class Going : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> clip;
  std::string othername;

  void OnFirstFrame() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace orbwander
