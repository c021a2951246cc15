/*
 * Looks up the home and the player's marble, then in physics steps pulls the body towards one of
 * them with a strength that does not depend on distance. The lookups are tried again in later
 * steps while either is missing, and respawn returns to the position stored on the first frame.
 */
#include "level/Follows.h"

#include "core/GameState.h"
#include "core/NameManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander {

void Follows::OnFirstFrame() {
  gs = GameState::Instance();
  rb_ = GetComponent<engine::Rigidbody>();
  // Mass follows the x scale, so a larger marble speeds up less under the same force.
  if (engine::Rigidbody* body = rb_.get()) body->SetMass(transform().localScale().x);
  speed = kPlaySpeed;
  hole = engine::GameObject::Find(kHomeName);
  player = engine::GameObject::Find(NameManager::Player);
  startpos = transform().position();
}

void Follows::OnPhysicsStep() {
  if (gs && gs->isPause()) return;
  if (!hole) hole = engine::GameObject::Find(kPlacedHomeName);
  if (!player) player = engine::GameObject::Find(NameManager::Player);
  engine::Rigidbody* body = rb_.get();
  // Without its home or the marble the follower has nothing to measure against this step.
  if (!hole || !player || !body) return;

  const engine::Vector3 here = transform().position();
  const engine::Vector3 home = hole->transform().position();
  const engine::Vector3 marble = player->transform().position();
  const float dh = glm::distance(here, home);
  const float dp = glm::distance(here, marble);

  engine::Vector3 towards;
  // The home wins over the marble. With maxlimit 10 and minlimit 2, a home at 12 and a marble at 5
  // give a pull towards the marble; with the marble at 1 there is none.
  if (dh < maxlimit) {
    towards = home;
  } else if (dp < maxlimit && dp > minlimit) {
    towards = marble;
  } else {
    return;
  }
  const engine::Vector3 offset = towards - here;
  const float length = glm::length(offset);
  if (length <= 0) return;  // already there: no direction to pull in
  body->AddForce(offset / length * speed * engine::Time::fixedDeltaTime());
}

void Follows::respawn() {
  if (engine::Rigidbody* body = rb_.get()) {
    body->SetVelocity(engine::Vector3(0));
    body->SetAngularVelocity(engine::Vector3(0));
  }
  transform().SetPosition(startpos);
}

}  // namespace orbwander
