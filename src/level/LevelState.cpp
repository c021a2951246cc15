#include "level/LevelState.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "camera/CameraDriver.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "level/Follows.h"
#include "level/PlayerController.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"
#include "terrain/VornTile.h"

namespace orbwander {

namespace {

constexpr engine::Vector4 kClear{0, 0, 0, 0};
constexpr engine::Vector4 kBlack{0, 0, 0, 1};
constexpr const char* kLevelPrefix = "level";

// The UI panels under "GUI" and the state each one is shown in.
bool PanelShown(std::string_view panel, State state) {
  if (panel == NameManager::mainGUI) return state != State::START;
  if (panel == "StartUI") return state == State::START;
  if (panel == "StopUI") return state == State::PAUSE;
  if (panel == "AllTargetUI") return state == State::ENDLEVEL;
  if (panel == "OutTimeUI") return state == State::ENDGAME;
  return false;
}

constexpr std::string_view kPanels[] = {"MainUI", "StartUI", "StopUI", "AllTargetUI", "OutTimeUI"};

// States in which play stands still while the player reads a panel (or watches the guide).
bool HeldForAPanel(State state) {
  return state == State::PAUSE || state == State::ENDLEVEL || state == State::ENDGAME || state == State::VIDEO;
}

// Ground that a reload of the level keeps: the loader turns a tile whose centre is at or
// below 0 into a hole.
bool HasGround(const VornMap& map, TileKey key) {
  return map.GetY(static_cast<float>(key.x) + 0.5f, static_cast<float>(key.z) + 0.5f) > 0.0f;
}

// The tile a world coordinate falls on (a tile is centred on its key).
std::int64_t KeyAt(float v) {
  constexpr double kFarthest = 1e15;  // beyond any map, and still exact as an integer
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(v) + 0.5), -kFarthest, kFarthest));
}

// The ground tile nearest to `from` (ties go to the lower x, then the lower z); none when the
// map has no ground at all.
std::optional<TileKey> NearestGround(const VornMap& map, TileKey from) {
  std::optional<TileKey> best;
  double bestDistance = 0;
  for (const auto& entry : map.map) {
    const TileKey key = entry.first;
    if (!HasGround(map, key)) continue;
    const double dx = static_cast<double>(key.x - from.x);
    const double dz = static_cast<double>(key.z - from.z);
    const double distance = dx * dx + dz * dz;
    if (!best || distance < bestDistance ||
        (distance == bestDistance && (key.x < best->x || (key.x == best->x && key.z < best->z)))) {
      best = key;
      bestDistance = distance;
    }
  }
  return best;
}

std::string Describe(TileKey key) { return "(" + std::to_string(key.x) + ", " + std::to_string(key.z) + ")"; }

// Where the marble stands on a tile.
engine::Vector3 StandOn(const VornMap& map, TileKey key) {
  const float x = static_cast<float>(key.x);
  const float z = static_cast<float>(key.z);
  return engine::Vector3(x, map.GetY(x + 0.5f, z + 0.5f) + LevelState::kStandHeight, z);
}

// `key` when it has ground, else the nearest tile that has, with a warning naming `what`.
TileKey GroundFor(const VornMap& map, TileKey key, const std::string& what) {
  if (HasGround(map, key)) return key;
  const std::optional<TileKey> ground = NearestGround(map, key);
  const std::string level = map.id.value_or("the level");
  if (!ground) {
    engine::Log::Warning(level + ": " + what + " " + Describe(key) + " is over a hole and the map has no ground");
    return key;
  }
  engine::Log::Warning(level + ": " + what + " " + Describe(key) + " is over a hole; the marble is put on " +
                       "the nearest ground tile " + Describe(*ground));
  return *ground;
}

}  // namespace

void LevelState::OnCreate() {
  gameObject().SetName(std::string(NameManager::LevelController));

  GameState* gs = GameState::Instance();
  gs->state = initialState;
  gs->gameObject().MarkDontDestroyOnLoad();
  gamestate = gs;

  levelMap = MapManager::Instance();

  if (engine::GameObject* fade = engine::GameObject::Find(kFadeScreenName)) {
    FadeImg = fade->GetComponentInChildren<engine::Image>();
  }
  if (engine::Image* image = FadeImg.get()) {
    image->transform().SetLocalScale(
        engine::Vector3(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0));
  }

  // A level that cannot be set up must not count as won (nothing to collect reads as all
  // collected): it ends at once, and the player may restart or leave.
  std::optional<std::string> failure;
  try {
    initMap();
  } catch (const std::exception& error) {
    failure = error.what();
  } catch (...) {
    failure = "unknown error";
  }
  if (failure) {
    engine::Log::Error("level " + (levelId_.empty() ? std::string("?") : levelId_) + " cannot be set up: " + *failure);
    gs->currenttarget = 0;
    gs->maxtarget = 0;
    if (gs->state == State::RUNNING) gs->state = State::ENDGAME;
  }
}

void LevelState::initMap() {
  GameState& gs = *gamestate;
  if (gs.settings.currentlevel == 0) gs.settings.currentlevel = 1;
  gs.settings.Save();
  levelId_ = kLevelPrefix + std::to_string(gs.settings.currentlevel);
  levelMap->LoadMap(levelId_);
  Reset();
  gs.time = 0;
  gs.fulltime = inittime;
}

void LevelState::Reset() {
  MapManager& manager = *levelMap;
  const VornMap& map = *manager.getMap();
  engine::GameObject* managerObject = &manager.gameObject();

  engine::GameObject* start = engine::GameObject::Find(kStartObjectName);
  if (!start) start = engine::GameObject::Create(kStartObjectName, managerObject);
  const engine::Vector3 startPosition = StandOn(map, GroundFor(map, TileKey{map.startx, map.startz}, "the start tile"));
  start->transform().SetPosition(startPosition);
  spawnPoint = start;
  if (engine::GameObject* marble = engine::GameObject::Find(NameManager::Player)) {
    marble->transform().SetPosition(startPosition);
  }

  engine::GameObject* targets = engine::GameObject::Create(kTargetsObjectName, managerObject);
  targets->SetLayer(engine::Layers::kIgnoreRaycast);
  SpawnTargets(*targets);

  gamestate->currenttarget = 0;
  gamestate->maxtarget = static_cast<std::int32_t>(gamestate->getTarget().size());
}

void LevelState::SpawnTargets(engine::GameObject& parent) {
  const VornMap& map = *levelMap->getMap();
  if (!map.targets) return;
  for (const auto& target : *map.targets) {
    if (!target || !target->type) continue;
    const std::string& type = *target->type;
    const std::string path = kTemplateFolder + type;
    if (!engine::Resources::HasTemplate(path)) continue;  // content without this piece: skipped
    engine::GameObject* piece = engine::Resources::Instantiate(path);
    if (!piece) continue;
    piece->SetName(type);
    piece->SetLayer(engine::Layers::kIgnoreRaycast);
    const float c = map.Get(TileKey{target->x, target->z})->c;
    piece->transform().SetPosition(
        engine::Vector3(static_cast<float>(target->x), c + kStandHeight, static_cast<float>(target->z)));
    piece->transform().SetParent(&parent.transform());
    if (type == kFollowerType) {
      if (Follows* follower = piece->GetComponent<Follows>()) {
        follower->player = engine::GameObject::Find(NameManager::Player);
      }
    }
  }
}

void LevelState::Save() {
  MapManager* manager = levelMap.get();
  VornMap* map = manager ? manager->getMap() : nullptr;
  if (!map || levelId_.empty()) return;
  ++savesStarted_;
  manager->Save(MapManager::LevelFilePath(levelId_).string(), *map);
}

void LevelState::SaveIfEdited() {
  MapManager* manager = levelMap.get();
  if (manager && manager->EditedSinceSave()) Save();
}

void LevelState::OnQuit() { SaveIfEdited(); }

engine::Vector3 LevelState::SpawnPosition() const {
  const engine::Vector3 s = spawnPoint->transform().position();
  const VornMap* map = levelMap ? levelMap->getMap() : nullptr;
  if (!map) return s;
  const TileKey under{KeyAt(s.x), KeyAt(s.z)};
  if (!HasGround(*map, under)) {
    if (const std::optional<TileKey> ground = NearestGround(*map, under)) return StandOn(*map, *ground);
  }
  return engine::Vector3(s.x, map->GetY(s.x + 0.5f, s.z + 0.5f) + kStandHeight, s.z);
}

void LevelState::StopMarble() {
  engine::GameObject* marble = player.get();
  if (!marble) return;
  if (auto* body = marble->GetComponent<engine::Rigidbody>()) {
    body->SetAngularVelocity(engine::Vector3(0));
    body->SetVelocity(engine::Vector3(0));
  }
}

void LevelState::PutMarbleOnSpawnPoint() {
  if (!spawnPoint || !player) return;
  const VornMap* map = levelMap ? levelMap->getMap() : nullptr;
  engine::Transform& spawn = spawnPoint->transform();
  if (map) {
    const engine::Vector3 s = spawn.position();
    const TileKey under{KeyAt(s.x), KeyAt(s.z)};
    // Moved for good, so the warning comes once and later respawns land on the same tile.
    const TileKey ground = GroundFor(*map, under, "the spawn point");
    if (ground != under) spawn.SetPosition(StandOn(*map, ground));
  }
  player->transform().SetPosition(SpawnPosition());
}

void LevelState::OnFirstFrame() {
  if (PlayerController* motor = motorScript.get()) motor->resetTilt();
  StopMarble();
  PutMarbleOnSpawnPoint();
  if (PlayerController* motor = motorScript.get()) {
    const bool paused = gamestate && gamestate->isPause();
    motor->enabled = !paused;
    if (CameraDriver* look = lookScript.get()) look->enabled = !paused;
  }
}

void LevelState::Fade(const engine::Vector4& goal) {
  engine::Image* image = FadeImg.get();
  if (!image) return;
  const float t = std::clamp(fadeSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
  image->color = image->color + (goal - image->color) * t;
}

void LevelState::FadeToClear() { Fade(kClear); }
void LevelState::FadeToBlack() { Fade(kBlack); }

void LevelState::StartScene() {
  engine::Image* image = FadeImg.get();
  if (!image) return;
  FadeToClear();
  if (CameraDriver* look = lookScript.get()) look->target = player;
  if (image->color.a <= kClearAlpha) {
    image->color = kClear;
    image->enabled = false;
    sceneStarting = false;
  }
}

void LevelState::EndScene() {
  engine::Image* image = FadeImg.get();
  if (!image) return;
  if (CameraDriver* look = lookScript.get()) look->target = nullptr;
  image->enabled = true;
  FadeToBlack();
  if (image->color.a >= kBlackAlpha) sceneEnding = false;
}

void LevelState::respawn() {
  if (PlayerController* motor = motorScript.get()) motor->resetTilt();
  sceneStarting = false;
  sceneEnding = true;
  respawning = true;
}

void LevelState::SetPanels() {
  engine::GameObject* root = rootObject_.get();
  if (!root) {
    rootObject_ = engine::GameObject::Find(kGuiName);
    return;
  }
  const State state = gamestate ? gamestate->state : State::INIT;
  // The controls panel stands in for the others while it shows.
  const engine::Transform* controls = root->transform().Find(NameManager::controlsGUI);
  const bool covered = controls && controls->gameObject().activeSelf();
  for (std::string_view panel : kPanels) {
    if (engine::Transform* child = root->transform().Find(panel)) {
      child->gameObject().SetActive(!covered && PanelShown(panel, state));
    }
  }
}

void LevelState::OnFrame() {
  const State state = gamestate ? gamestate->state : State::INIT;
  if (PlayerController* motor = motorScript.get()) {
    motor->enabled = engine::Time::timeScale() == 1.0f && state != State::START;
    if (CameraDriver* look = lookScript.get()) look->demoMode = state == State::START;
  }
  if (sceneStarting) StartScene();
  // A fade stands still with the game time; over a panel it would leave the screen dark, so
  // it is not drawn then and goes on from where it was when play resumes.
  if (engine::Image* image = FadeImg.get()) image->gameObject().SetActive(!HeldForAPanel(state));
  SetPanels();
  if (sceneEnding) {
    EndScene();
    if (respawning && (!sceneEnding || state == State::START)) {
      StopMarble();
      PutMarbleOnSpawnPoint();
      sceneStarting = true;
      respawning = false;
    }
  }
}

}  // namespace orbwander
