#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: 16-bit samples, interleaved when it has two channels. Clips are immutable
// and shared; sources play them.
class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;

  // None (and the reason in `error`) unless channels is 1 or 2, frequency is positive and the
  // sample count is a whole number of frames.
  static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> samples, int channels, int frequency,
                                                std::string name, std::string* error = nullptr);
  // WAV (PCM 8, 16, 24 or 32 bits, or 32-bit float) or Ogg Vorbis, told apart by content.
  // None when unreadable (logged with the reason).
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
  static std::shared_ptr<AudioClip> Decode(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                           std::string* error);
  // A sound resource by path ("Sound/click"; .ogg or .wav), cached by path; none when missing.
  static std::shared_ptr<AudioClip> Load(const std::string& resourcePath);
  static void ClearCache();

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames (one sample per channel each).
  int samples() const { return static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)); }
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  const std::vector<std::int16_t>& data() const { return data_; }

 private:
  AudioClip(std::vector<std::int16_t> samples, int channels, int frequency, std::string name);

  std::vector<std::int16_t> data_;
  int channels_;
  int frequency_;
  std::string name_;
};

}  // namespace engine
