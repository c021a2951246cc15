/*
 * Keeps a listener on its world's AudioSystem list from OnCreate until destruction; one whose
 * OnCreate never ran has nothing to take off.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioListener::~AudioListener() {
  if (!registered_) return;
  if (auto* audio = gameObject().world().FindSubsystem<AudioSystem>()) audio->Unregister(*this);
}

void AudioListener::OnCreate() {
  gameObject().world().GetSubsystem<AudioSystem>().Register(*this);
  registered_ = true;
}

}  // namespace engine
