/*
 * Keeps one level's terrain drawn around the player and hands its saves to the background writer.
 * OnFrame has the map rebuild its add and remove lists from the player's position at intervals,
 * and in between spends a few draw steps per frame on them, with this object passed as the drawer.
 * CreateMap does the same once around the start tile, after replacing the scene root. Saves turn
 * the map into bytes on the calling thread, and from there MapFileWriter works without the map.
 */
#include "mapview/MapManager.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/GameState.h"
#include "core/GameStateHooks.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/tasks/Promise.h"
#include "engine/time/Time.h"
#include "mapview/MapFileWriter.h"
#include "terrain/VornMap.h"
#include "terrain/VornMapFile.h"

namespace orbwander {

namespace {

VornMap* CurrentMapOfInstance() { return MapManager::Instance()->getMap(); }

// Fills only an empty hook, so a getter installed by someone else stays in place.
void FillGameStateHook() {
  auto& hook = GameStateHooks::Current().getVornMap;
  if (!hook) hook = CurrentMapOfInstance;
}

// The game state reaches the map as soon as this library is part of the program.
const bool hookFilledAtStart = (FillGameStateHook(), true);

}  // namespace

MapManager::MapManager()
    : saving(std::make_shared<std::atomic<bool>>(false)), saveTally(std::make_shared<SaveTally>()) {}

MapManager::~MapManager() = default;

MapManager* MapManager::Instance() {
  (void)hookFilledAtStart;
  // Covers a hook that has been emptied since program start.
  FillGameStateHook();
  if (!instance_) {
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    instance_ = object->AddComponent<MapManager>();
  }
  return instance_.get();
}

MapManager* MapManager::Existing() { return instance_.get(); }

std::filesystem::path MapManager::LevelFilePath(const std::string& id) {
  return engine::DataFolder::Path() / (id + ".xml");
}

// The previous map is freed here, so a pointer taken earlier from getMap must not be used
// afterwards.
void MapManager::ReplaceMap(std::unique_ptr<VornMap> map) { vornmap_ = std::move(map); }

std::shared_ptr<VornTile> MapManager::Get(std::int64_t x, std::int64_t z) const {
  if (!vornmap_) throw std::logic_error("MapManager::Get before a map is loaded");
  return vornmap_->Get(TileKey{x, z});
}

void MapManager::CreateMap(const std::string& namemap) {
  lastmap = currentmap;
  currentmap = namemap;

  // The tile and doomed entries refer to objects under the old root, so they are cleared with it;
  // otherwise a later lookup could find tiles that are gone.
  if (engine::GameObject* old = gameobject.get()) engine::DestroyImmediate(old);
  tileObjects_.clear();
  doomed_.clear();
  if (vornmap_) {
    // The old root took every drawn side with it: those tiles must be drawn again.
    for (const auto& entry : vornmap_->map) entry.second->draw = false;
  }

  gameobject = engine::GameObject::Create(namemap);
  if (!vornmap_) return;
  numsynckeys = vornmap_->SyncKeys(static_cast<float>(vornmap_->startx), static_cast<float>(vornmap_->startz), range);
  // The sync must come first because the step works off the lists it builds.
  vornmap_->DrawMapStep(*this);
}

std::int32_t MapManager::RoundedFps(double measuredFps) {
  // A paused game measures an unbounded rate; keep the conversion defined.
  if (std::isnan(measuredFps)) return 0;
  // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
  const double rounded = engine::math::RoundToEven(measuredFps);
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(rounded);
}

// Integer division drops the remainder: 59 gives 5 steps, 10 gives 1 and 9 gives 0.
std::int32_t MapManager::DrawStepsFor(std::int32_t roundedFps) {
  return roundedFps < kMinimumDrawFps ? 0 : roundedFps / kFpsPerDrawStep;
}

void MapManager::OnFrame() {
  WatchCameraForInterior();
  if (!vornmap_) return;

  // Without a player the period is not reset, so the resync is tried again each frame until there
  // is one.
  if (period > kResyncPeriod) {
    GameState* game = GameState::Instance();
    if (engine::GameObject* player = game->getPlayer()) {
      fps = RoundedFps(game->fps);
      vornmap_->drawborder = borderdraw;
      const engine::Vector3 at = player->transform().position();
      try {
        numsynckeys = vornmap_->SyncKeys(at.x, at.z, range);
      } catch (const std::exception& error) {
        // A marble thrown to a non-number position: keep the lists until it is back.
        engine::Log::Warning(std::string("map resync skipped: ") + error.what());
      }
      // Also reached after a failed sync, so the warning comes once per period and not every
      // frame.
      period = 0;
    }
  }

  period += engine::Time::deltaTime();

  if (numsynckeys >= 1) {
    const std::int32_t steps = DrawStepsFor(fps);
    // Asks the map for its live count, since numsynckeys still holds what the last sync returned.
    // This also bounds the loop when a clamped rate of 2147483647 allows 214748364 steps.
    for (std::int32_t i = 0; i < steps && vornmap_->numSyncKeys() > 0; ++i) vornmap_->DrawMapStep(*this);
  }
}

void MapManager::Save(const std::string& filename, const VornMap& map) {
  // Saving some other map leaves the mark for the current one alone.
  if (&map == vornmap_.get()) savedEdits_ = map.edits;
  engine::Future<bool> future = SaveFuture(filename, map);
  future.OnSuccess([flag = saving] { flag->store(false); });
}

bool MapManager::EditedSinceSave() const { return vornmap_ && vornmap_->edits != savedEdits_; }

engine::Future<bool> MapManager::SaveFuture(const std::string& filename, const VornMap& map) {
  const auto refuse = [&](const std::string& why) {
    saveTally->refused.fetch_add(1);
    engine::Promise<bool> failed;
    failed.SetFailed(why);
    return failed.future();
  };
  if (playsRecordedTerrain_) {
    // Not a failure: a replay leaves the player's level file alone.
    engine::Promise<bool> skipped;
    // The caller sees a failed future, but the tally's refused count does not move.
    skipped.SetFailed("a replayed terrain is never saved");
    return skipped.future();
  }
  // Both paths are normalised as text, so "data/./a.xml" still matches "data/a.xml".
  if (keptFile_ && std::filesystem::path(filename).lexically_normal() == keptFile_->lexically_normal()) {
    engine::Log::Error("map save to " + filename + " refused: the file could not be read nor kept aside, so it " +
                       "stays as it is and this level's edits are not saved");
    return refuse("the level file is kept as it was");
  }
  std::string bytes;
  try {
    // Done before returning, so the caller may edit or free the map at once.
    bytes = VornMapFile::Write(map);
  } catch (const std::exception& error) {
    engine::Log::Error("map save to " + filename + " refused: " + error.what());
    return refuse(error.what());
  }
  return MapFileWriter::Start(filename, std::move(bytes), saving, saveTally).done;
}

void MapManager::SetSavePauseForTesting(std::chrono::milliseconds pause) { MapFileWriter::SetPause(pause); }

bool MapManager::FinishPendingSaves(std::chrono::milliseconds timeout) { return MapFileWriter::SettleAll(timeout); }

void MapManager::AbandonPendingSaves() { MapFileWriter::AbandonPending(); }

}  // namespace orbwander
