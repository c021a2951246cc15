/*
 * Turns sound files into shared clips of 16-bit samples. Load asks the cache first and on a miss
 * goes through LoadFile, which reads the whole file, and Decode, which picks the decoder by the
 * leading bytes. Both decoders end in FromSamples, where a clip is constructed, so a finished clip
 * has passed its checks. A failure comes back as null with a reason, which LoadFile logs.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/WavDecoder.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

std::mutex cache_mutex;
// Built at the first call, so it does not depend on the order in which static objects start.
// Callers hold cache_mutex as long as they use the map.
std::map<std::string, std::shared_ptr<AudioClip>>& Cache() {
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  return cache;
}

std::shared_ptr<AudioClip> DecodeVorbis(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                        std::string* error) {
  int channels = 0, rate = 0;
  short* output = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &output);
  if (frames < 0 || !output) {
    if (error) *error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  // The decoder counts frames per channel: 100 frames of stereo are 200 samples. It allocates them
  // with malloc, hence the free once they are copied.
  std::vector<std::int16_t> samples(output,
                                    output + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  std::free(output);
  if (channels > AudioClip::kMaxChannels) {
    // Keep the first two channels (front left and right).
    std::vector<std::int16_t> stereo;
    stereo.reserve(static_cast<std::size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) {
      stereo.push_back(samples[static_cast<std::size_t>(f * channels)]);
      stereo.push_back(samples[static_cast<std::size_t>(f * channels + 1)]);
    }
    samples = std::move(stereo);
    channels = 2;
  }
  return AudioClip::FromSamples(std::move(samples), channels, rate, name, error);
}

}  // namespace

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int frequency, std::string name)
    : data_(std::move(samples)), channels_(channels), frequency_(frequency), name_(std::move(name)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels, int frequency,
                                                  std::string name, std::string* error) {
  std::string reason;
  // The channel test must come first, as the last test divides by the channel count. Seven samples
  // in two channels are refused; no samples at all pass and give a clip of length 0.
  if (channels < 1 || channels > kMaxChannels) {
    reason = "has " + std::to_string(channels) + " channels (1 or 2 expected)";
  } else if (frequency <= 0) {
    reason = "has no sample rate";
  } else if (samples.size() % static_cast<std::size_t>(channels) != 0) {
    reason = "ends in the middle of a sample frame";
  }
  if (!reason.empty()) {
    if (error) *error = reason;
    return nullptr;
  }
  // The constructor is private, so make_shared could not call it.
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(samples), channels, frequency, std::move(name)));
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                             std::string* error) {
  // The size is tested before the bytes are compared, so short input is never read past its end.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeVorbis(bytes, name, error);
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    WavData wav;
    if (!DecodeWav(bytes, wav, error)) return nullptr;
    return FromSamples(std::move(wav.samples), wav.channels, wav.frequency, name, error);
  }
  if (error) *error = "neither WAV nor Ogg Vorbis";
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("sound \"" + file.string() + "\" cannot be opened");
    return nullptr;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto clip = Decode(bytes, file.stem().string(), &error);
  if (!clip) Log::Error("sound \"" + file.string() + "\" cannot be read: " + error);
  return clip;
}

// The lock is let go while the file is decoded, so a long load does not hold up other threads. Two
// threads that miss the same path both decode it, and the later one's clip stays in the cache. A
// failure is stored as null too: it is reported once and not tried again until ClearCache.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& resourcePath) {
  {
    std::lock_guard lock(cache_mutex);
    auto it = Cache().find(resourcePath);
    if (it != Cache().end()) return it->second;
  }
  std::shared_ptr<AudioClip> clip;
  if (auto file = Resources::FindFile(resourcePath, {".ogg", ".wav", ""})) {
    clip = LoadFile(*file);
  } else {
    Resources::ReportMissing(resourcePath);
  }
  std::lock_guard lock(cache_mutex);
  Cache()[resourcePath] = clip;
  return clip;
}

// Clips still held elsewhere live on, but the next Load of their path makes a new object.
void AudioClip::ClearCache() {
  std::lock_guard lock(cache_mutex);
  Cache().clear();
}

}  // namespace engine
