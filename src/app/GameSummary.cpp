#include "app/GameSummary.h"

#include <cstdio>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "level/LevelState.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::app {

namespace {

const char* StateName(State state) {
  switch (state) {
    case State::INIT: return "INIT";
    case State::START: return "START";
    case State::PAUSE: return "PAUSE";
    case State::RUNNING: return "RUNNING";
    case State::ENDLEVEL: return "ENDLEVEL";
    case State::ENDGAME: return "ENDGAME";
    case State::QUIT: return "QUIT";
    case State::LOADING: return "LOADING";
    case State::VIDEO: return "VIDEO";
  }
  return "?";
}

}  // namespace

std::string GameSummary(engine::World& world) {
  engine::GameObject* controller = world.Find(NameManager::LevelController);
  LevelState* level = controller ? controller->GetComponent<LevelState>() : nullptr;
  GameState* gs = GameState::Existing();
  if (!level || !gs) return {};

  char text[256];
  int used = std::snprintf(text, sizeof text, "state=%s targets=%d/%d time=%.2f", StateName(gs->state),
                           gs->currenttarget, gs->maxtarget, gs->time);
  std::string line(text, static_cast<std::size_t>(used));
  if (engine::GameObject* marble = world.Find(NameManager::Player)) {
    const engine::Vector3 p = marble->transform().position();
    used = std::snprintf(text, sizeof text, " marble=%.2f,%.2f,%.2f", p.x, p.y, p.z);
    line.append(text, static_cast<std::size_t>(used));
  } else {
    line += " marble=none";
  }
  line += level->savesStarted() > 0 ? " map=saved" : " map=unsaved";
  // The level actually played, whatever the settings say.
  const MapManager* manager = level->levelMap.get();
  const VornMap* map = manager ? manager->getMap() : nullptr;
  line += " level=" + (map && map->id ? *map->id : std::string("none"));
  return line;
}

}  // namespace orbwander::app
