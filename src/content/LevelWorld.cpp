#include "content/LevelWorld.h"

#include <string>

#include "camera/CameraDriver.h"
#include "content/ContactShadows.h"
#include "content/Primitives.h"
#include "content/UiBuilder.h"
#include "core/NameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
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
#include "engine/ui/Image.h"
#include "level/LevelState.h"
#include "level/PlayerController.h"
#include "level/RespawnScript.h"

namespace orbwander::content {

namespace {

// The marble: force per unit of input, its drag (rolling and spinning alike, so that it comes to
// rest rather than coasting on), and its colour. A 0.3 s tap of a key rolls it about one and a
// half tiles, and it is still within two seconds; held, a key takes it to about 6.5 units/s.
constexpr float kMarbleSpeed = 1000.0f;
// Drags of the mouse or a finger: a stroke of a fifth of the screen rolls about four tiles.
constexpr float kMarbleDragGain = 1.5f;
constexpr float kMarbleDrag = 2.5f;
constexpr engine::Vector4 kMarbleColor{1, 1, 1, 1};  // the glass texture shows as it is
constexpr float kMarbleShine = 1.0f;                 // glass
// The camera orbits this far from the marble: far enough to see the tiles around it and the
// way ahead.
constexpr float kCameraDistance = 7.0f;
// The camera starts behind the marble (looking north-to-south, +z), tilted down.
constexpr engine::Vector3 kCameraStart{0, 4, -4};
constexpr engine::Vector3 kCameraAngles{30, 0, 0};
// Anything below the lowest ground a level can have falls into this volume.
constexpr engine::Vector3 kRespawnCentre{0, -4, 0};
constexpr engine::Vector3 kRespawnSize{2000, 2, 2000};
// The fade starts opaque: a level opens with a fade-in.
constexpr engine::Vector4 kFadeStart{0, 0, 0, 1};
constexpr int kFadeSortingOrder = 100;

engine::GameObject* Marble(engine::Camera& camera) {
  engine::GameObject* marble = engine::GameObject::Create(std::string(NameManager::Player));
  marble->AddComponent<engine::MeshFilter>(BallMesh());
  engine::Material& look = marble->AddComponent<engine::MeshRenderer>()->material();
  look.mainTexture = engine::Texture::Load("Texture/marble");
  look.color = kMarbleColor;
  look.SetShine(kMarbleShine);
  marble->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  marble->AddComponent<ShadowCaster>();
  auto* body = marble->AddComponent<engine::Rigidbody>();
  body->SetDrag(kMarbleDrag);
  body->SetAngularDrag(kMarbleDrag);
  auto* rolling = marble->AddComponent<engine::AudioSource>();
  rolling->clip = engine::AudioClip::Load("sounds/rolling");
  rolling->loop = true;
  auto* controller = marble->AddComponent<PlayerController>();
  controller->speed = kMarbleSpeed;
  controller->dragGain = kMarbleDragGain;
  controller->playerCamera = &camera;
  return marble;
}

void RespawnVolume(LevelState& level) {
  engine::GameObject* volume = engine::GameObject::Create("RespawnVolume");
  volume->transform().SetPosition(kRespawnCentre);
  auto* box = volume->AddComponent<engine::BoxCollider>();
  box->SetSize(kRespawnSize);
  box->SetIsTrigger(true);
  volume->AddComponent<RespawnScript>()->level = &level;
}

}  // namespace

void BuildFadeScreen(engine::GameObject& gui) {
  engine::GameObject* screen = ui::Element(LevelState::kFadeScreenName, gui, ui::Stretch());
  screen->AddComponent<engine::Canvas>()->sortingOrder = kFadeSortingOrder;
  // Covers the screen whatever the level controller's scaling does to it (it only grows).
  engine::Image* image = ui::Plain("FadeImage", *screen, ui::Stretch(), kFadeStart);
  image->raycastTarget = false;
}

LevelWorld BuildLevelWorld(const GameSceneOptions& options) {
  LevelWorld world;
  engine::GameObject* cameraObject = engine::GameObject::Create(std::string(NameManager::Camera));
  cameraObject->SetTag(std::string(NameManager::Camera));
  cameraObject->transform().SetPosition(kCameraStart);
  cameraObject->transform().SetEulerAngles(kCameraAngles);
  world.camera = cameraObject->AddComponent<engine::Camera>();
  cameraObject->AddComponent<engine::AudioListener>();

  world.marble = Marble(*world.camera);
  world.driver = cameraObject->AddComponent<CameraDriver>();
  world.driver->distance = kCameraDistance;
  world.driver->target = world.marble;

  engine::GameObject::Create(ContactShadows::kObjectName)->AddComponent<ContactShadows>();
  engine::GameObject::Create("MainThreadDispatcher")->AddComponent<engine::MainThreadDispatcher>();

  engine::GameObject* controller = engine::GameObject::Create(std::string(NameManager::LevelController));
  world.level = controller->AddComponent<LevelState>();
  world.level->inittime = options.levelTime;
  world.level->player = world.marble;
  world.level->motorScript = world.marble->GetComponent<PlayerController>();
  world.level->lookScript = world.driver;
  world.level->initialState = options.initialState;
  RespawnVolume(*world.level);
  return world;
}

}  // namespace orbwander::content
