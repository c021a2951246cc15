#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace orbwander {

class LevelState;

// A collectible target: spins until the marble touches it, then saves the map, moves the
// spawn point here, plays its sound and shrinks away (gone once its scale's z is below 0).
class TargetScript : public engine::Component {
 public:
  static constexpr float kDefaultSpeed = 100.0f;  // degrees per second about z
  // Spin about x and y as shares of the spin about z.
  static constexpr float kSpinX = 0.25f;
  static constexpr float kSpinY = 0.5f;
  // Shrink rate of x and z per second once collected.
  static constexpr float kShrinkRate = 5.0f;

  float speed = kDefaultSpeed;
  engine::Ref<LevelState> levelstate;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool collected() const { return destroy_; }

 private:
  void Collect();

  bool destroy_ = false;
  engine::Ref<engine::AudioSource> clip_;
};

}  // namespace orbwander
