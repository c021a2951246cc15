#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

// How the sound leaves the program.
enum class AudioOutput {
  // The system's sound device; without one, Silent.
  Device,
  // No sound: a device of OpenAL's own that the engine advances by real time every frame, so
  // sources keep their state and play position (headless runs, CI).
  Silent,
  // Like Silent, but the samples advance only when RenderSamples asks for them (tests).
  Manual,
};

// The audio engine (OpenAL Soft): one output, its sources and the clips' sample buffers. Main
// thread only. Sources play on real time: the game's time scale does not touch them.
class AudioSystem : public Subsystem {
 public:
  static constexpr int kSilentSampleRate = 48000;
  // After a stall a silent device catches up by at most this much.
  static constexpr double kMaxCatchUpSeconds = 0.5;

  explicit AudioSystem(World& world);  // AudioOutput::Device
  AudioSystem(World& world, AudioOutput output);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // What is in use: Device only when a sound device opened. False when OpenAL could not start
  // at all; sources then report nothing playing.
  AudioOutput output() const { return output_; }
  bool available() const;
  int sampleRate() const { return sampleRate_; }

  // Manual and Silent outputs: mixes the next `frames` stereo frames (interleaved floats,
  // left then right) after taking every source's current settings. Empty on a real device.
  std::vector<float> RenderSamples(int frames);

  void LateFrame(World& world) override;

  // For sources.
  void MakeCurrent() const;
  unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
  unsigned CreateSource();
  void DeleteSource(unsigned source);
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void Register(AudioListener& listener);
  void Unregister(AudioListener& listener);

 private:
  struct Device;
  bool OpenDevice();
  bool OpenLoopback();
  void SyncSources();
  void CollectBuffers();

  World& world_;
  AudioOutput output_;
  int sampleRate_ = kSilentSampleRate;
  std::unique_ptr<Device> device_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  double pendingFrames_ = 0;
  std::vector<float> scratch_;
};

}  // namespace engine
