/*
 * Pushes the marble towards the player while in range; outside it stops the spin but leaves the
 * linear velocity alone.
 */
#include "level/EnemyMarble.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace orbwander {

void EnemyMarble::OnFirstFrame() { rb_ = GetComponent<engine::Rigidbody>(); }

void EnemyMarble::OnPhysicsStep() {
  engine::Rigidbody* body = rb_.get();
  engine::GameObject* target = player.get();
  if (!body || !target) return;
  const engine::Vector3 offset = target->transform().position() - transform().position();
  const float distance = glm::length(offset);
  if (distance < limit) {
    // Dividing by the distance makes the push equally strong anywhere in range; at zero there is
    // no direction.
    if (distance > 0) body->AddForce(offset / distance * speed * engine::Time::deltaTime());
  } else {
    body->SetAngularVelocity(engine::Vector3(0));
  }
}

}  // namespace orbwander
