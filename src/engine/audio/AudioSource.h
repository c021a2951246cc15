#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Plays a clip from its object. Settings (loop, volume, pitch, mute, spatialBlend) take effect
// at the next Play and at the end of every frame. Play always starts the clip from its
// beginning; a muted source goes on playing silently, so unmuting lets it be heard at the point
// it has reached. Sources run on real time (the game's time scale does not pause them) and
// stop when their object is destroyed.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback rate; 2 plays twice as fast and an octave higher
  bool mute = false;
  // 0 plays the same on both sides wherever the object is; 1 places the sound at the object,
  // heard from the AudioListener.
  float spatialBlend = 0.0f;
  bool playOnAwake = false;

  void Play();
  void Pause();
  // Resumes a paused source where it was.
  void UnPause();
  void Stop();
  // False when stopped, paused or finished.
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip.
  float time() const;

  void OnCreate() override;

 private:
  friend class AudioSystem;
  AudioSystem* System();
  bool EnsureSource();
  // Pushes the settings to the sound engine.
  void Sync();

  AudioSystem* system_ = nullptr;
  unsigned source_ = 0;
  std::shared_ptr<AudioClip> boundClip_;
};

}  // namespace engine
