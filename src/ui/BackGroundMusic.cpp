/*
 * Starts the clip once, on the first frame, and from then on only copies the inverted music
 * setting into the source's mute flag, so a change of the setting is heard within a frame and
 * needs no notification.
 */
#include "ui/BackGroundMusic.h"

#include "core/GameState.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace orbwander {

void BackGroundMusic::OnFirstFrame() {
  gameState = GameState::Instance();
  fxSound = GetComponent<engine::AudioSource>();
  engine::AudioSource* source = fxSound.get();
  if (!source) {
    engine::Log::Error("BackGroundMusic on \"" + gameObject().name() + "\" has no audio source: no music");
    return;
  }
  if (!backMusic) engine::Log::Warning("BackGroundMusic on \"" + gameObject().name() + "\" has no music clip");
  // Reached with a null backMusic too, since the warning above does not return.
  source->clip = backMusic;
  source->Play();
}

void BackGroundMusic::OnFrame() {
  engine::AudioSource* source = fxSound.get();
  if (!source) return;
  // The game state may have been replaced since the first frame.
  if (!gameState) gameState = GameState::Instance();
  source->mute = !gameState->settings.music;
}

}  // namespace orbwander
