#pragma once

#include "content/GameScene.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace orbwander {
class CameraDriver;
class LevelState;
}  // namespace orbwander

namespace orbwander::content {

// What both scenes share: a level with its marble, camera and level controller. The title
// screen shows one as its background demo, the game scene is one in play.
struct LevelWorld {
  engine::GameObject* marble = nullptr;
  engine::Camera* camera = nullptr;
  CameraDriver* driver = nullptr;
  LevelState* level = nullptr;
};

// The level controller is added here, so its set-up runs before that of any screen built
// after it (the title screen's controller relies on the START state being set by then).
LevelWorld BuildLevelWorld(const GameSceneOptions& options);

// The full-screen fade image under "FadeScreen", opaque at the start (a level fades in).
void BuildFadeScreen(engine::GameObject& gui);

}  // namespace orbwander::content
