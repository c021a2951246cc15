#include "level/LevelState.h"

#include <algorithm>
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
    image->transform().SetLocalScale(engine::Vector3(static_cast<float>(engine::Screen::width()),
                                                     static_cast<float>(engine::Screen::height()), 0));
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
  const float sx = static_cast<float>(map.startx);
  const float sz = static_cast<float>(map.startz);
  const engine::Vector3 startPosition(sx, map.GetY(sx + 0.5f, sz + 0.5f) + kStandHeight, sz);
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
  if (!manager->saving->load()) ++savesStarted_;
  manager->Save(MapManager::LevelFilePath(levelId_).string(), *map);
}

engine::Vector3 LevelState::SpawnPosition() const {
  const engine::Vector3 s = spawnPoint->transform().position();
  const VornMap* map = levelMap ? levelMap->getMap() : nullptr;
  const float ground = map ? map->GetY(s.x + 0.5f, s.z + 0.5f) : s.y - kStandHeight;
  return engine::Vector3(s.x, ground + kStandHeight, s.z);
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
  for (std::string_view panel : kPanels) {
    if (engine::Transform* child = root->transform().Find(panel)) {
      child->gameObject().SetActive(PanelShown(panel, state));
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
