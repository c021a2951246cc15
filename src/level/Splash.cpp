/*
 * Sets the clip to full volume and plays it on each trigger entry.
 */
#include "level/Splash.h"

#include "engine/audio/AudioSource.h"

namespace orbwander {

void Splash::OnTriggerEnter(engine::Collider& /*other*/) {
  if (engine::AudioSource* sound = clip.get()) {
    sound->volume = 1.0f;
    sound->Play();
  }
}

}  // namespace orbwander
