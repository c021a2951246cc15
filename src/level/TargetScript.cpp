/*
 * Runs a target through two phases split by destroy_: it spins until an object with the marble's
 * name enters, then shrinks and destroys itself. Collecting goes through the level controller
 * found by name on the first frame; without one, the sound and the shrinking still happen.
 */
#include "level/TargetScript.h"

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "level/LevelState.h"
#include "level/PlayerController.h"
#include "level/TargetHooks.h"

namespace orbwander {

void TargetScript::OnFirstFrame() {
  clip_ = GetComponent<engine::AudioSource>();
  if (engine::GameObject* controller = engine::GameObject::Find(NameManager::LevelController)) {
    levelstate = controller->GetComponent<LevelState>();
  }
}

void TargetScript::OnFrame() {
  const float dt = engine::Time::deltaTime();
  if (!destroy_) {
    const float turn = dt * speed;
    transform().Rotate(engine::Vector3(turn * kSpinX, turn * kSpinY, turn));
    return;
  }
  // Only x and z shrink: the piece flattens into a sliver before it goes.
  engine::Vector3 scale = transform().localScale();
  // A scale of 1 loses 5 per second, so the piece lasts about 0.2 s. Only z is tested for the end.
  scale -= engine::Vector3(kShrinkRate, 0, kShrinkRate) * dt;
  transform().SetLocalScale(scale);
  if (scale.z < 0) engine::Destroy(&gameObject());
}

void TargetScript::OnTriggerEnter(engine::Collider& other) {
  // Looked up on each entry, so no reference to the marble is kept; without a marble nothing is
  // collected.
  engine::GameObject* marble = GameState::Instance()->getPlayer();
  if (!marble) return;
  if (other.gameObject().name() == marble->name()) Collect();
  // Any entry, the marble's or another object's, halts the marble while the walk-through runs.
  const auto& stopMarble = TargetHooks::Current().stopMarbleOnEntry;
  if (stopMarble && stopMarble()) {
    if (auto* controller = marble->GetComponent<PlayerController>()) controller->Stop();
  }
}

void TargetScript::Collect() {
  if (LevelState* level = levelstate.get()) {
    level->Save();
    if (engine::GameObject* spawn = level->spawnPoint.get()) spawn->transform().SetPosition(transform().position());
  }
  if (engine::AudioSource* sound = clip_.get()) sound->Play();
  // Switches OnFrame from spinning to shrinking.
  destroy_ = true;
}

}  // namespace orbwander
