#include "content/ObjectTemplates.h"

#include "content/Primitives.h"
#include "core/GameState.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "level/Follows.h"
#include "level/TargetScript.h"

namespace orbwander::content {

namespace {

constexpr engine::Vector4 kTargetColor{1.0f, 0.85f, 0.1f, 1.0f};
constexpr engine::Vector4 kFollowerColor{0.2f, 0.4f, 1.0f, 1.0f};
// The target's trigger reaches a little beyond its corners, so a marble rolling by takes it.
constexpr float kTargetTriggerRadius = 0.6f;
constexpr float kFollowerRange = 4.0f;
constexpr float kFollowerInnerRange = 1.0f;

engine::GameObject* Tetrahedron() {
  engine::GameObject* piece = engine::GameObject::Create("tetrahedron");
  piece->SetTag(std::string(GameState::kTargetTag));
  piece->AddComponent<engine::MeshFilter>(TetrahedronMesh());
  piece->AddComponent<engine::MeshRenderer>()->material().color = kTargetColor;
  auto* trigger = piece->AddComponent<engine::SphereCollider>();
  trigger->SetRadius(kTargetTriggerRadius);
  trigger->SetIsTrigger(true);
  piece->AddComponent<engine::AudioSource>()->clip = engine::AudioClip::Load("sounds/collection");
  piece->AddComponent<TargetScript>();
  return piece;
}

engine::GameObject* Blue() {
  engine::GameObject* piece = engine::GameObject::Create("blue");
  piece->AddComponent<engine::MeshFilter>(BallMesh());
  piece->AddComponent<engine::MeshRenderer>()->material().color = kFollowerColor;
  piece->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  piece->AddComponent<engine::Rigidbody>();
  auto* follower = piece->AddComponent<Follows>();
  follower->maxlimit = kFollowerRange;
  follower->minlimit = kFollowerInnerRange;
  return piece;
}

}  // namespace

void RegisterObjectTemplates() {
  engine::Resources::RegisterTemplate("Object/tetrahedron", Tetrahedron);
  engine::Resources::RegisterTemplate("Object/blue", Blue);
}

}  // namespace orbwander::content
