#pragma once

#include <functional>

#include "camera/CameraDriver.h"
#include "level_marble/MarbleScene.h"

namespace orbwander::test {

// The camera's driver, configured before it is created (as a scene's values are), following
// `target` and no longer in demo mode unless the configuration says so.
inline CameraDriver* MakeDriver(engine::Camera* camera, GameObject* target,
                                const std::function<void(CameraDriver&)>& configure = {}) {
  engine::World& world = engine::World::Current();
  world.BeginCreationBatch();
  auto* driver = camera->gameObject().AddComponent<CameraDriver>();
  driver->target = target;
  driver->demoMode = false;
  if (configure) configure(*driver);
  world.EndCreationBatch();
  return driver;
}

// Where the driver puts a camera at rest: the focus above the target, backed off along the
// view of pitch and yaw.
inline Vector3 RestingPosition(const Vector3& target, float pitch, float yaw, float distance, float height = 1.7f) {
  const Vector3 view = engine::math::Euler(pitch, yaw, 0) * Vector3(0, 0, 1);
  return target + Vector3(0, height, 0) - view * distance;
}

}  // namespace orbwander::test
