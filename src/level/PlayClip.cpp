/*
 * Waits for the canvas on its own object to be enabled, then plays the audio source beside it
 * once. Without a canvas it keeps waiting; without a source it only marks itself played.
 */
#include "level/PlayClip.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace orbwander {

void PlayClip::OnFirstFrame() {
  audioclip_ = GetComponent<engine::AudioSource>();
  canvas_ = GetComponent<engine::Canvas>();
  if (engine::AudioSource* sound = audioclip_.get()) sound->volume = 1.0f;
  play_ = false;
}

void PlayClip::OnFrame() {
  engine::Canvas* canvas = canvas_.get();
  if (play_ || !canvas || !canvas->enabled) return;
  if (engine::AudioSource* sound = audioclip_.get()) sound->Play();
  play_ = true;
}

}  // namespace orbwander
