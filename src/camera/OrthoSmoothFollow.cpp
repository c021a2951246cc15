/*
 * Eases the object towards the target in x and z every frame, `velocity` carrying the motion
 * between calls.
 */
#include "camera/OrthoSmoothFollow.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander {

void OrthoSmoothFollow::OnFrame() {
  engine::GameObject* followed = target.get();
  if (!followed) return;
  engine::Transform& own = transform();
  const engine::Vector3 at = own.position();
  const engine::Vector3 over = followed->transform().position();
  // At (0, 10, 0) with the target at (4, 1, 3), the goal is (4, 10, 3).
  const engine::Vector3 goal(over.x, at.y, over.z);
  engine::Vector3 next = engine::math::SmoothDamp(at, goal, velocity, smoothTime, engine::Time::deltaTime());
  next.y = at.y;  // the height never changes
  own.SetPosition(next);
}

}  // namespace orbwander
