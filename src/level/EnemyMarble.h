#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace orbwander {

// An enemy marble that chases the player's marble while it is within `limit`. It pushes in
// physics steps, so its push is the same at any frame rate and none is stored up while paused.
class EnemyMarble : public engine::Component {
 public:
  static constexpr float kDefaultSpeed = 6.0f;

  engine::Ref<engine::GameObject> player;
  float limit = 0;  // chase range
  float speed = kDefaultSpeed;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  engine::Ref<engine::Rigidbody> rb_;
};

}  // namespace orbwander
