#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  std::vector<std::int16_t> samples;  // interleaved
  int channels = 0;
  int frequency = 0;
};

// Reads a RIFF WAVE file held in memory: PCM of 8, 16, 24 or 32 bits or 32-bit float, plain or
// in the extensible header, converted to 16 bits. False with the reason in `error` otherwise.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, WavData& out, std::string* error);

}  // namespace engine
