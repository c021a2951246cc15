#include "app/GameSummary.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "level/LevelState.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::app {

namespace {

constexpr std::chrono::seconds kSaveOutcomeWait{3};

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

// How the level's saves went: unsaved (none asked for), saved, failed with how many did (not
// written since), or saving (still under way after a short wait).
std::string MapField(const MapManager* manager) {
  if (!manager) return " map=unsaved";
  const SaveTally& tally = *manager->saveTally;
  // Each asked save is attempted within its file's pause; a summary tells how they went.
  const auto deadline = std::chrono::steady_clock::now() + kSaveOutcomeWait;
  while (tally.written.load() + tally.failing.load() < tally.asked.load() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const int failed = tally.failing.load() + tally.refused.load();
  if (failed > 0) return " map=failed savesfailed=" + std::to_string(failed);
  if (tally.asked.load() == 0) return " map=unsaved";
  if (tally.written.load() < tally.asked.load()) return " map=saving";
  return " map=saved";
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
  line += MapField(level->levelMap.get());
  // The camera's heading, pitch and distance asked for: what the player turned and zoomed it to.
  if (engine::GameObject* camera = world.Find(NameManager::Camera)) {
    if (const auto* driver = camera->GetComponent<CameraDriver>()) {
      used = std::snprintf(text, sizeof text, " camera=%.1f,%.1f,%.2f", driver->yaw(), driver->pitch(),
                           driver->desiredDistance());
      line.append(text, static_cast<std::size_t>(used));
    }
  }
  // The level actually played, whatever the settings say.
  const MapManager* manager = level->levelMap.get();
  const VornMap* map = manager ? manager->getMap() : nullptr;
  line += " level=" + (map && map->id ? *map->id : std::string("none"));
  return line;
}

}  // namespace orbwander::app
