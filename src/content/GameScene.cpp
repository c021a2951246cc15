#include "content/GameScene.h"

#include "content/GameScreen.h"
#include "content/LevelWorld.h"
#include "content/MenuScreen.h"
#include "content/ObjectTemplates.h"
#include "engine/core/World.h"

namespace orbwander::content {

void RegisterGameScene(engine::World& world, const GameSceneOptions& options) {
  RegisterObjectTemplates();
  world.scenes().RegisterScene(kGameSceneName, [options] {
    BuildLevelWorld(options);
    BuildGameScreen();
  });
}

void RegisterIntroScene(engine::World& world) {
  RegisterObjectTemplates();
  world.scenes().RegisterScene(kIntroSceneName, [] {
    GameSceneOptions demo;
    demo.initialState = State::START;
    BuildLevelWorld(demo);
    BuildMenuScreen();
  });
}

}  // namespace orbwander::content
