#pragma once

#include "core/State.h"

namespace engine {
class World;
}

namespace orbwander::content {

// Values of the game scene that differ between plays (the defaults are the game's).
struct GameSceneOptions {
  float levelTime = 60.0f;  // seconds given for the level
  State initialState = State::RUNNING;  // START shows the level as the title screen's demo
};

inline constexpr const char* kGameSceneName = "game";

// Registers the scene "game" (a level in play: marble, camera, level controller, dispatcher,
// user interface, respawn volume) and the object templates it spawns.
void RegisterGameScene(engine::World& world, const GameSceneOptions& options = {});

}  // namespace orbwander::content
