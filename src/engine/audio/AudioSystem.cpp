/*
 * Owns the OpenAL device and context of one world, with the buffers and sources made in it. It
 * opens the real output or, failing that, a loopback device that mixes into memory; with neither
 * there is no context, and sources and buffers come back as 0. LateFrame passes the components'
 * settings to OpenAL, frees the buffers of dropped clips and, when silent, renders the time that
 * has passed so that sounds still advance and end. Sources and listeners are held as plain
 * pointers, so they must unregister before they go.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct AudioSystem::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Set by OpenLoopback alone, so it also tells a loopback from a real device.
  LPALCRENDERSAMPLESSOFT render = nullptr;
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    const AudioClip* key;
    ALuint id;
  };
  std::vector<Buffer> buffers;
  std::vector<ALuint> liveSources;
};

AudioSystem::AudioSystem(World& world) : AudioSystem(world, AudioOutput::Device) {}

AudioSystem::AudioSystem(World& world, AudioOutput output)
    : world_(world), output_(output), device_(std::make_unique<Device>()) {
  // A failed device turns output_ to Silent, which makes the next test true as well: the fallback
  // takes the same path as a loopback asked for from the start.
  if (output_ == AudioOutput::Device && !OpenDevice()) {
    Log::Info("no sound device: sound runs silent");
    output_ = AudioOutput::Silent;
  }
  if (output_ != AudioOutput::Device && !OpenLoopback()) {
    Log::Error("the audio engine could not start: no sound");
  }
  MakeCurrent();
  // Clamped: a source nearer than its reference distance gets no louder than at that distance.
  if (device_->context) alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

AudioSystem::~AudioSystem() {
  MakeCurrent();
  if (device_->context) {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. The context in turn must not be current when it is destroyed, and the device
    // closes last.
    for (ALuint source : device_->liveSources) alDeleteSources(1, &source);
    for (auto& buffer : device_->buffers) alDeleteBuffers(1, &buffer.id);
    if (alcGetCurrentContext() == device_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(device_->context);
  }
  if (device_->device) alcCloseDevice(device_->device);
}

bool AudioSystem::OpenDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return false;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  device_->device = device;
  device_->context = context;
  ALCint rate = 0;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  // The default rate stays when the device reports none.
  if (rate > 0) sampleRate_ = rate;
  return true;
}

bool AudioSystem::OpenLoopback() {
  // No device is open yet, so the extension and its functions are asked of the null device.
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) return false;
  ALCdevice* device = open(nullptr);
  if (!device) return false;
  // Plain stereo with no limiter and no head-related filtering: the samples are exactly the mix.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kSilentSampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    return false;
  }
  device_->device = device;
  device_->context = context;
  device_->render = render;
  sampleRate_ = kSilentSampleRate;
  return true;
}

bool AudioSystem::available() const { return device_->context != nullptr; }

void AudioSystem::MakeCurrent() const {
  // The current context is shared by the whole process, so the system of another world may have
  // set its own since the last call.
  if (device_->context && alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
}

unsigned AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
  if (!clip || !device_->context) return 0;
  MakeCurrent();
  for (auto& buffer : device_->buffers) {
    // The address alone is no proof, as a new clip may lie where a dead one was. The dead clip's
    // weak pointer locks to null, so its entry does not match.
    if (buffer.key == clip.get() && buffer.clip.lock() == clip) return buffer.id;
  }
  ALuint id = 0;
  alGenBuffers(1, &id);
  // FromSamples lets through one or two channels, so what is not stereo is mono. The size below is
  // in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes.
  const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  alBufferData(id, format, clip->data().data(), static_cast<ALsizei>(clip->data().size() * sizeof(std::int16_t)),
               clip->frequency());
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("sound \"" + clip->name() + "\" cannot be played");
    alDeleteBuffers(1, &id);
    return 0;
  }
  device_->buffers.push_back({clip, clip.get(), id});
  return id;
}

unsigned AudioSystem::CreateSource() {
  if (!device_->context) return 0;
  MakeCurrent();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("too many sounds at once: one is not played");
    return 0;
  }
  device_->liveSources.push_back(id);
  return id;
}

void AudioSystem::DeleteSource(unsigned source) {
  if (!device_->context || source == 0) return;
  MakeCurrent();
  ALuint id = source;
  alSourceStop(id);
  alDeleteSources(1, &id);
  auto& live = device_->liveSources;
  // Taken off the list so that the destructor does not delete the id a second time.
  live.erase(std::remove(live.begin(), live.end(), id), live.end());
}

void AudioSystem::Register(AudioListener& listener) { listeners_.push_back(&listener); }
void AudioSystem::Unregister(AudioListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}
void AudioSystem::Register(AudioSource& source) { sources_.push_back(&source); }
void AudioSystem::Unregister(AudioSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

// Needed before anything is mixed, as settings changed on a component reach OpenAL here or at its
// own Play and UnPause. With no active listener the last position and direction stay in force.
void AudioSystem::SyncSources() {
  if (!device_->context) return;
  MakeCurrent();
  for (AudioSource* source : sources_) source->Sync();
  for (AudioListener* listener : listeners_) {
    if (!listener->isActiveAndEnabled()) continue;
    const Transform& t = listener->transform();
    const Vector3 p = t.position(), f = t.forward(), u = t.up();
    // OpenAL looks along -z; the scene's forward is +z: mirror z so left stays left.
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    // Forward, then up, as OpenAL expects them. A listener facing (0, 0, 1) is passed on as (0, 0,
    // -1).
    const ALfloat orientation[] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    break;
  }
}

void AudioSystem::CollectBuffers() {
  // A clip nobody holds any more frees its buffer once no source is attached to it.
  auto& buffers = device_->buffers;
  for (auto it = buffers.begin(); it != buffers.end();) {
    if (!it->clip.expired()) {
      ++it;
      continue;
    }
    // Clears an older error, so that the check below speaks of this deletion alone. While a source
    // still has the buffer attached the deletion fails, and the entry stays for another try next
    // frame.
    alGetError();
    alDeleteBuffers(1, &it->id);
    if (alGetError() == AL_NO_ERROR) {
      it = buffers.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns two floats per frame, left and right: 100 frames give 200 values. The result is empty on
// a real device. Rendering moves the playing sounds on by that many frames.
std::vector<float> AudioSystem::RenderSamples(int frames) {
  std::vector<float> out;
  if (!device_->render || frames <= 0) return out;
  SyncSources();
  out.resize(static_cast<std::size_t>(frames) * 2);
  device_->render(device_->device, out.data(), frames);
  return out;
}

void AudioSystem::LateFrame(World& world) {
  if (!device_->context) return;
  SyncSources();
  CollectBuffers();
  if (output_ != AudioOutput::Silent || !device_->render) return;
  // After a long stall at most kMaxCatchUpSeconds are mixed, which bounds the work of one frame;
  // the rest of the time is dropped.
  const double seconds = std::min(static_cast<double>(world.clock().unscaledDeltaTime()), kMaxCatchUpSeconds);
  // The fraction is carried over, so that rounding does not slow the sounds down. At a rate of
  // 44100, 0.0165 s make 727.65 frames: 727 are rendered and 0.65 kept, so the next such step
  // reaches 728.3 and renders 728.
  pendingFrames_ += seconds * sampleRate_;
  const auto frames = static_cast<int>(std::floor(pendingFrames_));
  pendingFrames_ -= frames;
  if (frames <= 0) return;
  scratch_.resize(static_cast<std::size_t>(frames) * 2);
  // Nobody hears this mix; it is rendered because a loopback device advances its sources by
  // nothing else.
  device_->render(device_->device, scratch_.data(), frames);
}

}  // namespace engine
