#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace orbwander {

class GameState;

// A follower marble: pulled towards its home whenever the home is in range, otherwise towards
// the player's marble when that is in range but not too close.
class Follows : public engine::Component {
 public:
  static constexpr float kInitialSpeed = 6.0f;
  static constexpr float kPlaySpeed = 75.0f;  // the force factor from the first frame on
  static constexpr const char* kHomeName = "homeblue";
  static constexpr const char* kPlacedHomeName = "HomeBlue";

  engine::Ref<engine::GameObject> hole;    // the home
  engine::Ref<engine::GameObject> player;  // the player's marble
  float maxlimit = 0;                      // attraction range
  float minlimit = 0;                      // the marble closer than this does not attract
  float speed = kInitialSpeed;
  engine::Vector3 startpos{0, 0, 0};
  engine::Ref<GameState> gs;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

  // Back to where it started, at rest.
  void respawn();

 private:
  engine::Ref<engine::Rigidbody> rb_;
};

}  // namespace orbwander
