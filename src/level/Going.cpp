/*
 * Plays the object's own sound when it hits the object with the matching name; without an audio
 * source a hit does nothing.
 */
#include "level/Going.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"

namespace orbwander {

void Going::OnFirstFrame() { clip = GetComponent<engine::AudioSource>(); }

void Going::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject || collision.gameObject->name() != othername) return;
  if (engine::AudioSource* sound = clip.get()) {
    sound->volume = 1.0f;
    sound->Play();
  }
}

}  // namespace orbwander
