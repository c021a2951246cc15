#include "content/ObjectTemplates.h"

#include <string>

#include "content/ContactShadows.h"
#include "content/Primitives.h"
#include "content/StepMarkerLook.h"
#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "level/EnemyMarble.h"
#include "level/Follows.h"
#include "level/Going.h"
#include "level/Home.h"
#include "level/LevelState.h"
#include "level/PlayClip.h"
#include "level/RespawnScript.h"
#include "level/Splash.h"
#include "level/TargetScript.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

namespace {

constexpr engine::Vector4 kTargetColor{1.0f, 0.85f, 0.1f, 1.0f};
// Lighter than the player's glass marble, so the two never look alike.
constexpr engine::Vector4 kFollowerColor{0.45f, 0.75f, 1.0f, 1.0f};
constexpr engine::Vector4 kEnemyColor{0.85f, 0.1f, 0.1f, 1.0f};
// The other marbles are of the player's glass, in white tinted by their colour.
constexpr const char* kMarbleGlass = "Texture/marble-white";
constexpr float kMarbleShine = 1.0f;
// Glowing tiles stand out from every ground texture.
constexpr engine::Vector4 kHazardColor{1.0f, 0.2f, 0.8f, 0.8f};
constexpr engine::Vector4 kPoolColor{0.2f, 0.8f, 1.0f, 0.7f};
constexpr engine::Vector4 kBumperColor{0.9f, 0.9f, 0.95f, 1.0f};
constexpr engine::Vector4 kMarkerColor{1.0f, 1.0f, 1.0f, 0.35f};

// The target's trigger reaches a little beyond its corners, so a marble rolling by takes it.
constexpr float kTargetTriggerRadius = 0.6f;
constexpr float kFollowerRange = 4.0f;
constexpr float kFollowerInnerRange = 1.0f;
// An enemy notices the marble this far away and pushes at a little under half the marble's force.
constexpr float kEnemyRange = 5.0f;
constexpr float kEnemySpeed = 120.0f;
// A home is a ball of this radius, half sunk into its tile.
constexpr float kHomeRadius = 1.0f;

// Pieces stand half a unit above their tile's centre; these put their parts back on the ground.
constexpr float kGround = -LevelState::kStandHeight;
// A hazard or a pool: a thin slab on the tile, with a trigger that a marble resting there is in.
constexpr engine::Vector3 kSlabSize{0.9f, 0.06f, 0.9f};
constexpr engine::Vector3 kSlabTriggerSize{0.5f, 0.6f, 0.5f};
// A target's shadow: a little narrower than the spinning tetrahedron's reach.
constexpr float kTargetShadowRadius = 0.4f;
// A bumper: a post of one unit on its tile.
constexpr engine::Vector3 kPostSize{0.35f, 1.0f, 0.35f};
// Markers lie just above the ground, so that they never flicker with it.
constexpr float kMarkerLift = 0.02f;

// The template folder's name for the piece of map type `type`.
std::string TemplatePath(const char* type) { return std::string(LevelState::kTemplateFolder) + type; }

// A part that only shows: `mesh` at `offset` below the piece, stretched to `size`.
engine::MeshRenderer* Look(engine::GameObject& piece, std::shared_ptr<engine::Mesh> mesh, const engine::Vector3& offset,
                           const engine::Vector3& size, const engine::Vector4& color) {
  engine::GameObject* part = engine::GameObject::Create(piece.name() + "Look", &piece);
  part->transform().SetLocalPosition(offset);
  part->transform().SetLocalScale(size);
  part->AddComponent<engine::MeshFilter>(std::move(mesh));
  auto* renderer = part->AddComponent<engine::MeshRenderer>();
  renderer->material().color = color;
  if (color.a < 1.0f) renderer->material().SetShader(engine::Shader::kTransparentVertexLit);
  return renderer;
}

// A piece standing on its tile that lays a shadow of this radius.
void Caster(engine::GameObject& piece, float radius) {
  auto* caster = piece.AddComponent<ShadowCaster>();
  caster->radius = radius;
  caster->bottom = LevelState::kStandHeight;
}

engine::BoxCollider* SlabTrigger(engine::GameObject& piece) {
  auto* trigger = piece.AddComponent<engine::BoxCollider>();
  trigger->SetSize(kSlabTriggerSize);
  trigger->SetCenter(engine::Vector3(0, kGround + kSlabTriggerSize.y / 2, 0));
  trigger->SetIsTrigger(true);
  return trigger;
}

engine::AudioSource* Sound(engine::GameObject& piece, const char* clip) {
  auto* source = piece.AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClip::Load(clip);
  return source;
}

engine::GameObject* Tetrahedron() {
  engine::GameObject* piece = engine::GameObject::Create("tetrahedron");
  piece->SetTag(std::string(GameState::kTargetTag));
  piece->AddComponent<engine::MeshFilter>(TetrahedronMesh());
  piece->AddComponent<engine::MeshRenderer>()->material().color = kTargetColor;
  Caster(*piece, kTargetShadowRadius);
  auto* trigger = piece->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(kTargetTriggerRadius);
  trigger->SetIsTrigger(true);
  Sound(*piece, "sounds/collection");
  piece->AddComponent<TargetScript>();
  return piece;
}

// A marble other than the player's: the same glass, in `color`.
void MarbleLook(engine::GameObject& piece, const engine::Vector4& color) {
  piece.AddComponent<ShadowCaster>();  // a marble's radius and bottom are the caster's own
  piece.AddComponent<engine::MeshFilter>(BallMesh());
  engine::Material& look = piece.AddComponent<engine::MeshRenderer>()->material();
  look.mainTexture = engine::Texture::Load(kMarbleGlass);
  look.color = color;
  look.SetShine(kMarbleShine);
}

// A follower counts as a target: the level is done when its home has swallowed it.
engine::GameObject* Blue() {
  engine::GameObject* piece = engine::GameObject::Create(LevelState::kFollowerType);
  piece->SetTag(std::string(GameState::kTargetTag));
  MarbleLook(*piece, kFollowerColor);
  piece->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  piece->AddComponent<engine::Rigidbody>();
  auto* follower = piece->AddComponent<Follows>();
  follower->maxlimit = kFollowerRange;
  follower->minlimit = kFollowerInnerRange;
  return piece;
}

// The followers' home, found by its name.
engine::GameObject* HomeBlue() {
  engine::GameObject* piece = engine::GameObject::Create(Follows::kHomeName);
  piece->transform().SetLocalScale(engine::Vector3(2 * kHomeRadius));
  piece->AddComponent<engine::MeshFilter>(BallMesh());
  piece->AddComponent<engine::MeshRenderer>()->material().SetShader(engine::Shader::kTransparentVertexLit);
  auto* trigger = piece->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(0.5f);
  trigger->SetIsTrigger(true);
  Sound(*piece, "sounds/home");
  piece->AddComponent<Home>()->name = LevelState::kFollowerType;
  return piece;
}

// Chases the player's marble, the object "Player" of the scene it is spawned into.
engine::GameObject* Enemy() {
  engine::GameObject* piece = engine::GameObject::Create("enemy");
  MarbleLook(*piece, kEnemyColor);
  piece->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  piece->AddComponent<engine::Rigidbody>();
  auto* enemy = piece->AddComponent<EnemyMarble>();
  enemy->limit = kEnemyRange;
  enemy->speed = kEnemySpeed;
  enemy->player = engine::GameObject::Find(NameManager::Player);
  return piece;
}

// A glowing tile: the marble that rolls onto it goes back to the spawn point, asked of the
// scene's level controller.
engine::GameObject* Respawn() {
  engine::GameObject* piece = engine::GameObject::Create("respawn");
  Look(*piece, BoxMesh(), engine::Vector3(0, kGround + kSlabSize.y / 2, 0), kSlabSize, kHazardColor);
  SlabTrigger(*piece);
  auto* volume = piece->AddComponent<RespawnScript>();
  if (engine::GameObject* controller = engine::GameObject::Find(NameManager::LevelController)) {
    volume->level = controller->GetComponent<LevelState>();
  }
  return piece;
}

// A post that knocks when the marble runs into it.
engine::GameObject* Bumper() {
  engine::GameObject* piece = engine::GameObject::Create("bumper");
  Look(*piece, BoxMesh(), engine::Vector3(0), kPostSize, kBumperColor);
  Caster(*piece, kPostSize.x / 2);
  piece->AddComponent<engine::BoxCollider>()->SetSize(kPostSize);
  Sound(*piece, "sounds/collision");
  piece->AddComponent<Going>()->othername = std::string(NameManager::Player);
  return piece;
}

// A shallow pool that splashes whenever something rolls in.
engine::GameObject* Pool() {
  engine::GameObject* piece = engine::GameObject::Create("splash");
  Look(*piece, BoxMesh(), engine::Vector3(0, kGround + kSlabSize.y / 2, 0), kSlabSize, kPoolColor);
  SlabTrigger(*piece);
  piece->AddComponent<Splash>()->clip = Sound(*piece, "sounds/splash");
  return piece;
}

// A chime that sounds once, when the level is first shown.
engine::GameObject* Chime() {
  engine::GameObject* piece = engine::GameObject::Create("chime");
  piece->AddComponent<engine::Canvas>();
  Sound(*piece, "sounds/accept");
  piece->AddComponent<PlayClip>();
  return piece;
}

// The tutorial's places: a faint ring on the ground, nothing to collect or bump into.
engine::GameObject* Marker(const char* name) {
  engine::GameObject* piece = engine::GameObject::Create(name);
  auto* look = piece->AddComponent<StepMarkerLook>();
  look->look = Look(*piece, RingMesh(), engine::Vector3(0, kGround + kMarkerLift, 0), engine::Vector3(1), kMarkerColor);
  std::string step(name);
  look->step = step.substr(0, step.size() - Tutorial::kMarkerSuffix.size());
  return piece;
}

}  // namespace

void RegisterObjectTemplates() {
  engine::Resources::RegisterTemplate(TemplatePath("tetrahedron"), Tetrahedron);
  engine::Resources::RegisterTemplate(TemplatePath(LevelState::kFollowerType), Blue);
  engine::Resources::RegisterTemplate(TemplatePath(Follows::kHomeName), HomeBlue);
  engine::Resources::RegisterTemplate(TemplatePath("enemy"), Enemy);
  engine::Resources::RegisterTemplate(TemplatePath("respawn"), Respawn);
  engine::Resources::RegisterTemplate(TemplatePath("bumper"), Bumper);
  engine::Resources::RegisterTemplate(TemplatePath("splash"), Pool);
  engine::Resources::RegisterTemplate(TemplatePath("chime"), Chime);
  for (const char* marker : kMarkerTypes) {
    engine::Resources::RegisterTemplate(TemplatePath(marker), [marker] { return Marker(marker); });
  }
}

}  // namespace orbwander::content
