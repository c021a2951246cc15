/*
 * Tints the home on its first frame, then destroys each object with the matching name that enters
 * the trigger.
 */
#include "level/Home.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace orbwander {

void Home::OnFirstFrame() {
  audioclip_ = GetComponent<engine::AudioSource>();
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material().color = kColor;
}

void Home::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() != name) return;
  if (engine::AudioSource* sound = audioclip_.get()) sound->Play();
  // The sound's source sits on the home, not on the object destroyed here.
  engine::Destroy(&other.gameObject());
}

}  // namespace orbwander
