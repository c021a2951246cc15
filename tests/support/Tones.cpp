/*
 * Makes a one-second mono clip in memory.
 */
#include "support/Tones.h"

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace engine::test {

std::shared_ptr<AudioClip> QuietTone(const std::string& name) {
  constexpr int rate = AudioSystem::kSilentSampleRate;
  std::vector<std::int16_t> samples(rate);
  // A ramp from 0 to 4950 repeating every 100 samples, well within the 16-bit limit of 32767.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>((i % 100) * 50);
  return AudioClip::FromSamples(std::move(samples), 1, rate, name);
}

}  // namespace engine::test
