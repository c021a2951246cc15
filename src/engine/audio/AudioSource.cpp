/*
 * Drives one OpenAL source for the component. The source is made at the first Play that finds
 * sound available; until then source_ is 0 and the other calls do nothing or report silence.
 * OpenAL acts on whichever context is current, so the system's context is made current before a
 * source is touched; Sync leaves that to its callers.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 10.0f;

// std::clamp lets NaN through, so it has to be caught before: a NaN volume becomes 0, a NaN pitch
// the normal rate 1.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

AudioSource::~AudioSource() {
  if (!system_) return;
  system_->Unregister(*this);
  system_->DeleteSource(source_);
}

void AudioSource::OnCreate() {
  if (playOnAwake && clip) Play();
}

// Looks the system up and registers in one step, so a null system_ also tells the destructor that
// there is nothing to give back.
AudioSystem* AudioSource::System() {
  if (!system_) {
    system_ = &gameObject().world().GetSubsystem<AudioSystem>();
    system_->Register(*this);
  }
  return system_;
}

bool AudioSource::EnsureSource() {
  AudioSystem* audio = System();
  if (!audio->available()) return false;
  if (source_ == 0) source_ = audio->CreateSource();
  // The id stays 0 when no source could be had, so the next Play tries again.
  if (source_ == 0) return false;
  audio->MakeCurrent();
  return true;
}

void AudioSource::Sync() {
  if (source_ == 0) return;
  const ALuint id = source_;
  const float gain = mute ? 0.0f : std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f);
  alSourcef(id, AL_GAIN, gain);
  alSourcef(id, AL_PITCH, std::clamp(Finite(pitch, 1.0f), kMinPitch, kMaxPitch));
  alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  if (spatialBlend > 0.5f) {
    const Vector3 p = transform().position();
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(id, AL_POSITION, p.x, p.y, -p.z);  // mirrored like the listener
  } else {
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
  }
}

void AudioSource::Play() {
  if (!EnsureSource()) return;
  const ALuint id = source_;
  alSourceStop(id);
  if (clip != boundClip_) {
    // The old buffer goes first (OpenAL takes a new one just on a stopped source), so a clip that
    // is null or has no buffer leaves silence, not the previous sound.
    alSourcei(id, AL_BUFFER, 0);
    boundClip_.reset();
    const ALuint buffer = clip ? System()->BufferFor(clip) : 0;
    if (buffer == 0) return;
    alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
    // Holding the clip keeps it from expiring in the system's list, so CollectBuffers leaves the
    // attached buffer alone.
    boundClip_ = clip;
  }
  if (!boundClip_) return;
  Sync();
  alSourceRewind(id);
  alSourcePlay(id);
}

void AudioSource::Pause() {
  if (source_ == 0 || !isPlaying()) return;
  system_->MakeCurrent();
  alSourcePause(source_);
}

void AudioSource::UnPause() {
  if (source_ == 0 || !isPaused()) return;
  system_->MakeCurrent();
  Sync();
  alSourcePlay(source_);
}

void AudioSource::Stop() {
  if (source_ == 0) return;
  system_->MakeCurrent();
  alSourceStop(source_);
  alSourceRewind(source_);
}

bool AudioSource::isPlaying() const {
  if (source_ == 0) return false;
  system_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool AudioSource::isPaused() const {
  if (source_ == 0) return false;
  system_->MakeCurrent();
  ALint state = AL_STOPPED;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state == AL_PAUSED;
}

float AudioSource::time() const {
  if (source_ == 0) return 0.0f;
  system_->MakeCurrent();
  ALfloat seconds = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
  return seconds;
}

}  // namespace engine
