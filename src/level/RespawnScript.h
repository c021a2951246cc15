#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace orbwander {

class LevelState;

// A respawn volume: the marble entering it is sent back to the spawn point, a follower back to
// where it started, and anything else that falls in is destroyed (except an object named
// "Blue", which is left alone).
class RespawnScript : public engine::Component {
 public:
  static constexpr const char* kFollowerName = "Blue";

  engine::Ref<LevelState> level;  // the level controller to ask for a respawn

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace orbwander
