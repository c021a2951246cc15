#pragma once

#include "core/State.h"

namespace engine {
class World;
}

namespace orbwander::content {

// Values of the game scene that differ between plays (the defaults are the game's).
struct GameSceneOptions {
  float levelTime = 60.0f;              // seconds given for the level
  State initialState = State::RUNNING;  // START shows the level as the title screen's demo
};

inline constexpr const char* kGameSceneName = "game";
inline constexpr const char* kIntroSceneName = "intro";

// Registers the scene "game" (a level in play: marble, camera, level controller, dispatcher,
// the game screen, respawn volume) and the object templates it spawns; followers' homes come
// with the levels that have followers (map pieces "homeblue").
void RegisterGameScene(engine::World& world, const GameSceneOptions& options = {});

// Registers the title scene "intro": the current level as a demo behind the menu (a level
// controller starting in START), the level chooser, play and quit.
void RegisterIntroScene(engine::World& world);

}  // namespace orbwander::content
