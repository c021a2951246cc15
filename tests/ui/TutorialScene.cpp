/*
 * Builds the world that tutorial tests run in: scripted input, a camera, a marble, overlay objects
 * at known positions, an editor and a small map. The constructor sets all of this up in a fixed
 * order and leaves out the tutorial itself, which CreateTutorial adds on request. Tests then steer
 * the input through a kept pointer and ask the helpers what is shown and where. Screen size and
 * target hooks are global, so the destructor puts them back.
 */
#include "ui/TutorialScene.h"

#include <memory>
#include <stdexcept>

#include "core/GameState.h"
#include "editor/Editor.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "level/PlayerController.h"
#include "level/TargetHooks.h"
#include "mapview/MapManager.h"
#include "terrain/VornMap.h"

namespace orbwander::test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Shown reports names in this order, whatever order the objects were created in.
constexpr const char* kPictograms[] = {"TouchRightUnselect", "TouchRightSelect", "TouchLeftUnselect", "TouchLeftSelect",
                                       "MouseUnclick",       "MouseRightButton", "MouseLeftButton"};

struct OverlayItem {
  const char* name;
  Vector2 at;
};

// Every overlay object at its own place, so a wrong one shows in the positions.
constexpr OverlayItem kOverlay[] = {
    {"TouchRightUnselect", {11, 12}}, {"TouchRightSelect", {21, 22}}, {"TouchLeftUnselect", {31, 32}},
    {"TouchLeftSelect", {41, 42}},    {"PrimaryTarget", {51, 52}},    {"SecondaryTarget", {61, 62}},
    {"MouseUnclick", {71, 72}},       {"MouseRightButton", {81, 82}}, {"MouseLeftButton", {91, 92}},
    {"IStatus", {1200, 650}},         {"IVidGuide", {1200, 550}},     {"LevelUP", {1150, 100}},
    {"LevelDOWN", {1050, 100}},       {"Smooth", {950, 100}},
};

}  // namespace

// Rebuilds the button and touch state from the two flags on each poll, so a test sets a flag once
// and it holds until changed. Clearing the touches first keeps a held finger from being added
// again every frame. The finger has a fixed id and no movement, so it reads as one resting touch.
void HeldInput::Poll(engine::RawInput& raw, int /*frame*/, double /*time*/) {
  raw.ClearFrameEvents();
  raw.mouseButtons[0] = leftButton;
  raw.touches.clear();
  if (fingerDown) raw.touches.push_back(engine::Touch{1, {640, 360}, {0, 0}, engine::TouchPhase::Stationary});
}

TutorialScene::TutorialScene() : WorldTest(kFrame, WorldSound::WorldsOwn) {
  engine::Screen::SetSize(kWidth, kHeight);
  TargetHooks::Current() = TargetHooks{};
  auto held = std::make_unique<HeldInput>();
  // The pointer is taken before the move, since the input system owns the backend afterwards. It
  // is valid only as long as that backend stays installed.
  input = held.get();
  world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(held));

  // The game state reloads the settings before its first frame: let that happen first.
  GameState::Instance();
  world.RunFrame(0);

  GameObject* eye = GameObject::Create("MainCamera");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition(Vector3(4, 12, -6));
  // The camera looks at the ground point straight below the marble, which shares its x and z of 4.
  eye->transform().LookAt(Vector3(4, 0, 4));
  camera = eye->AddComponent<engine::Camera>();

  marble = GameObject::Create("Player");
  marble->transform().SetPosition(Vector3(4, 1.5f, 4));
  marble->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  // Without gravity the marble doesn't fall from its height of 1.5 while frames run.
  marble->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  marble->AddComponent<PlayerController>();

  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<engine::Canvas>();
  engine::RectTransform::Of(*overlay);
  for (const OverlayItem& item : kOverlay) {
    GameObject* element = GameObject::Create(item.name, overlay);
    engine::RectTransform::Of(*element).SetSizeDelta(Vector2(40, 40));
    element->transform().SetPosition(Vector3(item.at, 0));
  }

  GameObject::Create("MainUI")->AddComponent<Editor>();
  MapManager* maps = MapManager::Instance();
  auto map = std::make_unique<VornMap>();
  // The map is initialized before it is handed over, because the local pointer is empty after the
  // move.
  map->Initialize(8, 8, kTerrainHeight);
  maps->ReplaceMap(std::move(map));
}

// These globals outlive the scene, and the next test would otherwise start with this one's screen
// size and hooks.
TutorialScene::~TutorialScene() {
  TargetHooks::Current() = TargetHooks{};
  engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
}

// Being a separate step, this lets a test place markers or change state before the tutorial
// exists.
void TutorialScene::CreateTutorial() { tutorial = GameObject::Create(Tutorial::kObjectName)->AddComponent<Tutorial>(); }

GameObject* TutorialScene::Marker(const std::string& name, const Vector3& at, bool active) {
  GameObject* marker = GameObject::Create(name);
  marker->transform().SetPosition(at);
  marker->SetActive(active);
  return marker;
}

// Uses the scene's own camera, so the result follows wherever that camera is at the time of the
// call.
Vector2 TutorialScene::ScreenOf(const Vector3& world_) const { return Vector2(camera->WorldToScreenPoint(world_)); }

// Targets and buttons of the overlay are not reported, only the names in kPictograms. A name
// appears twice if two active objects carry it.
std::vector<std::string> TutorialScene::Shown() const {
  std::vector<std::string> shown;
  for (const char* name : kPictograms) {
    for (GameObject* o : GameObject::FindAll(name)) {
      if (o->activeSelf()) shown.emplace_back(name);
    }
  }
  return shown;
}

// Throws when nothing has the name, so a misspelt one ends the test with a readable message. With
// several matches the first one found is returned.
GameObject& TutorialScene::Object(const std::string& name) const {
  const std::vector<GameObject*> found = GameObject::FindAll(name);
  if (found.empty()) throw std::runtime_error("no object " + name);
  return *found.front();
}

GameState& TutorialScene::gs() const { return *GameState::Instance(); }

// Relies on the marble and the body added in the constructor still being there, as neither is
// checked.
engine::Rigidbody& TutorialScene::marbleBody() const { return *marble->GetComponent<engine::Rigidbody>(); }

}  // namespace orbwander::test
