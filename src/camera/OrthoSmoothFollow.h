#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace orbwander {

// An overhead camera's follower: slides over the target at its own height, critically damped.
class OrthoSmoothFollow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float smoothTime = 0.3f;            // seconds to about reach the target
  engine::Vector3 velocity{0, 0, 0};  // the smoothing's running velocity

  void OnFrame() override;
};

}  // namespace orbwander
