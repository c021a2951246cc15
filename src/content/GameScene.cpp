#include "content/GameScene.h"

#include <string>

#include "camera/CameraDriver.h"
#include "content/ObjectTemplates.h"
#include "content/Primitives.h"
#include "core/NameManager.h"
#include "editor/Editor.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelState.h"
#include "level/PlayerController.h"
#include "level/RespawnScript.h"

namespace orbwander::content {

namespace {

// The marble: force per unit of input, and its colour.
constexpr float kMarbleSpeed = 300.0f;
constexpr engine::Vector4 kMarbleColor{1, 1, 1, 1};  // the glass texture shows as it is
// The camera starts behind the marble (looking north-to-south, +z), tilted down.
constexpr engine::Vector3 kCameraStart{0, 4, -4};
constexpr engine::Vector3 kCameraAngles{30, 0, 0};
// Anything below the lowest ground a level can have falls into this volume.
constexpr engine::Vector3 kRespawnCentre{0, -4, 0};
constexpr engine::Vector3 kRespawnSize{2000, 2, 2000};
// The fade starts opaque: a level opens with a fade-in.
constexpr engine::Vector4 kFadeStart{0, 0, 0, 1};
constexpr int kFadeSortingOrder = 100;
// The editor picks tiles as far as the camera sees.
constexpr float kEditorRayDistance = 1000.0f;

engine::GameObject* Marble(engine::Camera& camera) {
  engine::GameObject* marble = engine::GameObject::Create(std::string(NameManager::Player));
  marble->AddComponent<engine::MeshFilter>(BallMesh());
  engine::Material& look = marble->AddComponent<engine::MeshRenderer>()->material();
  look.mainTexture = engine::Texture::Load("Texture/marble");
  look.color = kMarbleColor;
  marble->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  marble->AddComponent<engine::Rigidbody>();
  auto* rolling = marble->AddComponent<engine::AudioSource>();
  rolling->clip = engine::AudioClip::Load("sounds/rolling");
  rolling->loop = true;
  auto* controller = marble->AddComponent<PlayerController>();
  controller->speed = kMarbleSpeed;
  controller->playerCamera = &camera;
  return marble;
}

engine::GameObject* Panel(const std::string& name, engine::GameObject& parent) {
  engine::GameObject* panel = engine::GameObject::Create(name, &parent);
  engine::RectTransform& rect = engine::RectTransform::Of(*panel);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  return panel;
}

engine::Image* FadeScreen(engine::GameObject& gui) {
  engine::GameObject* screen = Panel(LevelState::kFadeScreenName, gui);
  screen->AddComponent<engine::Canvas>()->sortingOrder = kFadeSortingOrder;
  // Covers the screen whatever the level controller's scaling does to it (it only grows).
  engine::GameObject* picture = Panel("FadeImage", *screen);
  auto* image = picture->AddComponent<engine::Image>();
  image->color = kFadeStart;
  image->raycastTarget = false;
  return image;
}

// --- The terrain editor: on MainUI, with its panel "EditorUI" (shown while paused). ---
void TerrainEditor(engine::GameObject& mainUi) {
  auto* editor = mainUi.AddComponent<Editor>();
  editor->rayDistance = kEditorRayDistance;
  Panel(Editor::kPanelFallbackName, mainUi);
}

void Gui() {
  engine::GameObject* gui = engine::GameObject::Create(LevelState::kGuiName);
  gui->SetTag(LevelState::kGuiName);
  gui->AddComponent<engine::Canvas>();
  gui->AddComponent<engine::GraphicRaycaster>();
  // The start, pause and end panels come with the game screens.
  TerrainEditor(*Panel(std::string(NameManager::mainGUI), *gui));
  FadeScreen(*gui);
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

void RespawnVolume(LevelState& level) {
  engine::GameObject* volume = engine::GameObject::Create("RespawnVolume");
  volume->transform().SetPosition(kRespawnCentre);
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize(kRespawnSize);
  box->SetIsTrigger(true);
  volume->AddComponent<RespawnScript>()->level = &level;
}

void BuildGameScene(const GameSceneOptions& options) {
  engine::GameObject* cameraObject = engine::GameObject::Create(std::string(NameManager::Camera));
  cameraObject->SetTag(std::string(NameManager::Camera));
  cameraObject->transform().SetPosition(kCameraStart);
  cameraObject->transform().SetEulerAngles(kCameraAngles);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  cameraObject->AddComponent<engine::AudioListener>();

  engine::GameObject* marble = Marble(*camera);
  auto* driver = cameraObject->AddComponent<CameraDriver>();
  driver->target = marble;

  engine::GameObject::Create("MainThreadDispatcher")->AddComponent<engine::MainThreadDispatcher>();
  Gui();
  // Followers' homes come with the levels that have followers (map pieces "homeblue").

  // Last, so that its set-up finds the marble, the camera and the fade screen built.
  engine::GameObject* controller = engine::GameObject::Create(std::string(NameManager::LevelController));
  auto* level = controller->AddComponent<LevelState>();
  level->inittime = options.levelTime;
  level->player = marble;
  level->motorScript = marble->GetComponent<PlayerController>();
  level->lookScript = driver;
  level->initialState = options.initialState;
  RespawnVolume(*level);
}

}  // namespace

void RegisterGameScene(engine::World& world, const GameSceneOptions& options) {
  RegisterObjectTemplates();
  world.scenes().RegisterScene(kGameSceneName, [options] { BuildGameScene(options); });
}

}  // namespace orbwander::content
